/*
 * Places a back button and a one-line title on a bar filled with the grouped background colour. A
 * click looks up the navigator around the bar at that moment and pops it; no link to it is kept,
 * and without a navigator the click does nothing.
 */
#include "widgets/page_app_bar.h"

#include "widgets/icon_button.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/text_view.h"

#include <QPainter>

namespace zelmo {

PageAppBar::PageAppBar(const QString &title, QWidget *parent)
    : QWidget(parent),
      m_back(new IconButton(QStringLiteral("chevron.left"), QStringLiteral("Back"), 22, this)),
      m_title(new TextView(title, TextRole::TitleMedium, Ink::OnSurface, this))
{
    m_title->setMaxLines(1);
    m_title->setAlignment(Qt::AlignCenter);
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize PageAppBar::sizeHint() const
{
    return QSize(360, Look::of(this).theme().metrics.appBarHeight);
}

void PageAppBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Look::of(this).ios().groupedBackground);
}

void PageAppBar::resizeEvent(QResizeEvent *)
{
    // The title stays centred on the bar, clear of the back button.
    const QSize back = m_back->sizeHint();
    m_back->setGeometry(4, (height() - back.height()) / 2, back.width(), back.height());
    // The same space is kept free on both sides, which is what centres the title: a button 44 wide
    // takes 52 from each, leaving 256 of 360. On a very narrow bar the width stops at 0.
    const int side = back.width() + 8;
    m_title->setGeometry(side, 0, std::max(0, width() - 2 * side), height());
}

} // namespace zelmo
