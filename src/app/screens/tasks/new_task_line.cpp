/*
 * Edits and paints one task line. The setters store the state, and refresh() derives texts, inks,
 * icons and alignment from it, so it can run again at any time. What the user does leaves as
 * signals: the line does not add, remove or activate lines itself but waits for its owner to call
 * back. An event filter on the field takes Return and multi-line pastes before the field sees
 * them.
 */
#include "screens/tasks/new_task_line.h"

#include "core/clock.h"
#include "core/fmt_due.h"
#include "data/task.h"
#include "screens/tasks/priority_color.h"
#include "widgets/animation.h"
#include "widgets/grouped_list.h"
#include "widgets/icon_button.h"
#include "widgets/icon_view.h"
#include "widgets/look.h"
#include "widgets/text_view.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace zelmo {

// Replaces the general names set in the constructor; 3 gives "Task 3" and "Remove task 3".
void NewTaskLine::setNumber(int number)
{
    m_field->setAccessibleName(QStringLiteral("Task %1").arg(number));
    m_remove->setAccessibleName(QStringLiteral("Remove task %1").arg(number));
}

NewTaskLine::NewTaskLine(Clock &clock, const TaskWhen &when, QWidget *parent)
    : QWidget(parent),
      m_clock(clock),
      m_when(when),
      m_field(new QLineEdit(this)),
      m_detail(new TextView(QString(), TextRole::BodySmall, Ink::SecondaryLabel, this)),
      m_bell(new IconView(QStringLiteral("bell"), 13, Ink::SecondaryLabel, this)),
      m_flag(new IconView(QStringLiteral("flag.fill"), 13, Ink::SecondaryLabel, this)),
      m_remove(new IconButton(QStringLiteral("xmark.circle.fill"), QStringLiteral("Remove"), 17, this)),
      m_fade(new Animation(this, QEasingCurve(QEasingCurve::OutCubic)))
{
    m_field->setFrame(false);
    m_field->setPlaceholderText(QStringLiteral("New task"));
    m_field->setAccessibleName(QStringLiteral("Task"));
    m_field->setTextMargins(0, 12, 0, 4);
    m_field->installEventFilter(this);
    // Borderless: the row's tint and bar show which line is being edited.
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Link, Qt::transparent);
    m_field->setPalette(palette);
    m_detail->setMaxLines(1);
    m_bell->setAccessibleName(QStringLiteral("Reminder on"));
    m_remove->setInk(Ink::TertiaryLabel);
    // Reached by Tab but not focused by a click, so clicking it leaves the focus in the field.
    // NewTasksScreen::remove() reads that focus to decide whether to move it on.
    m_remove->setFocusPolicy(Qt::TabFocus);

    // Kept as a member because refresh() moves its left margin later.
    m_details = new QHBoxLayout;
    auto *details = m_details;
    details->setContentsMargins(0, 0, 0, 11);
    details->setSpacing(0);
    details->addWidget(m_detail, 0);
    details->addSpacing(6);
    details->addWidget(m_bell);
    details->addSpacing(8);
    details->addWidget(m_flag);
    details->addStretch(1);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_field);
    column->addLayout(details);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 4, 0);
    row->setSpacing(0);
    row->addLayout(column, 1);
    row->addWidget(m_remove, 0, Qt::AlignVCenter);

    // The signal is passed on as it is, so setText() with a different text also reaches the owner,
    // before setText() returns.
    connect(m_field, &QLineEdit::textChanged, this, &NewTaskLine::textChanged);
    connect(m_remove, &IconButton::clicked, this, &NewTaskLine::removeRequested);
    connect(m_fade, &Animation::valueChanged, this, qOverload<>(&QWidget::update));
    // Comes last because it touches every child and the detail layout.
    refresh();
}

QString NewTaskLine::text() const
{
    return m_field->text();
}

QString NewTaskLine::title() const
{
    return m_field->text().trimmed();
}

void NewTaskLine::setText(const QString &text)
{
    m_field->setText(text);
    m_field->setCursorPosition(int(text.size()));
}

void NewTaskLine::setWhen(const TaskWhen &when)
{
    m_when = when;
    refresh();
}

void NewTaskLine::setPriority(int code)
{
    m_priority = code;
    refresh();
}

void NewTaskLine::setActive(bool on)
{
    // The owner calls this for each line at every refresh; returning early keeps a running fade
    // from being restarted.
    if (m_active == on)
        return;
    m_active = on;
    // Off screen there is nothing to animate.
    if (isVisible())
        m_fade->animateTo(on ? 1.0 : 0.0, Look::of(this).motion().ms(fadeMs));
    else
        m_fade->jumpTo(on ? 1.0 : 0.0);
    refresh();
}

