/*
 * Wraps Qt's Fusion style and draws fields, check marks, menus, tool tips, progress bars, sliders
 * and scroll bars itself, with most colours from the palette in the style option. What it does not
 * handle goes on to QProxyStyle. Drawing and measuring have to agree: pixelMetric(),
 * sizeFromContents() and subElementRect() reserve the space that the draw methods fill. Menus
 * carrying the choiceMenu property get rows of their own, measured in sizeFromContents() and
 * painted by drawChoice(). polish() and unpolish() tie line edits to the caret helper and let them
 * go again.
 */
#include "widgets/app_style.h"

#include "core/squircle.h"
#include "widgets/accent_caret.h"
#include "widgets/focus_ring.h"
#include "widgets/icons.h"
#include "widgets/look.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextDocument>
#include <QTextEdit>

namespace zelmo {

namespace {

constexpr int fieldPadH = 16;
constexpr int fieldPadV = 14;
constexpr int scrollBarWidth = 8;

// The colour comes in by value, so the palette's own entry stays as it is.
QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// The layout of a choice menu's row. drawChoice() places the text and the check with these numbers
// and sizeFromContents() adds them up, so a new gap or margin has to go into both.
constexpr int choiceRow = 48;
constexpr int choiceSide = 16;
constexpr int choiceGap = 16;
constexpr int choiceCheck = 17;

// The accent travels in the palette's Link role. A palette that leaves this role at its default
// gives fields, checks, sliders and progress bars the default link colour.
QColor accentOf(const QPalette &palette)
{
    return palette.color(QPalette::Link);
}

// Reads a dynamic property, so a widget without it, or no widget at all, counts as free of errors.
// Setting such a property does not repaint the widget by itself; whoever sets it has to call
// update().
bool hasError(const QWidget *widget)
{
    return widget && widget->property("error").toBool();
}

// The filled field: the card colour, radius 12, no line when idle, an accent
// line of 1.5 when focused, a red one on error.
void drawField(QPainter *painter, const QRectF &box, const QPalette &palette, bool focused, bool error)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The inset of 0.75 is half of the widest line, 1.5. A pen is centred on its path, so without
    // the inset the outer half of the line would be clipped at the widget's edge.
    shape.addRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
    painter->fillPath(shape, palette.color(QPalette::Base));
    if (focused || error) {
        // An error decides the colour even when the field has focus, while focus decides the
        // width. The lightness of the field's fill tells a light palette from a dark one and picks
        // the red for it.
        const QColor line = error ? QColor::fromRgba(palette.color(QPalette::Base).lightness() > 128 ? 0xFFFF3B30
                                                                                                     : 0xFFFF453A)
                                  : accentOf(palette);
        painter->setPen(QPen(line, focused ? 1.5 : 1.2));
        painter->drawPath(shape);
    }
    painter->restore();
}

// A check box as a round check: filled with the accent and a white tick when
// on, an outlined circle when off.
void drawCheckIndicator(QPainter *painter, const QRectF &rect, const QPalette &palette, bool on)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect.adjusted(1, 1, -1, -1);
    if (on) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(accentOf(palette));
        painter->drawEllipse(box);
        QPainterPath mark;
        const QPointF centre = box.center();
        const qreal side = box.width();
        // The tick is given in shares of the box's width, so it scales with the indicator. For an
        // indicator of 22 the box is 20 wide, and the tick runs from 4.4 left and 0.4 below the
        // centre, through 1.2 left and 3.6 below, to 4.8 right and 3.2 above.
        mark.moveTo(centre + QPointF(-0.22 * side, 0.02 * side));
        mark.lineTo(centre + QPointF(-0.06 * side, 0.18 * side));
        mark.lineTo(centre + QPointF(0.24 * side, -0.16 * side));
        painter->setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(mark);
    } else {
        painter->setPen(QPen(palette.color(QPalette::Dark), 1.5));
        painter->setBrush(Qt::NoBrush);
        // Inset by half the pen's width, so the outline's outer edge is as large as the filled
        // circle and the box does not seem to grow when it is checked.
        painter->drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
    }
    painter->restore();
}

} // namespace

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_caret(new AccentCaret(this)) {}

void AppStyle::install()
{
    // A second call keeps the style in place. Replacing it would make Qt unpolish and polish the
    // widgets again for nothing. QApplication takes ownership of the new style.
    if (!qobject_cast<AppStyle *>(QApplication::style()))
        QApplication::setStyle(new AppStyle);
    FocusRing::install();
}

void AppStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // With WA_Hover Qt repaints the widget when the mouse enters or leaves it.
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractScrollArea *>(widget))
        widget->setAttribute(Qt::WA_Hover);
    // The caret helper takes over from Qt's own text cursor, which pixelMetric() gives no width in
    // line edits. unpolish() has the matching unwatch().
    if (auto *field = qobject_cast<QLineEdit *>(widget))
        m_caret->watch(field);
    // Multi-line fields keep the field's inner spacing in their document.
    if (auto *edit = qobject_cast<QTextEdit *>(widget))
        edit->document()->setDocumentMargin(fieldPadV - 2);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        plain->document()->setDocumentMargin(fieldPadV - 2);
}

void AppStyle::unpolish(QWidget *widget)
{
    if (auto *field = qobject_cast<QLineEdit *>(widget))
        m_caret->unwatch(field);
    QProxyStyle::unpolish(widget);
}

// A case that returns has drawn the element in full. One that breaks out of the switch leaves it
// to Fusion, so a new case must return after painting or Fusion will draw over it.
void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    const QPalette &palette = option->palette;
    switch (element) {
    case PE_PanelLineEdit:
        drawField(painter, QRectF(option->rect), palette, option->state & State_HasFocus, hasError(widget));
        return;
    // drawField() has already drawn the line together with the fill. Passing this on would put
    // Fusion's frame on top.
    case PE_FrameLineEdit:
        return;
    case PE_FrameFocusRect:
        // Stock check boxes, sliders and lists: the app's ring, by keyboard only.
        if (widget && FocusRing::shows(widget)) {
            QPainterPath ring;
            ring.addRoundedRect(QRectF(option->rect).adjusted(1, 1, -1, -1), 6, 6);
            FocusRing::paint(*painter, ring, widget);
        }
        return;
    case PE_Frame:
        // Other framed widgets ask for PE_Frame as well, so only the two multi-line editors get
        // the field's look and the rest keep Fusion's frame.
        if (qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)) {
            drawField(painter, QRectF(option->rect), palette, widget->hasFocus(), hasError(widget));
            return;
        }
        break;
    case PE_IndicatorCheckBox:
        drawCheckIndicator(painter, QRectF(option->rect), palette, option->state & State_On);
        return;
    case PE_IndicatorRadioButton: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(option->rect).adjusted(1, 1, -1, -1);
        const QColor accent = accentOf(palette);
        painter->setPen(QPen(option->state & State_On ? accent : palette.color(QPalette::Dark), 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
        if (option->state & State_On) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(accent);
            // These are radii, not diameters: an indicator of 22 has a box of 20 and so a dot 10
            // across.
            painter->drawEllipse(box.center(), box.width() / 4, box.height() / 4);
        }
        painter->restore();
        return;
    }
    case PE_PanelTipLabel: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.color(QPalette::ToolTipBase));
        // The radius of 10 has to match the tool tip mask in styleHint(), which cuts the window to
        // its shape.
        painter->drawRoundedRect(QRectF(option->rect), 10, 10);
        painter->restore();
        return;
    }
    case PE_PanelMenu:
    case PE_FrameMenu: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The 14 here goes with the 14 of the menu mask in styleHint(); change them together.
        painter->fillPath(Squircle::path(QRectF(option->rect), 14), palette.color(QPalette::Light));
        painter->restore();
        return;
    }
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    const QPalette &palette = option->palette;
    switch (element) {
    case CE_ProgressBarGroove:
    case CE_ProgressBarContents:
    case CE_ProgressBarLabel:
        break;
    // Draws track and filled part in one go. The groove, contents and label elements are not asked
    // for from here, so the bar shows no text.
    case CE_ProgressBar: {
        const auto *bar = qstyleoption_cast<const QStyleOptionProgressBar *>(option);
        if (!bar)
            break;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF track(option->rect.left(), option->rect.center().y() - 2, option->rect.width(), 4);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.color(QPalette::AlternateBase));
        painter->drawRoundedRect(track, 2, 2);
        // An empty range, such as the 0 to 0 of a busy bar, gives 0 rather than a division by
        // zero. A value of 30 in a range from 20 to 60 gives 0.25, which fills 50 of a track 200
        // wide. A bar that was reset reports one less than its minimum; the negative share then
        // draws nothing.
        const qreal span = bar->maximum > bar->minimum
                               ? qreal(bar->progress - bar->minimum) / (bar->maximum - bar->minimum)
                               : 0;
        if (span > 0) {
            painter->setBrush(accentOf(palette));
            painter->drawRoundedRect(QRectF(track.left(), track.top(), track.width() * std::clamp(span, 0.0, 1.0), 4),
                                     2, 2);
        }
        painter->restore();
        return;
    }
    case CE_MenuItem: {
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        // Separators in a choice menu have no text or check to lay out, so they go on to the stock
        // drawing.
        if (item && widget && widget->property(choiceMenu).toBool() &&
            item->menuItemType != QStyleOptionMenuItem::Separator) {
            drawChoice(*item, painter, widget);
            return;
        }
        if (item && item->menuItemType != QStyleOptionMenuItem::Separator && (option->state & State_Selected)) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(withAlpha(palette.color(QPalette::Text), 0.08));
            painter->drawRoundedRect(QRectF(option->rect).adjusted(4, 1, -4, -1), 8, 8);
            painter->restore();
            // The highlight is already painted. Fusion gets a copy of the option without the
            // selected state, so it adds the text and icon but not a highlight of its own.
            QStyleOptionMenuItem plain = *item;
            plain.state &= ~State_Selected;
            QProxyStyle::drawControl(element, &plain, painter, widget);
            return;
        }
        break;
    }
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void AppStyle::drawChoice(const QStyleOptionMenuItem &item, QPainter *painter, const QWidget *widget) const
{
    const QPalette &palette = item.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (item.state & State_Selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(withAlpha(palette.color(QPalette::Text), 0.08));
        painter->drawRoundedRect(QRectF(item.rect).adjusted(4, 1, -4, -1), 8, 8);
    }
    const QRect box = item.rect.adjusted(choiceSide, 0, -choiceSide, 0);
    // QRect::right() is the last pixel inside, hence the + 1. In a row 200 wide starting at 0, the
    // box ends at 183 and the check covers 167 to 183. visualRect() mirrors the result for
    // right-to-left layouts.
    const QRect check = QStyle::visualRect(item.direction, item.rect,
                                           QRect(box.right() - choiceCheck + 1, box.center().y() - choiceCheck / 2,
                                                 choiceCheck, choiceCheck));
    painter->setFont(item.font);
    painter->setPen(palette.color((item.state & State_Enabled) ? QPalette::Text : QPalette::PlaceholderText));
    // Leaves out the check and the gap before it: in the same row of 200 the text gets 16 to 150.
    // The space is kept for unchecked rows too, so texts have the same room whichever row is
    // chosen.
    const QRect text = QStyle::visualRect(item.direction, item.rect, box.adjusted(0, 0, -choiceCheck - choiceGap, 0));
    // Qt puts a menu item's shortcut after a tab in the text; only the part before it is drawn.
    painter->drawText(text, int(Qt::AlignVCenter | QStyle::visualAlignment(item.direction, Qt::AlignLeft)),
                      item.text.section(QLatin1Char('\t'), 0, 0));
    if (item.checked)
        Icons::paint(*painter, QStringLiteral("checkmark"), QRectF(check), accentOf(palette));
    painter->restore();
    Q_UNUSED(widget);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                  const QWidget *widget) const
{
    const QPalette &palette = option->palette;
    if (control == CC_ScrollBar) {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (!bar)
            return;
        // Asked through the same method that Qt uses to find what the mouse is on, so the thumb is
        // painted where it can be grabbed. No groove or arrows are drawn.
        const QRect handle = subControlRect(control, option, SC_ScrollBarSlider, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(withAlpha(palette.color(QPalette::Dark), option->state & State_MouseOver ? 0.9 : 0.6));
        const QRectF thumb = QRectF(handle).adjusted(2, 2, -2, -2);
        // The smaller side gives the radius, so the ends are round in both directions. A vertical
        // bar 8 wide has a thumb 4 wide and a radius of 2.
        const qreal r = std::min(thumb.width(), thumb.height()) / 2;
        painter->drawRoundedRect(thumb, r, r);
        painter->restore();
        return;
    }
    if (control == CC_Slider) {
        const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
        // Only horizontal sliders are drawn here; the geometry below assumes a track running from
        // left to right.
        if (!slider || slider->orientation != Qt::Horizontal)
            return QProxyStyle::drawComplexControl(control, option, painter, widget);
        const QRect groove = subControlRect(control, option, SC_SliderGroove, widget);
        const QRect handle = subControlRect(control, option, SC_SliderHandle, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        const QRectF track(groove.left(), groove.center().y() - 2, groove.width(), 4);
        painter->setBrush(palette.color(QPalette::AlternateBase));
        painter->drawRoundedRect(track, 2, 2);
        painter->setBrush(accentOf(palette));
        // The filled part ends at the middle of the handle, where the knob painted later hides its
        // end.
        painter->drawRoundedRect(QRectF(track.left(), track.top(), handle.center().x() - track.left(), 4), 2, 2);
        const QRectF knob = QRectF(handle).adjusted(1, 1, -1, -1);
        // A faint shadow: the same circle one pixel lower. It has to come before the white knob,
        // which leaves only its lower rim visible.
        painter->setBrush(QColor(0, 0, 0, 40));
        painter->drawEllipse(knob.translated(0, 1));
        painter->setBrush(Qt::white);
        painter->drawEllipse(knob);
        painter->restore();
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return scrollBarWidth;
    // Keeps the thumb large enough to grab in very long content. After the inset in
    // drawComplexControl() at least 28 of the 32 pixels are seen.
    case PM_ScrollBarSliderMin:
        return 32;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return 22;
    case PM_SliderThickness:
    case PM_SliderLength:
    case PM_SliderControlThickness:
        return 24;
    // A line edit gets its spacing from sizeFromContents() and subElementRect(), so a frame width
    // would be added on top of it.
    case PM_DefaultFrameWidth:
        if (qobject_cast<const QLineEdit *>(widget))
            return 0;
        break;
    case PM_TextCursorWidth:
        // Fields ask with their frame's option only.
        if (qobject_cast<const QLineEdit *>(widget) || (option && qobject_cast<const QLineEdit *>(option->styleObject)))
            return 0;
        break;
    case PM_MenuPanelWidth:
        return 0;
    // Menus' items and tool tips' texts keep clear of their rounded edges.
    case PM_ToolTipLabelFrameWidth:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        return 6;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                 const QWidget *widget) const
{
    // Text of 100 by 20 makes a field of 132 by 48. subElementRect() has to leave at least the
    // text's size when it takes its margins off again.
    if (type == CT_LineEdit)
        return QSize(size.width() + 2 * fieldPadH, size.height() + 2 * fieldPadV);
    if (type == CT_MenuItem && widget && widget->property(choiceMenu).toBool()) {
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            // The same parts that drawChoice() lays out: text 120 wide makes a row of 185 by 48.
            // The item's own font is measured because the text is drawn with it.
            const int text = QFontMetrics(item->font).horizontalAdvance(item->text);
            return QSize(choiceSide + text + choiceGap + choiceCheck + choiceSide, choiceRow);
        }
    }
    if (type == CT_MenuItem) {
        const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
        // Widens the stock row by 16 and makes it at least 36 high, so 100 by 24 becomes 116 by
        // 36.
        return QSize(base.width() + 16, std::max(base.height(), 36));
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QRect AppStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    // Takes 14 off each side and 7 off the top and bottom: a field of 132 by 48 leaves 104 by 34
    // for the text and its cursor.
    if (element == SE_LineEditContents)
        return option->rect.adjusted(fieldPadH - 2, fieldPadV / 2, -(fieldPadH - 2), -fieldPadV / 2);
    return QProxyStyle::subElementRect(element, option, widget);
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                               const QWidget *widget) const
{
    // With empty rectangles the arrow buttons have no area that a click could hit.
    if (control == CC_ScrollBar && (sub == SC_ScrollBarAddLine || sub == SC_ScrollBarSubLine))
        return QRect();
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                        QStyleHintReturn *returnData) const
{
    // Keeps scroll bars from fading out and from lying over the content they scroll.
    if (hint == SH_ScrollBar_Transient)
        return 0;
    if (hint == SH_ToolTip_Mask || hint == SH_Menu_Mask) {
        // Rounded tool tips and menus: everything outside the shape is cut.
        if (auto *mask = qstyleoption_cast<QStyleHintReturnMask *>(returnData)) {
            QPainterPath path;
            const qreal r = hint == SH_ToolTip_Mask ? 10 : 14;
            path.addRoundedRect(QRectF(option->rect), r, r);
            // A region is made of whole pixels, so the curve is rounded to them here; the smooth
            // edge comes from the painting in drawPrimitive(). The return value of 1 tells Qt to
            // use the mask.
            mask->region = QRegion(path.toFillPolygon().toPolygon());
            return 1;
        }
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace zelmo
