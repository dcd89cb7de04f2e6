#pragma once

#include <QWidget>

// The screen of a quick-add request. Nothing on the computer places one, so
// it never shows.
class QuickAddScreen : public QWidget {
    Q_OBJECT
public:
    explicit QuickAddScreen(QWidget *parent = nullptr) : QWidget(parent) {}
};
