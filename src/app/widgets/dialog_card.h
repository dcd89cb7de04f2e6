#pragma once

#include <QColor>
#include <QWidget>

namespace zelmo {

// The card behind an overlay's content, in the dialog colour (or the page
// background), with its rounded corners at rest.
class DialogCard : public QWidget {
public:
    explicit DialogCard(bool page, QWidget *parent = nullptr) : QWidget(parent), m_page(page) {}

    QColor colour() const;
    qreal radius() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    bool m_page;
};

} // namespace zelmo
