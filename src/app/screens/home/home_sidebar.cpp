/*
 * Shows the pages as a scrolling column of checkable rows and paints the card colour and
 * right-hand hairline behind them. A click only emits pageRequested; the highlight moves when the
 * owner answers with setCurrent(), which passes the change to every row. Each row fades its own
 * highlight through an Animation whose value paintEvent() reads. m_rows must stay in the order of
 * HomePages::all(), because rows and pages are matched by index.
 */
#include "screens/home/home_sidebar.h"

#include "core/curves.h"
#include "core/squircle.h"
#include "screens/home/home_pages.h"
#include "widgets/accessible.h"
#include "widgets/animation.h"
#include "widgets/focus_ring.h"
#include "widgets/icons.h"
#include "widgets/look.h"
#include "widgets/page_scroll.h"

#include <QAbstractButton>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace zelmo {

namespace {

// One page's row: icon and label, with a highlight that fades in and out.
class SidebarRow : public QAbstractButton {
public:
    // Hover needs WA_Hover for a repaint when the mouse enters or leaves, and each step of the
    // highlight asks for one as well.
    SidebarRow(const HomePageInfo &page, QWidget *parent)
        : QAbstractButton(parent), m_page(page), m_highlight(new Animation(this, Curves::linear()))
    {
        Accessible::setKind(this, Accessible::Kind::PageTab);
        setAccessibleName(page.label);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
        setFixedHeight(HomeSidebar::rowHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_highlight->jumpTo(0);
        connect(m_highlight, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    }

    // Does nothing for a row whose state stays the same, so a change of page touches just the row
    // that loses the highlight and the one that gains it.
    void setCurrent(bool current, bool animate)
    {
        if (current == isChecked())
            return;
        setChecked(current);
        QAccessible::State selected;
        // Set both when the row becomes current and when it stops being so: the bit names the
        // state that changed, not its new value.
        selected.selected = true;
        Accessible::notifyState(this, selected);
        if (animate)
            m_highlight->animateTo(current ? 1 : 0, HomeSidebar::highlightMs);
        else
            m_highlight->jumpTo(current ? 1 : 0);
        update();
    }

    qreal highlight() const { return m_highlight->value(); }

protected:
    // The sidebar decides which row is current, not the click.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent *) override
    {
        const Look &look = Look::of(this);
        const IosTokens &ios = look.ios();
        const bool current = isChecked();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        // The highlight's strength scales the accent's alpha: halfway through a fade in the dark
        // theme it is 0.28 * 0.5 = 0.14. The hover tint waits until the highlight has gone
        // completely, so the two never add up.
        if (const qreal shown = highlight(); shown > 0) {
            QColor fill = look.accent();
            fill.setAlphaF((ios.dark ? 0.28 : 0.13) * shown);
            painter.fillPath(Squircle::path(box, 10), fill);
        } else if (underMouse()) {
            painter.fillPath(Squircle::path(box, 10), look.theme().hoverOverlay());
        }
        // The ring is drawn one pixel inside the row, with the corner radius reduced from 10 to 9
        // to match.
        if (FocusRing::shows(this))
            FocusRing::paint(painter, Squircle::path(box.adjusted(1, 1, -1, -1), 9), this);
        // Ink, icon and weight follow the checked state and so change at once, while the
        // background still fades.
        const QColor ink = current ? look.accent() : ios.secondaryLabel;
        const qreal icon = 21;
        Icons::paint(painter, current ? m_page.filledIcon : m_page.icon, QRectF(12, (height() - icon) / 2, icon, icon),
                     ink);
        TextStyle style = look.style(TextRole::BodyLarge).withSize(16).withWeight(current ? 600 : 400);
        painter.setFont(look.font(style));
        painter.setPen(current ? look.accent() : look.ink(Ink::OnSurface));
        // The label starts at 12 + 21 + 12 = 45 and stops 8 short of the right edge; a row 200
        // wide leaves it 147, and longer text is elided.
        const QRectF label(12 + icon + 12, 0, width() - (12 + icon + 12) - 8, height());
        painter.drawText(label, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(m_page.label, Qt::ElideRight, int(label.width())));
    }

private:
    HomePageInfo m_page;
    Animation *m_highlight;
};

} // namespace

HomeSidebar::HomeSidebar(QWidget *parent) : QWidget(parent), m_scroll(pageScrollArea(this))
{
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    auto *outer = new QVBoxLayout(this);
    // Clear of the hairline on the right edge.
    outer->setContentsMargins(0, 0, int(std::ceil(m.dividerThickness)), 0);
    outer->addWidget(m_scroll);
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(m.sidebarPadding, m.sidebarPadding, m.sidebarPadding, m.sidebarPadding);
    rows->setSpacing(2);
    for (HomePage page : HomePages::all()) {
        auto *row = new SidebarRow(HomePages::info(page), list);
        // The page is captured by value, as the loop variable is gone by the time of a click.
        connect(row, &QAbstractButton::clicked, this, [this, page] { Q_EMIT pageRequested(page); });
        rows->addWidget(row);
        m_rows.append(row);
    }
    // Takes up the spare height, so the rows stay together at the top of a tall window.
    rows->addStretch(1);
    m_scroll->setWidget(list);
    // The sidebar's own colour shows through (setWidget fills the list).
    list->setAutoFillBackground(false);
    setFixedWidth(sidebarWidth);
    // The rows take the focus; the scroll area reporting it too would make
    // two focused objects.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    Accessible::setKind(this, Accessible::Kind::TabList);
    setAccessibleName(QStringLiteral("Pages"));
}

// The test for a previous page must come before m_current is overwritten, or the first selection
// would fade in too. The cast holds because the constructor adds nothing but SidebarRow objects.
void HomeSidebar::setCurrent(HomePage page)
{
    // The first current row shows at once; later changes fade.
    const bool animate = m_current.has_value();
    m_current = page;
    const QList<HomePage> &pages = HomePages::all();
    for (int i = 0; i < m_rows.size(); ++i)
        static_cast<SidebarRow *>(m_rows[i])->setCurrent(pages[i] == page, animate);
}

// A page that is not in the list gives index -1, for which value() returns null.
QAbstractButton *HomeSidebar::row(HomePage page) const
{
    return m_rows.value(HomePages::all().indexOf(page));
}

// The hairline lies in the margin that the constructor leaves on the right, so the scroll area
// does not cover it.
void HomeSidebar::paintEvent(QPaintEvent *)
{
    const IosTokens &ios = Look::of(this).ios();
    QPainter painter(this);
    painter.fillRect(rect(), ios.card);
    const qreal line = Look::of(this).hairline(this);
    painter.fillRect(QRectF(width() - line, 0, line, height()), ios.separator);
}

} // namespace zelmo
