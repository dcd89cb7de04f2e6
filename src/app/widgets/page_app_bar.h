#pragma once

#include <QWidget>

namespace zelmo {

class IconButton;
class TextView;

// The top bar of a page pushed over another: a back button at the start and
// the title in the middle. Back pops the page.
class PageAppBar : public QWidget {
    Q_OBJECT
public:
    explicit PageAppBar(const QString &title, QWidget *parent = nullptr);

    IconButton *backButton() const { return m_back; }
    TextView *titleView() const { return m_title; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    IconButton *m_back;
    TextView *m_title;
};

} // namespace zelmo
