/*
 * Lays out a note's title, tags and body as glyph runs for one card size, then draws those runs on
 * a coloured rounded box. faceOf() does the text layout and paint() only draws, so a caller can
 * keep a Face for as long as fits() accepts it. The widget keeps one face in m_face, drops it in
 * setNote() and builds it again in paintEvent() when the size or look has changed. paint() needs a
 * face made for the same note and box size, and does not check either.
 */
#include "screens/notes/note_card.h"

#include "screens/notes/note_color.h"
#include "widgets/focus_ring.h"
#include "widgets/icons.h"
#include "widgets/look.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace zelmo {

namespace {

// faceOf() and paint() each inset the card by kPad on their own; if the two differed, texts would
// land away from the box they were laid out for.
constexpr qreal kPad = 14;
constexpr qreal kPin = 14;

QFont sized(const Look &look, TextRole role, qreal px, QFont::Weight weight)
{
    QFont font = look.font(role);
    // Kept at 1 or more, since QFont does not accept a pixel size of zero.
    font.setPixelSize(qMax(1, qRound(look.scaled(px))));
    font.setWeight(weight);
    return font;
}

QFont titleFont(const Look &look)
{
    QFont title = sized(look, TextRole::TitleMedium, 16, QFont::DemiBold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    return title;
}

// One line of text, its top at 0.
QList<QGlyphRun> oneLine(const QString &text, const QFont &font)
{
    // No width is set on the line, so it takes the whole text however long; callers elide the text
    // first.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return layout.glyphRuns();
}

// The body wrapped at words as the painter's word wrap does it, lines only
// as far down as the box reaches. Returns whether the text runs on below.
bool bodyLines(const QString &body, const QFont &font, const QSizeF &box, QList<QGlyphRun> &runs)
{
    QString text = body;
    // QTextLayout does not break lines at a newline, but does at a line separator. The swap is one
    // character for one, so the text's size still matches the line positions below.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = 0;
    int end = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.height();
        end = line.textStart() + line.textLength();
        // The line that reaches or crosses the bottom is still laid out, so a partly visible line
        // shows there instead of a blank strip.
        if (height >= box.height())
            break;
    }
    layout.endLayout();
    runs = layout.glyphRuns();
    // Text runs over when the last line crosses the bottom or when characters are left after it. A
    // last line ending exactly at the bottom counts only in the second case.
    return height > box.height() || end < text.size();
}

void drawRuns(QPainter &painter, QPointF origin, const QList<QGlyphRun> &runs)
{
    for (const QGlyphRun &run : runs)
        painter.drawGlyphRun(origin, run);
}

void paintBody(QPainter &painter, const QRectF &box, const NoteCard::Face &face, const QColor &ink, const QColor &card)
{
    if (box.height() <= 0 || face.body.isEmpty())
        return;
    painter.setPen(ink);
    painter.save();
    // The last line can stick out below the box; without the clip it would be drawn into the tags.
    painter.setClipRect(box);
    drawRuns(painter, box.topLeft(), face.body);
    painter.restore();
    if (!face.bodyRunsOver)
        return;
    // The text fades into the card where it runs out of room.
    const qreal fade = std::min<qreal>(28, box.height());
    // In a box 200 high that ends at 250 the fade runs from 222 to 250; a box lower than 28 fades
    // over its whole height.
    QLinearGradient gradient(0, box.bottom() - fade, 0, box.bottom());
    QColor clear = card;
    clear.setAlpha(0);
    gradient.setColorAt(0, clear);
    gradient.setColorAt(1, card);
    painter.fillRect(QRectF(box.left(), box.bottom() - fade, box.width(), fade), gradient);
}

} // namespace

NoteCard::NoteCard(NotePtr note, QWidget *parent) : QWidget(parent), m_note(std::move(note))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setNote(m_note);
}

void NoteCard::setNote(NotePtr note)
{
    m_note = std::move(note);
    // fits() compares size and look but not the note, so the old face has to go here or the
    // previous note's texts would still be painted.
    m_face.reset();
    if (m_note)
        setAccessibleName(titleOf(*m_note));
    update();
}

QString NoteCard::titleOf(const Note &note)
{
    return note.title.isEmpty() ? QStringLiteral("Untitled") : note.title;
}

// The tags "work" and "home" give "#work #home"; a note without tags gives an empty string.
QString NoteCard::tagsOf(const Note &note)
{
    QStringList tags;
    for (const QString &tag : note.tags)
        tags << QLatin1Char('#') + tag;
    return tags.join(QLatin1Char(' '));
}