void NewTaskLine::setDivider(bool on)
{
    m_divider = on;
    update();
}

QString NewTaskLine::dueText() const
{
    if (!m_when.due())
        return QStringLiteral("No date");
    const QString due = fmtDue(*m_when.due(), m_clock.now());
    // A day without a time still has a due moment, so hasTime() and not due() decides on the
    // suffix.
    return m_when.hasTime() ? due : due + QStringLiteral(", any time");
}

void NewTaskLine::refresh()
{
    const Ink ink = m_active ? Ink::Accent : Ink::SecondaryLabel;
    m_detail->setText(dueText());
    m_detail->setInk(ink);
    // The spoken label leaves out ", any time" and adds the priority, which is otherwise shown
    // only by colour and flag.
    QString label = m_when.due() ? fmtDue(*m_when.due(), m_clock.now()) : QStringLiteral("No date");
    if (priorityToken(m_priority))
        label += QStringLiteral(", ") + Task::priorityLabel(m_priority) + QStringLiteral(" priority");
    m_detail->setAccessibleName(label);
    // A reminder without a due moment shows no bell.
    m_bell->setVisible(m_when.due() && m_when.remind());
    m_bell->setInk(ink);
    m_flag->setVisible(m_priority == Task::High);
    if (const auto colour = priorityColor(this, m_priority))
        m_flag->setColor(*colour);
    m_field->setFont(Look::of(this).font(TextRole::BodyLarge));
    // The detail line starts where the field's text does.
    QStyleOptionFrame option;
    option.initFrom(m_field);
    option.rect = m_field->rect();
    const int textLeft = m_field->style()->subElementRect(QStyle::SE_LineEditContents, &option, m_field).left() + 2;
    // The offset comes from the style, so it is worked out again here: a contents rectangle
    // starting at 5 gives a margin of 7. The bottom margin repeats the constructor's 11, since all
    // four are set together.
    m_details->setContentsMargins(std::max(0, textLeft), 0, 0, 11);
    update();
}

QColor NewTaskLine::markColor() const
{
    return priorityColor(this, m_priority).value_or(Look::of(this).accent());
}

// The fade value runs from 0 (inactive) to 1 (active) and scales the tint: halfway, its alpha is
// 0.06. The clip keeps tint, bar and separator inside the shape the grouped list gives this row.
void NewTaskLine::paintEvent(QPaintEvent *)
{
    const Look &look = Look::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal shade = m_fade->value();
    const QPainterPath shape = GroupedList::shapeFor(this);
    painter.setClipPath(shape);
    QColor tint = markColor();
    tint.setAlphaF(float(0.12 * shade));
    painter.fillRect(rect(), tint);
    QColor bar = markColor();
    // With a priority token the bar stays opaque on inactive lines too; without one it fades along
    // with the tint.
    if (!priorityToken(m_priority))
        bar.setAlphaF(float(shade));
    painter.fillRect(QRectF(0, 0, 4, height()), bar);
    if (m_divider)
        painter.fillRect(QRectF(16, 0, width() - 16, look.theme().metrics.dividerThickness), look.ios().separator);
}

bool NewTaskLine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        // A press in a field that already has the focus brings no FocusIn, so both events count.
        // Neither is consumed, and the field still places its cursor.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
            Q_EMIT activated();
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                Q_EMIT nextRequested();
                // Consumed, so the field does not handle Return as well.
                return true;
            }
            // The field would keep a pasted list on one line; the page
            // splits it into lines instead.
            if (key->matches(QKeySequence::Paste)) {
                const QString clip = QGuiApplication::clipboard()->text();
                if (clip.contains(QLatin1Char('\n')) || clip.contains(QLatin1Char('\r'))) {
                    const QString text = m_field->text();
                    const int from = m_field->hasSelectedText() ? m_field->selectionStart() : m_field->cursorPosition();
                    const int to = m_field->hasSelectedText() ? m_field->selectionEnd() : from;
                    // Sends the text as it would be after the paste while the field itself stays
                    // unchanged, so the receiver must use the argument and not text(). With "milk"
                    // selected in "Buy milk" (4 to 8), pasting "eggs" and "ham" on two lines sends
                    // "Buy eggs", a line break, "ham".
                    Q_EMIT textChanged(text.left(from) + clip + text.mid(to));
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool NewTaskLine::event(QEvent *event)
{
    // Fonts, inks and the text offset depend on the look, so they are derived again when it
    // changes.
    if (event->type() == Look::changeEvent())
        refresh();
    return QWidget::event(event);
}

} // namespace zelmo
