/*
 * Paints one list row or group header from the item last given to bind(), and turns a left press
 * and release into a click reported to the list. A row is painted in layers: card, hairline, hover
 * or press overlay, icon, trailing text, then the title texts or a caller's painter, and last the
 * focus ring. The trailing text goes before the content because it settles where the content must
 * end. Leading size, custom painters and focus are not kept here but asked of the list at each
 * paint.
 */
#include "widgets/page_list_row.h"

#include "core/squircle.h"
#include "widgets/icons.h"
#include "widgets/look.h"
#include "widgets/page_list.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace zelmo {

namespace {

// The ring's pen is 2 wide and centred on this inset, so it covers 1.5 to 3.5 from the row's edge.
constexpr qreal focusInset = 2.5;

// One line of text in a box, as TextView places it: centred in its line
// height, cut with an ellipsis.
void drawLine(QPainter &painter, const Look &look, const TextStyle &style, const QColor &colour, const QString &text,
              const QRectF &box, Qt::Alignment alignment = Qt::AlignLeft)
{
    const QFont font = look.font(style);
    const QFontMetricsF metrics(font);
    const qreal spacing = style.lineSpacing(look.textScale(), look.boldText());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, box.width());
    const qreal width = metrics.horizontalAdvance(shown);
    const qreal x = alignment & Qt::AlignRight ? box.right() - width : box.left();
    // The line height is centred in the box and the font in the line height: for a box 40 high at
    // top 0, spacing 24, font height 20 and ascent 16, the baseline is 8 + 2 + 16 = 26.
    const qreal baseline = box.top() + (box.height() - spacing) / 2 + (spacing - metrics.height()) / 2 +
                           metrics.ascent();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QPointF(x, baseline), shown);
}

qreal lineOf(const Look &look, TextRole role)
{
    return look.style(role).lineSpacing(look.textScale(), look.boldText());
}

} // namespace

PageListRow::PageListRow(PageList *list) : QWidget(list), m_list(list)
{
    // Makes Qt repaint the row when the mouse enters or leaves, which paintRow() needs for its
    // underMouse() overlay.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
}

void PageListRow::bind(int row, const QString &id, int kind, PageListItem item, bool firstInGroup, bool lastInGroup)
{
    m_row = row;
    m_id = id;
    m_kind = kind;
    m_item = std::move(item);
    m_first = firstInGroup;
    m_last = lastInGroup;
    // A press belongs to the record shown when it began; clearing it keeps a rebound widget from
    // clicking the new record on release.
    m_pressed = false;
    // A header without a name of its own is read by its title alone, without the trailing figure
    // that spokenName() would add.
    setAccessibleName(isHeader() && m_item.accessibleName.isEmpty() ? m_item.title : m_item.spokenName());
    setCursor(isHeader() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

void PageListRow::unbind()
{
    // -1 marks a widget bound to no row; the kind and group ends keep their old values until the
    // next bind().
    m_row = -1;
    m_id.clear();
    m_pressed = false;
    m_item = PageListItem();
}

QPainterPath PageListRow::cardShape() const
{
    QPainterPath own;
    own.addRect(QRectF(rect()));
    if (!m_first && !m_last)
        return own;
    // The group's card reaches past the ends that are not its own, so only
    // its real ends are rounded.
    const qreal radius = Look::of(this).theme().metrics.cardRadius;
    // Far enough that the corners of a shared end fall wholly outside the row. With extent times
    // radius at 14.2 this is 16, so a first row 44 high gets a card from 0 to 60, and the cut at
    // 44 leaves its lower edge square.
    const qreal past = std::ceil(Squircle::extent * radius) + 1;
    const QRectF card(0, m_first ? 0 : -past, width(), height() + (m_first ? 0 : past) + (m_last ? 0 : past));
    return Squircle::path(card, radius).intersected(own);
}

void PageListRow::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHeader())
        paintHeader(painter, look);
    else
        paintRow(painter, look);
}

void PageListRow::paintHeader(QPainter &painter, const Look &look) const
{
    const ThemeMetrics &m = look.theme().metrics;
    TextStyle style = look.style(TextRole::BodySmall);
    style.letterSpacing = 0.3;
    const qreal line = lineOf(look, TextRole::BodySmall);
    const QRectF box(m.listRowPadH, height() - m.groupHeaderBottom - line, width() - 2 * m.listRowPadH, line);
    if (m_item.trailing.isEmpty()) {
        drawLine(painter, look, style, look.ios().secondaryLabel, m_item.title.toUpper(), box);
        return;
    }
    // A header's figure (a day's total) stands at its end in tabular digits.
    TextStyle figures = style;
    figures.letterSpacing = 0;
    QFont font = look.font(figures);
    // The figure takes at most half the box, and the title is cut to what remains: box 300, figure
    // 80 and spacing 12 leave it 208.
    const qreal width = std::min(std::ceil(QFontMetricsF(font).horizontalAdvance(m_item.trailing)), box.width() / 2);
    drawLine(painter, look, figures, look.ios().secondaryLabel, m_item.trailing,
             QRectF(box.right() - width, box.top(), width, box.height()), Qt::AlignRight);
    drawLine(painter, look, style, look.ios().secondaryLabel, m_item.title.toUpper(),
             box.adjusted(0, 0, -width - m.rowSpacing, 0));
}