bool NoteCard::Face::fits(QSizeF card, const Look &look) const
{
    return size == card && this->look == &look && revision == look.revision();
}

// Works from the card's top left corner, fixing the title at the top and the tags at the bottom;
// the body gets what is left. On a 220 by 210 card with a title line of 19 and a tag line of 15,
// the tags start at 181 and the body runs from 39 to 175.
NoteCard::Face NoteCard::faceOf(const Note &note, QSizeF size, const Look &look)
{
    Face face;
    face.size = size;
    face.look = &look;
    face.revision = look.revision();
    const QRectF inner = QRectF(QPointF(), size).adjusted(kPad, kPad, -kPad, -kPad);
    const QFont title = titleFont(look);
    const QFontMetricsF titleMetrics(title);
    const qreal line = titleMetrics.height();
    face.titleHeight = line;
    const qreal pinRoom = note.pinned ? kPin + 6 : 0;
    face.title = oneLine(titleMetrics.elidedText(titleOf(note), Qt::ElideRight, inner.width() - pinRoom), title);
    qreal bottom = inner.bottom();
    if (!note.tags.isEmpty()) {
        const QFont small = sized(look, TextRole::BodySmall, 12, QFont::Normal);
        const QFontMetricsF smallMetrics(small);
        face.tags = oneLine(smallMetrics.elidedText(tagsOf(note), Qt::ElideRight, inner.width()), small);
        face.tagsTop = bottom - smallMetrics.height();
        bottom -= smallMetrics.height() + 6;
    }
    face.bodyBox = QRectF(inner.left(), inner.top() + line + 6, inner.width(), bottom - (inner.top() + line + 6));
    // On a card too low for any body the runs stay empty and bodyRunsOver stays false, so
    // paintBody() draws neither text nor fade.
    if (face.bodyBox.height() > 0 && !note.body.isEmpty())
        face.bodyRunsOver = bodyLines(note.body, sized(look, TextRole::BodyMedium, 14, QFont::Normal),
                                      face.bodyBox.size(), face.body);
    return face;
}

void NoteCard::paint(QPainter &painter, const QRectF &box, const Note &note, const Look &look, const Face &face)
{
    const IosTokens &tokens = look.ios();
    const QColor card = NoteColor::of(tokens, note.color);
    const QColor ink = NoteColor::text(tokens, note.color, look.ink(Ink::OnSurface));
    const QColor secondary = NoteColor::secondaryText(tokens, note.color);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, card);
    if (!tokens.dark && !NoteColor::isTinted(note.color))
        painter.strokePath(shape, QPen(tokens.separator, 0.5));
    // The face's positions count from the card's own corner, so the body box and the tag line are
    // moved by the box's position.
    const QPointF at = box.topLeft();
    const QRectF inner = box.adjusted(kPad, kPad, -kPad, -kPad);
    painter.setPen(ink);
    drawRuns(painter, inner.topLeft(), face.title);
    if (note.pinned)
        Icons::paint(painter, QStringLiteral("pin.fill"),
                     QRectF(inner.right() - kPin, inner.top() + (face.titleHeight - kPin) / 2, kPin, kPin), secondary);
    if (!face.tags.isEmpty()) {
        painter.setPen(secondary);
        drawRuns(painter, QPointF(inner.left(), at.y() + face.tagsTop), face.tags);
    }
    // The body is drawn in the secondary colour; only the title uses ink.
    paintBody(painter, face.bodyBox.translated(at), face, secondary, card);
    painter.restore();
}

void NoteCard::paintEvent(QPaintEvent *)
{
    if (!m_note)
        return;
    QPainter painter(this);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const Look &look = Look::of(this);
    // The face is made for the inset box, not for the whole widget, so the same inset size has to
    // be compared here.
    if (!m_face || !m_face->fits(box.size(), look))
        m_face = faceOf(*m_note, box.size(), look);
    paint(painter, box, *m_note, look, *m_face);
    if (FocusRing::shows(this)) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
        FocusRing::paint(painter, ring, this);
    }
}

void NoteCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the widget does not open the note, so a press can be called off by
    // dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_note)
        Q_EMIT opened(m_note);
}

void NoteCard::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && m_note) {
        Q_EMIT opened(m_note);
        return;
    }
    // Other keys, and the opening keys while there is no note, go to the base class so that a
    // parent can still handle them.
    QWidget::keyPressEvent(event);
}

} // namespace zelmo
