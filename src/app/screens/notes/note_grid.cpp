/*
 * Shows the notes as a grid of cards painted by a single widget, without a child widget for each.
 * Column count and card size follow from the width, and cardRect() turns them into the places that
 * painting, hit testing, scrolling and leaning share. paintEvent() draws only the exposed rows,
 * takes text layouts from m_faces and then drops old ones. m_current is the card the keyboard acts
 * on and m_hover the leaning one; both are indexes into m_notes, with -1 for none, so setNotes()
 * has to work them out again.
 */
#include "screens/notes/note_grid.h"

#include "screens/notes/note_card.h"
#include "widgets/animation.h"
#include "widgets/focus_ring.h"
#include "widgets/look.h"
#include "widgets/reveal.h"
#include "widgets/tilt.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <cmath>

namespace zelmo {

namespace {

// Faces kept beyond those of the last paint: a few screens' worth, so that
// scrolling back and forth lays nothing out again.
constexpr int kKeptFaces = 120;

} // namespace

NoteGrid::NoteGrid(QWidget *parent) : QWidget(parent), m_entrance(new Animation(this))
{
    connect(m_entrance, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held and no card would lean
    // under a bare pointer.
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Notes"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void NoteGrid::setNotes(QList<NotePtr> notes)
{
    // Positions can change with the new list, so the current card is found again by id. If "b"
    // moves from 1 to 3, the current index becomes 3; if it is gone, the first card becomes
    // current.
    QString currentId = m_current >= 0 && m_current < m_notes.size() ? m_notes.at(m_current)->id : QString();
    m_notes = std::move(notes);
    m_current = -1;
    m_hover = -1;
    for (int i = 0; i < m_notes.size() && !currentId.isEmpty(); ++i) {
        if (m_notes.at(i)->id == currentId)
            m_current = i;
    }
    if (m_current < 0 && !m_notes.isEmpty())
        m_current = 0;
    // The height depends on the number of notes, so the layout has to ask for it again.
    updateGeometry();
    update();
    if (isVisible())
        beginEntrance();
}

void NoteGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    beginEntrance();
}

void NoteGrid::beginEntrance()
{
    // The entrance runs once per grid. An empty grid does not use it up: it starts when the first
    // notes arrive.
    if (m_entered || m_notes.isEmpty())
        return;
    m_entered = true;
    const int total = Reveal::durationMs + Reveal::delayFor(8);
    if (Look::of(this).motion().level() == 0) {
        m_entrance->jumpTo(total);
        return;
    }
    // The value counts elapsed milliseconds, from which cardShown() takes off each card's delay.
    m_entrance->start(0, total, total);
}

// Gives how far a card has come in, from 0 to 1. With a delay of 100 and a duration of 400, at 300
// ms t is 0.5 and the eased result 0.875. Once the animation has stopped, the full time is taken
// as elapsed.
qreal NoteGrid::cardShown(int index) const
{
    if (!m_entered)
        return 0;
    const qreal elapsed = m_entrance->isRunning() ? m_entrance->value() : Reveal::durationMs + Reveal::delayFor(8);
    const qreal t = std::clamp((elapsed - Reveal::delayFor(index)) / Reveal::durationMs, 0.0, 1.0);
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
}

int NoteGrid::columnsFor(int width) const
{
    // Rounding up keeps columns no wider than maxColumn, and the added gap makes up for the last
    // column having none after it. Were maxColumn 240 and gap 12, a width of 492 would give
    // exactly 2 columns and 600 would give 3 of 192 each.
    return std::max(1, int(std::ceil(double(width + gap) / double(maxColumn + gap))));
}

QSizeF NoteGrid::cardSize(int width) const
{
    const int columns = columnsFor(width);
    // At least 1, so that a grid with no width yet still has a card size to divide by.
    const qreal w = std::max<qreal>(1, (width - gap * (columns - 1)) / qreal(columns));
    return {w, w / NoteCard::aspect};
}

int NoteGrid::heightForWidth(int width) const
{
    if (m_notes.isEmpty())
        return 0;
    const int columns = columnsFor(width);
    // Rounds up to whole rows: 7 notes in 3 columns take 3 rows with 2 gaps between them.
    const int rows = int((m_notes.size() + columns - 1) / columns);
    return int(std::ceil(rows * cardSize(width).height() + (rows - 1) * gap));
}

QSize NoteGrid::sizeHint() const
{
    return QSize(maxColumn * 2 + gap, heightForWidth(maxColumn * 2 + gap));
}

QRectF NoteGrid::cardRect(int index) const
{
    const int columns = columnCount();
    const QSizeF size = cardSize(width());
    const int row = index / columns;
    const int column = index % columns;
    return {QPointF(column * (size.width() + gap), row * (size.height() + gap)), size};
}

int NoteGrid::indexAt(const QPoint &point) const
{
    const QSizeF size = cardSize(width());
    const int column = int(point.x() / (size.width() + gap));
    const int row = int(point.y() / (size.height() + gap));
    const int index = row * columnCount() + column;
    // Negative points need their own test, because the conversion to int rounds -0.5 to 0. Without
    // the column test, a point right of the last card would count as the first card of the next
    // row.
    if (point.x() < 0 || point.y() < 0 || column >= columnCount() || index >= m_notes.size())
        return -1;
    // The cell includes the gap after the card, where no card is hit.
    return cardRect(index).contains(point) ? index : -1;
}

void NoteGrid::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_notes.size())
        return;
    m_current = index;
    setAccessibleDescription(NoteCard::titleOf(*m_notes.at(index)));
    scrollTo(index);
    update();
}

