#pragma once

#include <QWidget>

class PageAppBar;

// The search page, pushed over the home shell. Until search comes it says
// what it will find.
class SearchScreen : public QWidget {
    Q_OBJECT
public:
    explicit SearchScreen(QWidget *parent = nullptr);

    PageAppBar *appBar() const { return m_bar; }

private:
    PageAppBar *m_bar;
};
