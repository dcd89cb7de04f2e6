/*
 * Filters the events of watched fields: focus picks the one field the caret follows, and a paint
 * event draws it there. A one-shot deadline in m_blink flips m_shown and schedules the next while
 * blinking is on. A field must be watched before it takes the focus, since the caret is bound to
 * it on FocusIn.
 */
#include "widgets/accent_caret.h"

#include "widgets/look.h"
#include "widgets/ui_clock.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyleHints>

namespace zelmo {

AccentCaret::AccentCaret(QObject *parent) : QObject(parent) {}

AccentCaret::~AccentCaret() = default;

void AccentCaret::watch(QLineEdit *field)
{
    field->installEventFilter(this);
}

void AccentCaret::unwatch(QLineEdit *field)
{
    field->removeEventFilter(this);
    if (field == m_field)
        follow(nullptr);
}

bool AccentCaret::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        follow(field);
        return false;
    case QEvent::FocusOut:
        if (field == m_field)
            follow(nullptr);
        return false;
    case QEvent::Paint:
        // The field paints itself first (an event sent this way skips the
        // filters); the caret goes on top.
        static_cast<QObject *>(field)->event(event);
        paintCaret(field);
        // Reported as handled, or Qt would deliver the paint again and the field would cover the
        // caret.
        return true;
    default:
        return false;
    }
}

void AccentCaret::follow(QLineEdit *field)
{
    disconnect(m_moved);
    disconnect(m_edited);
    m_field = field;
    if (!field) {
        m_blink.reset();
        return;
    }
    // Typing and moving show the caret at once and start the blink again.
    m_moved = connect(field, &QLineEdit::cursorPositionChanged, this, &AccentCaret::restartBlink);
    m_edited = connect(field, &QLineEdit::textChanged, this, &AccentCaret::restartBlink);
    restartBlink();
}

void AccentCaret::restartBlink()
{
    m_shown = true;
    scheduleBlink();
    if (m_field)
        m_field->update();
}

void AccentCaret::scheduleBlink()
{
    // Dropping the pending deadline keeps a single one running however fast the user types.
    m_blink.reset();
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (!m_field || flash <= 0)
        return;
    const Look &look = Look::of(m_field);
    if (look.motion().isOff())
        return;
    // The flash time spans one showing and one hiding: 1000 ms gives 500 ms for each.
    m_blink = look.clock().after(flash / 2, this, [this] { blink(); });
}

void AccentCaret::blink()
{
    m_shown = !m_shown;
    scheduleBlink();
    if (m_field)
        m_field->update();
}

void AccentCaret::paintCaret(QLineEdit *field) const
{
    if (field != m_field || !m_shown || !field->hasFocus() || field->isReadOnly() || !field->isEnabled())
        return;
    const QRect at = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QPainter painter(field);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel centres the bar on its column: a centre of x = 10 gives 9.5 to 11.5, around
    // the middle of pixel 10.
    painter.fillRect(QRectF(at.center().x() - width / 2 + 0.5, at.top(), width, at.height()),
                     field->palette().color(QPalette::Link));
}

} // namespace zelmo