void NoteGrid::scrollTo(int index)
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            if (!area->widget())
                return;
            const QRect card = cardRect(index).toAlignedRect();
            const QPoint centre = mapTo(area->widget(), card.center());
            // The point is the card's centre in the scrolled widget; half a card plus the gap as
            // margin brings the whole card into view.
            area->ensureVisible(centre.x(), centre.y(), card.width() / 2 + gap, card.height() / 2 + gap);
            return;
        }
    }
}

void NoteGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const Look &look = Look::of(this);
    const QRect exposed = event->rect();
    const int columns = columnCount();
    const qreal step = cardSize(width()).height() + gap;
    // With a step of 200, an exposed strip from 450 to 900 covers rows 2 to 4.
    const int firstRow = std::max(0, int(exposed.top() / step));
    const int lastRow = int(exposed.bottom() / step);
    m_painted = 0;
    ++m_paints;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int index = row * columns + column;
            if (index >= m_notes.size())
                break;
            ++m_painted;
            const qreal shown = cardShown(index);
            if (shown <= 0)
                continue;
            painter.save();
            painter.setOpacity(shown);
            painter.translate(0, (1 - shown) * Reveal::defaultRise);
            // Combined with the shift above rather than replacing it, so a card can lean while it
            // is still rising.
            if (index == m_hover)
                painter.setTransform(tiltOf(index), true);
            const QRectF box = cardRect(index);
            const NotePtr &note = m_notes.at(index);
            NoteCard::paint(painter, box, *note, look, faceOf(note, box.size(), look));
            painter.restore();
        }
    }
    // Has to wait until the loop is done, as the faces it paints from are references into m_faces.
    dropFacesAfterPaint();
    if (m_current >= 0 && m_current < m_notes.size() && FocusRing::shows(this)) {
        QPainterPath ring;
        ring.addRoundedRect(cardRect(m_current).adjusted(-2, -2, 2, 2), NoteCard::radius + 2, NoteCard::radius + 2);
        FocusRing::paint(painter, ring, this);
    }
}

const NoteCard::Face &NoteGrid::faceOf(const NotePtr &note, QSizeF size, const Look &look)
{
    KeptFace &kept = m_faces[note->id];
    // Another note under the same id, another card size or a changed look lays the texts out again
    // in the same slot.
    if (kept.note != note || !kept.face.fits(size, look)) {
        kept.note = note;
        kept.face = NoteCard::faceOf(*note, size, look);
    }
    // Marks the face as used in this paint, which is what spares it in dropFacesAfterPaint().
    kept.paint = m_paints;
    return kept.face;
}

void NoteGrid::dropFacesAfterPaint()
{
    // With 30 cards painted the limit is 120 faces, with 80 it is 160. Past it, only the faces of
    // this paint stay.
    if (m_faces.size() <= std::max<qsizetype>(kKeptFaces, 2 * m_painted))
        return;
    for (auto it = m_faces.begin(); it != m_faces.end();)
        it = it->paint == m_paints ? std::next(it) : m_faces.erase(it);
}

void NoteGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : -1;
    if (index < 0)
        return;
    // Set directly, not through setCurrentIndex(), so a click does not scroll the grid.
    m_current = index;
    Q_EMIT opened(m_notes.at(index));
}

QTransform NoteGrid::tiltOf(int index) const
{
    const int level = Look::of(this).motion().level();
    if (index != m_hover || Tilt::maxAngleDegrees(level) == 0)
        return {};
    const QPointF centre = cardRect(index).center();
    QTransform lean = Tilt::transformFor(m_lean, Tilt::angleFor(level, 1.0), Tilt::activeScale(level));
    // Moves the card's centre to the origin, leans it and moves it back; otherwise it would turn
    // about the grid's corner.
    return QTransform::fromTranslate(-centre.x(), -centre.y()) * lean *
           QTransform::fromTranslate(centre.x(), centre.y());
}

void NoteGrid::mouseMoveEvent(QMouseEvent *event)
{
    const int index = indexAt(event->position().toPoint());
    const QRectF card = index >= 0 ? cardRect(index) : QRectF();
    const std::optional<QPointF> aim = index >= 0 ? Tilt::aimFor(event->position() - card.topLeft(), card.size())
                                                  : std::nullopt;
    const int before = m_hover;
    m_hover = aim ? index : -1;
    m_lean = aim.value_or(QPointF());
    // A leaning card reaches a little beyond its box.
    for (int changed : {before, m_hover}) {
        if (changed >= 0)
            update(cardRect(changed).adjusted(-gap, -gap, gap, gap).toAlignedRect());
    }
}

void NoteGrid::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Comes before the reset below, as the area to repaint is found from m_hover.
    if (m_hover >= 0)
        update(cardRect(m_hover).adjusted(-gap, -gap, gap, gap).toAlignedRect());
    m_hover = -1;
}

void NoteGrid::keyPressEvent(QKeyEvent *event)
{
    const int n = int(m_notes.size());
    if (n == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int columns = columnCount();
    int target = m_current < 0 ? 0 : m_current;
    switch (event->key()) {
    case Qt::Key_Right:
        target += 1;
        break;
    case Qt::Key_Left:
        target -= 1;
        break;
    case Qt::Key_Down:
        target += columns;
        break;
    case Qt::Key_Up:
        target -= columns;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = n - 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT opened(m_notes.at(std::clamp(m_current, 0, n - 1)));
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // With 7 notes in 3 columns, Down from 5 aims at 8 and lands on 6, Up from 1 aims at -2 and
    // lands on 0, and Left from 3 goes to the end of the row above.
    setCurrentIndex(std::clamp(target, 0, n - 1));
}

void NoteGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The keys act on the current card, so it is brought into view when focus arrives.
    if (m_current >= 0)
        scrollTo(m_current);
    update();
}

void NoteGrid::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace zelmo
