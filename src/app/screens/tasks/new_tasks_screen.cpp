/*
 * Keeps an ordered list of task lines, one of them active, and a tool bar that shows and edits the
 * active one. Signals from the lines and tools change a line or the list, and refresh() then
 * brings the Add button, the marks, the separators and the tools into step. The list is never
 * empty and m_active points into it once the constructor is done; the tool handlers use it
 * unchecked. On saving, write() turns the titled lines into tasks and leaves their ids for the
 * form's result, which show() hands to its caller.
 */
#include "screens/tasks/new_tasks_screen.h"

#include "core/curves.h"
#include "core/detach.h"
#include "core/diag.h"
#include "core/task_lines.h"
#include "data/data_store.h"
#include "data/task.h"
#include "screens/tasks/new_task_line.h"
#include "screens/tasks/priority_chips.h"
#include "screens/tasks/when_bar.h"
#include "widgets/animation.h"
#include "widgets/ask_question.h"
#include "widgets/chip_row.h"
#include "widgets/filled_button.h"
#include "widgets/form_sheet.h"
#include "widgets/grouped_list.h"
#include "widgets/haptics.h"
#include "widgets/icon_button.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/overlay.h"
#include "widgets/page_scroll.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/text_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <cmath>

namespace zelmo {

NewTasksScreen::NewTasksScreen(DataStore &data, SettingsService &settings, std::optional<QDate> day, QWidget *parent)
    : FormPage(Frame::Sheet, QStringLiteral("New tasks"), QStringLiteral("Add"), parent),
      m_data(data),
      m_settings(settings),
      m_day(day)
{
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    setWriteTexts({LogTag(), QStringLiteral("The tasks could not be added")});
    setAsksOnCancel(true);
    column()->setContentsMargins(0, m.formTop, 0, m.rowGap);
    auto *card = new GroupedList(content());
    card->setDividerIndent(m.listRowPadH);
    card->setRadius(m.cardRadius);
    auto *box = new QWidget(card);
    m_linesLayout = new QVBoxLayout(box);
    m_linesLayout->setContentsMargins(QMargins());
    m_linesLayout->setSpacing(0);
    card->addRow(box);
    add(card);
    column()->addStretch(1);
    m_toolsArea = pageScrollArea(this);
    m_toolsArea->setFocusPolicy(Qt::NoFocus);
    // The tools sit in a scroll area so that fitTools() can cap their height on a low window.
    m_toolsArea->setWidget(buildTools());
    setFooter(m_toolsArea);

    // The first line comes after the tools, because refresh() fills them from m_active. A given
    // day becomes a due moment at the end of that day, without a time.
    m_active = insertLine(0, day ? TaskWhen(TaskWhen::endOf(*day), false) : TaskWhen());
    refresh();
}

QWidget *NewTasksScreen::buildTools()
{
    // Has no parent until the constructor passes it to setWidget(), which takes ownership.
    m_tools = new QWidget;
    m_tools->installEventFilter(this);
    m_whenBar = new WhenBar(m_data.clock(), TaskWhen(), m_tools);
    m_priorityChips = new PriorityChips(1);
    auto *chips = new ChipRow({m_priorityChips}, QMargins(12, 0, 0, 0), m_tools);
    m_remind = new IconButton(QStringLiteral("bell"), QStringLiteral("Remind me"), 22, m_tools);
    m_hideKeyboard = new IconButton(QStringLiteral("keyboard.chevron.compact.down"), QStringLiteral("Hide keyboard"),
                                    24, m_tools);
    m_hideKeyboard->setInk(Ink::SecondaryLabel);
    m_next = new FilledButton(QStringLiteral("Next"), m_tools);
    m_next->setMinimumSize(62, 40);
    m_next->setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout;
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    row->setContentsMargins(0, 0, m.rowTrailingPad, 0);
    row->setSpacing(0);
    row->addWidget(chips, 1);
    row->addWidget(m_remind);
    row->addWidget(m_hideKeyboard);
    row->addSpacing(4);
    row->addWidget(m_next);
    auto *column = new QVBoxLayout(m_tools);
    column->setContentsMargins(0, m.textGap, 0, m.textGap);
    column->setSpacing(4);
    column->addWidget(m_whenBar);
    column->addLayout(row);

    // The line holds the value: each tool handler writes to the active line first, and
    // refreshTools() then copies its state back to the controls.
    connect(m_whenBar, &WhenBar::whenRequested, this, [this](const TaskWhen &when) {
        m_active->setWhen(when);
        refreshTools();
    });
    connect(m_priorityChips, &PriorityChips::priorityRequested, this, [this](int code) {
        m_active->setPriority(code);
        refreshTools();
    });
    connect(m_remind, &IconButton::clicked, this, [this] {
        const TaskWhen &when = m_active->when();
        m_active->setWhen(when.withRemind(!when.remind(), m_data.clock().now()));
        refreshTools();
    });
    connect(m_hideKeyboard, &IconButton::clicked, this, [this] {
        // Only the focus goes; no line reacts to losing it, so the same line stays active for the
        // tools.
        if (QWidget *focused = focusWidget())
            focused->clearFocus();
    });
    connect(m_next, &FilledButton::clicked, this, &NewTasksScreen::next);
    return m_tools;
}

// Puts the line at the same index in m_lines and in the layout, which must stay in step. It
// neither activates nor refreshes; callers do that.
NewTaskLine *NewTasksScreen::insertLine(int index, const TaskWhen &when)
{
    auto *line = new NewTaskLine(m_data.clock(), when);
    m_lines.insert(index, line);
    m_linesLayout->insertWidget(index, line);
    connect(line, &NewTaskLine::activated, this, [this, line] { activate(line); });
    connect(line, &NewTaskLine::textChanged, this, [this, line](const QString &text) { changed(line, text); });
    connect(line, &NewTaskLine::nextRequested, this, &NewTasksScreen::next);
    connect(line, &NewTaskLine::removeRequested, this, [this, line] { remove(line); });
    // Runs after the layout has taken the line in, since setTabOrder() needs both widgets in the
    // same window.
    chainTabs();
    return line;
}

// The titles "a", blanks and "b" give 2. The Add label, canSave() and isDirty() all rest on this
// number.
int NewTasksScreen::count() const
{
    return int(std::count_if(m_lines.cbegin(), m_lines.cend(),
                             [](const NewTaskLine *line) { return !line->title().isEmpty(); }));
}

void NewTasksScreen::activate(NewTaskLine *line)
{
    // A removed line lives on until its deferred deletion and can still send signals; this keeps
    // it from becoming active again.
    if (!m_lines.contains(line))
        return;
    m_active = line;
    refresh();
}

void NewTasksScreen::next()
{
    const int i = int(m_lines.indexOf(m_active));
    if (m_active->title().isEmpty()) {
        goTo(m_active);
        return;
    }
    // Only the line directly below is looked at. From "a" followed by "b", a new line opens
    // between them, even if an empty one stands further down.
    if (i + 1 < m_lines.size() && m_lines[i + 1]->title().isEmpty()) {
        goTo(m_lines[i + 1]);
        return;
    }
    goTo(insertLine(i + 1, m_active->when().nextLine()));
}

void NewTasksScreen::goTo(NewTaskLine *line)
{
    activate(line);
    QPointer<NewTaskLine> target(line);
    // The line becomes active at once, but focus and scrolling wait for the event loop, when a
    // line just inserted can have its place. It may be removed in the meantime: the pointer covers
    // a deleted line, the list check one that is only waiting for deletion.
    QTimer::singleShot(0, this, [this, target] {
        if (!target || !m_lines.contains(target.data()))
            return;
        target->field()->setFocus(Qt::OtherFocusReason);
        scrollTo(target);
    });
}

void NewTasksScreen::scrollTo(NewTaskLine *line)
{
    QScrollBar *bar = scrollArea()->verticalScrollBar();
    const int inContent = line->mapTo(scrollArea()->widget(), QPoint(0, 0)).y() + line->height() / 2;
    const int target = std::clamp(int(std::lround(inContent - 0.5 * scrollArea()->viewport()->height())),
                                  bar->minimum(), bar->maximum());
    auto *run = new Animation(scrollArea(), Curves::easeOut());
    QPointer<QScrollBar> scrolled(bar);
    connect(run, &Animation::valueChanged, bar, [scrolled](qreal value) {
        if (scrolled)
            scrolled->setValue(int(std::lround(value)));
    });
    connect(run, &Animation::finished, run, &QObject::deleteLater);
    run->start(bar->value(), target, Look::of(this).motion().ms(scrollMs));
    // If start() leaves nothing running, the bar jumps to the target and the animation is released
    // here. A second deleteLater() on the same object does no harm.
    if (!run->isRunning()) {
        bar->setValue(target);
        run->deleteLater();
    }
}

// Ordinary typing only refreshes. Text with a line break comes from a paste and is spread over
// lines: if taskLines() gives "milk", "eggs" and "ham", this line takes "milk" and the others
// follow below it in that order.
void NewTasksScreen::changed(NewTaskLine *line, const QString &text)
{
    if (m_changing)
        return;
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        refresh();
        return;
    }
    const QStringList titles = taskLines(text);
    const std::optional<QDateTime> due = line->when().due();
    // Added lines share the day but not the time; the pasted-into line keeps its own settings.
    const TaskWhen following = due ? TaskWhen(TaskWhen::endOf(*due), false) : TaskWhen();
    // Each setText() below comes back here through textChanged. The flag drops those calls, so
    // nothing is refreshed until the whole list stands.
    m_changing = true;
    // value(0) gives an empty string when there are no titles, which clears the line.
    line->setText(titles.value(0));
    // Set before the loop because each new line goes in right after m_active.
    m_active = line;
    for (qsizetype k = 1; k < titles.size(); ++k) {
        NewTaskLine *added = insertLine(int(m_lines.indexOf(m_active)) + 1, following);
        added->setText(titles[k]);
        m_active = added;
    }
    m_changing = false;
    refresh();
    // Leaves the user in an empty line after the last pasted one.
    next();
}

