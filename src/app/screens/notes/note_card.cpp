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

namespace zelmo {

namespace {

constexpr qreal kPad = 14;
constexpr qreal kPin = 14;

QFont sized(const Look &look, TextRole role, qreal px, QFont::Weight weight)
{
    QFont font = look.font(role);
    font.setPixelSize(qMax(1, qRound(look.scaled(px))));
    font.setWeight(weight);
    return font;
}

void paintBody(QPainter &painter, const QRectF &box, const Note &note, const QColor &ink, const QColor &card,
               const Look &look)
{
    if (box.height() <= 0 || note.body.isEmpty())
        return;
    painter.setFont(sized(look, TextRole::BodyMedium, 14, QFont::Normal));
    painter.setPen(ink);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QRectF needed = painter.boundingRect(box, flags, note.body);
    painter.save();
    painter.setClipRect(box);
    painter.drawText(box, flags, note.body);
    painter.restore();
    if (needed.height() <= box.height())
        return;
    // The text fades into the card where it runs out of room.
    const qreal fade = std::min<qreal>(28, box.height());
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
    if (m_note)
        setAccessibleName(titleOf(*m_note));
    update();
}

QString NoteCard::titleOf(const Note &note)
{
    return note.title.isEmpty() ? QStringLiteral("Untitled") : note.title;
}

QString NoteCard::tagsOf(const Note &note)
{
    QStringList tags;
    for (const QString &tag : note.tags)
        tags << QLatin1Char('#') + tag;
    return tags.join(QLatin1Char(' '));
}

void NoteCard::paint(QPainter &painter, const QRectF &box, const Note &note, const Look &look)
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
    const QRectF inner = box.adjusted(kPad, kPad, -kPad, -kPad);
    QFont title = sized(look, TextRole::TitleMedium, 16, QFont::DemiBold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    const qreal line = QFontMetricsF(title).height();
    const qreal pinRoom = note.pinned ? kPin + 6 : 0;
    painter.setFont(title);
    painter.setPen(ink);
    const QString shown = QFontMetricsF(title).elidedText(titleOf(note), Qt::ElideRight, inner.width() - pinRoom);
    painter.drawText(QRectF(inner.left(), inner.top(), inner.width() - pinRoom, line), Qt::AlignLeft | Qt::AlignVCenter,
                     shown);
    if (note.pinned)
        Icons::paint(painter, QStringLiteral("pin.fill"),
                     QRectF(inner.right() - kPin, inner.top() + (line - kPin) / 2, kPin, kPin), secondary);
    qreal bottom = inner.bottom();
    if (!note.tags.isEmpty()) {
        const QFont small = sized(look, TextRole::BodySmall, 12, QFont::Normal);
        const qreal tagLine = QFontMetricsF(small).height();
        painter.setFont(small);
        painter.setPen(secondary);
        const QString tags = QFontMetricsF(small).elidedText(tagsOf(note), Qt::ElideRight, inner.width());
        painter.drawText(QRectF(inner.left(), bottom - tagLine, inner.width(), tagLine), Qt::AlignLeft, tags);
        bottom -= tagLine + 6;
    }
    const QRectF body(inner.left(), inner.top() + line + 6, inner.width(), bottom - (inner.top() + line + 6));
    paintBody(painter, body, note, secondary, card, look);
    painter.restore();
}

void NoteCard::paintEvent(QPaintEvent *)
{
    if (!m_note)
        return;
    QPainter painter(this);
    paint(painter, QRectF(rect()).adjusted(1, 1, -1, -1), *m_note, Look::of(this));
    if (FocusRing::shows(this)) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
        FocusRing::paint(painter, ring, this);
    }
}

void NoteCard::mouseReleaseEvent(QMouseEvent *event)
{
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
    QWidget::keyPressEvent(event);
}

} // namespace zelmo