void PageListRow::paintRow(QPainter &painter, const Look &look) const
{
    const AppTheme &theme = look.theme();
    const ThemeMetrics &m = theme.metrics;
    const IosTokens &ios = look.ios();
    const QPainterPath card = cardShape();
    painter.fillPath(card, ios.card);
    // Reserved by the list's setting, not by this item's icon, so titles line up even on rows
    // without one: 16 + 30 + 12 = 58.
    const int textLeft = m.listRowPadH + (m_list->leadingSize() > 0 ? m_list->leadingSize() + m.rowSpacing : 0);
    // Each row draws the line above itself and the group's first draws none, so three rows have
    // two lines.
    if (!m_first)
        painter.fillRect(QRectF(textLeft, 0, width() - textLeft, look.hairline(this)), ios.separator);
    if (m_pressed || underMouse())
        painter.fillPath(card, m_pressed ? theme.pressedOverlay() : theme.hoverOverlay());

    paintLeading(painter, look);
    const int right = paintTrailing(painter, look, textLeft);
    const QRect content(textLeft, 0, std::max(0, right - textLeft), height());
    // The painter is passed on without save and restore: font and pen may be left over from the
    // trailing text, and a transform or opacity the callback leaves set would also affect the
    // focus ring.
    if (const PageList::Painter *custom = m_list->painter(m_kind))
        (*custom)(painter, content, m_item, look);
    else
        paintTexts(painter, look, content);

    if (m_list->showsFocus(m_row)) {
        // A ring just inside the card, rounded like the card's corners.
        painter.setClipPath(card);
        const qreal radius = m.cardRadius - focusInset;
        painter.strokePath(Squircle::path(QRectF(rect()).adjusted(focusInset, focusInset, -focusInset, -focusInset),
                                          radius),
                           QPen(theme.accent(), 2));
        painter.setClipping(false);
    }
}

void PageListRow::paintLeading(QPainter &painter, const Look &look) const
{
    const int size = m_list->leadingSize();
    if (size <= 0 || m_item.icon.isEmpty())
        return;
    const ThemeMetrics &m = look.theme().metrics;
    const QRectF box(m.listRowPadH, (height() - size) / 2.0, size, size);
    if (m_item.iconTile.isValid()) {
        painter.fillPath(Squircle::path(box, size * 0.28), m_item.iconTile);
        // The glyph fills 60% of the tile: on a tile of 30 it is 18, with 6 free on each side.
        const qreal glyph = size * 0.6;
        Icons::paint(painter, m_item.icon, QRectF(box.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)),
                     Qt::white);
    } else {
        Icons::paint(painter, m_item.icon, box, look.accent());
    }
}

int PageListRow::paintTrailing(QPainter &painter, const Look &look, int left) const
{
    const ThemeMetrics &m = look.theme().metrics;
    int right = width() - m.rowTrailingPad;
    if (m_item.chevron) {
        const QRectF box(right - m.rowChevron, (height() - m.rowChevron) / 2.0, m.rowChevron, m.rowChevron);
        Icons::paint(painter, QStringLiteral("chevron.right"), box, look.ios().tertiaryLabel);
        right -= m.rowChevron + m.rowSpacing;
    }
    if (m_item.trailing.isEmpty())
        return right;
    const TextStyle style = look.style(TextRole::BodyLarge);
    const QFontMetricsF metrics(look.font(style));
    // The trailing text gives way to the title beyond half the room.
    const qreal room = std::max(0, right - left) / 2.0;
    const qreal width = std::min(std::ceil(metrics.horizontalAdvance(m_item.trailing)), room);
    drawLine(painter, look, style, look.ios().secondaryLabel, m_item.trailing,
             QRectF(right - width, 0, width, height()), Qt::AlignRight);
    return int(right - width - m.rowSpacing);
}

void PageListRow::paintTexts(QPainter &painter, const Look &look, const QRect &box) const
{
    const ThemeMetrics &m = look.theme().metrics;
    const qreal title = lineOf(look, TextRole::BodyLarge);
    const QColor ink = look.ink(Ink::OnSurface);
    // Any other kind that gets here, including a caller's kind without a painter, shows its title
    // only.
    if (m_kind != PageListItem::TwoLines) {
        drawLine(painter, look, look.style(TextRole::BodyLarge), ink, m_item.title, box);
        return;
    }
    const qreal subtitle = lineOf(look, TextRole::BodyMedium);
    // Centres both lines as one block: height 60 with lines of 22 and 18 and a gap of 2 starts at
    // 9.
    const qreal top = box.top() + (box.height() - (title + m.rowTextGap + subtitle)) / 2;
    drawLine(painter, look, look.style(TextRole::BodyLarge), ink, m_item.title,
             QRectF(box.left(), top, box.width(), title));
    drawLine(painter, look, look.style(TextRole::BodyMedium), look.ios().secondaryLabel, m_item.subtitle,
             QRectF(box.left(), top + title + m.rowTextGap, box.width(), subtitle));
}

void PageListRow::mousePressEvent(QMouseEvent *event)
{
    // The base class ignores the event, so Qt offers it to the parent widget.
    if (isHeader() || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    update();
}

void PageListRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Also the case when bind() or unbind() cleared the press while the button was still down.
    if (!m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    update();
    // Letting go outside the row cancels the click. The pressed state is already cleared, as the
    // list may react to the click at once.
    if (rect().contains(event->position().toPoint()))
        m_list->rowClicked(m_row);
}

} // namespace zelmo