void NewTasksScreen::remove(NewTaskLine *line)
{
    if (!m_lines.contains(line))
        return;
    if (m_lines.size() == 1) {
        // Clears the title only; the day, reminder and priority stay on the line.
        line->setText(QString());
        goTo(line);
        return;
    }
    // Read before hide(), which takes the focus away from the field.
    const bool hadFocus = line->field()->hasFocus();
    const int at = int(m_lines.indexOf(line));
    m_lines.removeAt(at);
    m_linesLayout->removeWidget(line);
    if (m_active == line)
        m_active = m_lines[std::min(at, int(m_lines.size()) - 1)];
    line->hide();
    // Deferred, because the call can come from a click on the line's own button, whose handler is
    // still running.
    line->deleteLater();
    chainTabs();
    if (hadFocus)
        goTo(m_active);
    else
        refresh();
}

Question NewTasksScreen::discardQuestion(int count)
{
    return Question{count == 1 ? QStringLiteral("Discard this task?")
                               : QStringLiteral("Discard these %1 tasks?").arg(count),
                    QStringLiteral("They have not been added yet."), QStringLiteral("Discard"), true,
                    QStringLiteral("Keep writing")};
}

// Not a coroutine itself: the tasks are collected right away, and the returned task is that of
// saveTasks().
QCoro::Task<> NewTasksScreen::write()
{
    const QDateTime now = m_data.clock().now();
    QList<Task> tasks;
    QStringList ids;
    for (const NewTaskLine *line : std::as_const(m_lines)) {
        if (line->title().isEmpty())
            continue;
        Task task(QUuid::createUuid().toString(QUuid::WithoutBraces), line->title());
        task.due = line->when().due();
        task.remind = line->when().remind();
        task.priority = line->priority();
        // tasks.size() is the number collected so far, so the first task gets now, the second 1 ms
        // more, the third 2 ms. Distinct times preserve the line order, and skipped blank lines
        // leave no gap.
        task.created = now.addMSecs(tasks.size());
        ids.append(task.id);
        tasks.append(std::move(task));
    }
    if (Haptics *haptics = Haptics::of(this))
        haptics->done();
    // Set before the save finishes, so savedResult() has the ids by the time the form closes.
    m_added = ids;
    return m_data.saveTasks(std::move(tasks));
}

