/*
 * Paints the home shell's bar and positions its three children by hand, without a layout. place()
 * works from the right end inwards and runs after each resize and each change of the narrow state.
 * It reserves room for the icon from the same constants that iconRect() uses for drawing, so the
 * two have to change together.
 */
#include "screens/home/home_app_bar.h"

#include "core/squircle.h"
#include "widgets/icon_button.h"
#include "widgets/icons.h"
#include "widgets/look.h"
#include "widgets/text_view.h"

#include <QPainter>

namespace zelmo {

namespace {

constexpr int iconGap = 10;
constexpr int endPadding = 8;

} // namespace

HomeAppBar::HomeAppBar(QWidget *parent)
    : QWidget(parent),
      m_title(new TextView(QString(), TextRole::TitleMedium, Ink::OnSurface, this)),
      m_search(new IconButton(QStringLiteral("magnifyingglass"), QStringLiteral("Search"), 22, this)),
      m_lock(new IconButton(QStringLiteral("lock"), QStringLiteral("Lock now"), 22, this))
{
    m_title->setSize(18);
    m_title->setMaxLines(1);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void HomeAppBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

void HomeAppBar::setNarrow(bool narrow)
{
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    place();
    update();
}

QRect HomeAppBar::iconRect() const
{
    if (!m_narrow)
        return {};
    return QRect(titleSpacing, (height() - iconSize) / 2, iconSize, iconSize);
}

void HomeAppBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Look::of(this).ios().groupedBackground);
    if (!m_narrow)
        return;
    const QRect box = iconRect();
    const qreal dpr = devicePixelRatioF();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(Squircle::path(box, 8));
    painter.drawPixmap(box, Icons::appIcon(iconSize, dpr));
}

void HomeAppBar::resizeEvent(QResizeEvent *)
{
    place();
}

void HomeAppBar::place()
{
    const QSize button = m_lock->sizeHint();
    const int top = (height() - button.height()) / 2;
    // With a width of 400 and buttons 40 wide, the lock sits at 352 and the search button at 312.
    // In the narrow layout the title starts at 20 + 28 + 10 = 58 and gets 312 - 58 - 8 = 246 px;
    // on a very small bar its width stops at 0.
    int x = width() - endPadding - button.width();
    m_lock->setGeometry(x, top, button.width(), button.height());
    x -= button.width();
    m_search->setGeometry(x, top, button.width(), button.height());
    const int start = m_narrow ? titleSpacing + iconSize + iconGap : titleSpacing;
    m_title->setGeometry(start, 0, std::max(0, x - start - 8), height());
}

} // namespace zelmo