// Builds the whole order anew after each insertion or removal: Add button, field 1, remove 1,
// field 2, remove 2 and so on. A new widget would otherwise come at the end of the window's tab
// order.
void NewTasksScreen::chainTabs()
{
    QWidget *previous = appBar()->saveButton();
    for (NewTaskLine *line : std::as_const(m_lines)) {
        setTabOrder(previous, line->field());
        setTabOrder(line->field(), line->removeButton());
        previous = line->removeButton();
    }
}

void NewTasksScreen::refresh()
{
    const int filled = count();
    // One filled line or none shows "Add"; three show "Add 3".
    appBar()->saveButton()->setText(filled > 1 ? QStringLiteral("Add %1").arg(filled) : QStringLiteral("Add"));
    refreshPrimary();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        m_lines[i]->setActive(m_lines[i] == m_active);
        m_lines[i]->setDivider(i > 0);
    }
    refreshTools();
}

void NewTasksScreen::refreshTools()
{
    m_whenBar->setWhen(m_active->when());
    m_priorityChips->setPriority(m_active->priority());
    const bool remind = m_active->when().remind();
    m_remind->setIcon(remind ? QStringLiteral("bell.fill") : QStringLiteral("bell"));
    m_remind->setInk(remind ? Ink::Accent : Ink::SecondaryLabel);
    m_remind->setToolTip(remind ? QStringLiteral("Reminder on") : QStringLiteral("Remind me"));
    m_remind->setAccessibleName(m_remind->toolTip());
}

void NewTasksScreen::fitTools()
{
    const int body = height() - appBar()->height();
    const int wanted = m_tools->sizeHint().height();
    // At most 70% of the height below the app bar: with 500 px there and 400 wanted, the tools get
    // 350 and scroll.
    m_toolsArea->setFixedHeight(std::max(0, std::min(wanted, int(0.7 * body))));
}

void NewTasksScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Look::of(this).ios().groupedBackground);
}

void NewTasksScreen::resizeEvent(QResizeEvent *event)
{
    FormPage::resizeEvent(event);
    fitTools();
}

void NewTasksScreen::showEvent(QShowEvent *event)
{
    FormPage::showEvent(event);
    fitTools();
    refresh();
    // Only the first showing moves the focus; later ones leave it where it is.
    if (m_focused)
        return;
    m_focused = true;
    // After the overlay has put the focus on its first control.
    goTo(m_active);
}

bool NewTasksScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tools && event->type() == QEvent::Paint) {
        const Look &look = Look::of(m_tools);
        QPainter painter(m_tools);
        painter.fillRect(m_tools->rect(), look.ios().card);
        painter.fillRect(QRectF(0, 0, m_tools->width(), look.theme().metrics.dividerThickness), look.ios().separator);
        // Paints the background first and lets the event go on, so the widget's own painting comes
        // on top.
        return false;
    }
    return FormPage::eventFilter(watched, event);
}

QCoro::Task<QStringList> NewTasksScreen::show(QWidget *context, DataStore &data, SettingsService &settings,
                                              std::optional<QDate> day)
{
    Navigator *navigator = Navigator::of(context);
    if (!navigator)
        co_return QStringList();
    // A width of 700 opens the sheet, 699 the full page. The builder keeps pointers to data and
    // settings, so both must outlive the sheet.
    if (navigator->width() >= sheetFrom) {
        auto build = [d = &data, s = &settings, day] { return new NewTasksScreen(*d, *s, day); };
        FormSheet::Options options;
        options.maxWidth = sheetMaxWidth;
        const QVariant added = co_await showFormSheet(*navigator, std::move(build), options);
        co_return added.toStringList();
    }
    const QVariant added = co_await navigator->pushForResult(new NewTasksScreen(data, settings, day));
    // A result without a value converts to an empty list, the same answer as when there is no
    // navigator.
    co_return added.toStringList();
}

} // namespace zelmo
