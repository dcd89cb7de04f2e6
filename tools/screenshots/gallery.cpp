/*
 * Builds small pages out of the app's widgets, filled with fixed sample content, and lists them as
 * scenes with a size and an optional step. A builder gets the window, makes its widgets as
 * children of it and returns the widget that the step will work on: mostly the page or the
 * navigator, but the inner row or tile where the step has to touch just that. The steps then send
 * mouse events, aim a tilt or advance the manual clock, so a picture catches an animation at a
 * chosen moment. Scenes that need something over a page share one navigator whose root is the
 * settings-like list. A builder and its step have to be changed together, because a step relies on
 * what its builder returned.
 */
#include "gallery.h"

#include "core/deletion.h"
#include "core/detach.h"
#include "core/ios_tokens.h"
#include "core/pct.h"
#include "widgets/animated_count.h"
#include "widgets/animated_ring.h"
#include "widgets/app_icon_tile.h"
#include "widgets/aurora_background.h"
#include "widgets/auto_tag.h"
#include "widgets/check_circle.h"
#include "widgets/day_clock.h"
#include "widgets/empty_state.h"
#include "widgets/filled_button.h"
#include "widgets/floating_icon.h"
#include "widgets/form_sheet.h"
#include "widgets/grouped_list.h"
#include "widgets/hint_bus.h"
#include "widgets/hint_icon.h"
#include "widgets/hint_title.h"
#include "widgets/icon_button.h"
#include "widgets/icon_view.h"
#include "widgets/large_title.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/opening_painter.h"
#include "widgets/outlined_button.h"
#include "widgets/reveal.h"
#include "widgets/section_header.h"
#include "widgets/segmented_control.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/stat_card.h"
#include "widgets/stat_grid.h"
#include "widgets/stat_tile.h"
#include "widgets/swipe_to_delete.h"
#include "widgets/switch_button.h"
#include "widgets/tag_text.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/tilt.h"
#include "widgets/ui_clock.h"
#include "widgets/undo_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSlider>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// The layout is installed on the page, which owns it. Builders whose content brings its own side
// margins, such as grouped lists and large titles, pass 0.
QVBoxLayout *pageLayout(QWidget *page, int margin = 16)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(12);
    return layout;
}

// The window is the parent and so owns the background. No layout of the window sizes it, so it
// takes the window's rectangle here, once; without a window it keeps its own size.
AuroraBackground *page(QWidget *window)
{
    auto *background = new AuroraBackground(nullptr, window);
    if (window)
        background->setGeometry(window->rect());
    return background;
}

// Gives a reference into the look found for w, which the builders use only while they run. They
// pass the window, since the widgets they are making have no parent yet.
const IosTokens &tokens(QWidget *w)
{
    return Look::of(w).ios();
}

// A settings-style row: a coloured icon tile, a title, a value and a chevron.
QWidget *row(const QString &icon, const QColor &colour, const QString &title, const QString &value = {},
             bool chevron = true)
{
    auto *r = new ListRow(title);
    // With an empty icon the colour is not used, so row({}, {}, title, value) makes a row without
    // a tile.
    if (!icon.isEmpty())
        r->setLeading(new AppIconTile(icon, colour));
    r->setTrailingText(value);
    r->setChevron(chevron);
    r->setTappable(true);
    return r;
}

// Also the root page of navigatorWithPage() and the page below the opening, so a change here shows
// in those pictures too.
QWidget *groupedList(QWidget *window)
{
    QWidget *p = page(window);
    QVBoxLayout *layout = pageLayout(p, 0);
    // The title and the lists bring their own margins, so the layout adds no space between them.
    layout->setSpacing(0);
    auto *title = new LargeTitle(QStringLiteral("Settings"));
    title->setSubtitle(QStringLiteral("Make it yours"));
    title->setMargin(QMargins(20, 20, 20, 4));
    layout->addWidget(title);

    const IosTokens &t = tokens(window);
    auto *look = new GroupedList;
    look->setHeader(QStringLiteral("Appearance"));
    look->setDividerIndent(60);
    auto *bold = new ListRow(QString());
    // The icon and the title carry the same hint key, "bold-text", which ties them to one hint. A
    // different key in either would separate it from the toggle at the end of this function.
    bold->setLeading(new HintIcon(QStringLiteral("bold-text"), new AppIconTile(QStringLiteral("bold"), t.blue)));
    bold->setTitleWidget(new HintTitle(QStringLiteral("Bold text"), QStringLiteral("bold-text"),
                                       QStringLiteral("Follows your computer until you change it here")));
    bold->setTrailing(new SwitchButton);
    look->addRow(bold);
    look->addRow(row(QStringLiteral("sparkles"), t.purple, QStringLiteral("Motion"), QStringLiteral("Bold")));
    look->addRow(row(QStringLiteral("star"), t.orange, QStringLiteral("Accent colour"), QStringLiteral("Blue")));
    look->setFooter(QStringLiteral("Changes apply at once on this computer."));
    layout->addWidget(look);

    auto *more = new GroupedList;
    more->setHeader(QStringLiteral("When"));
    more->addRow(row({}, {}, QStringLiteral("Today"), QStringLiteral("3 tasks")));
    more->addRow(row({}, {}, QStringLiteral("Tomorrow"), QStringLiteral("1 task")));
    layout->addWidget(more);
    // The stretch takes the height left over, so the lists stay at the top instead of being spread
    // over the window.
    layout->addStretch(1);
    // Done last, when the icon and the title that carry this key both exist. The hints come from
    // the look found for the window, so a navigator passed as the window works as well.
    Look::of(window).hints().toggle(QStringLiteral("bold-text"));
    return p;
}

QWidget *typeAndButtons(QWidget *window)
{
    QWidget *p = page(window);
    QVBoxLayout *layout = pageLayout(p, 20);
    auto *header = new SectionHeader(QStringLiteral("This week"));
    header->setActionLabel(QStringLiteral("See all"));
    layout->addWidget(header);
    layout->addWidget(sectionTitle(QStringLiteral("Habits")));
    auto *tags = new QWidget;
    auto *tagRow = new QHBoxLayout(tags);
    tagRow->setContentsMargins(0, 0, 0, 0);
    tagRow->addWidget(new AutoTag);
    tagRow->addWidget(new TextView(QStringLiteral("Groceries"), TextRole::BodyLarge));
    tagRow->addSpacing(8);
    tagRow->addWidget(new TagText(QStringLiteral("home")));
    tagRow->addWidget(new TagText(QStringLiteral("errands")));
    tagRow->addStretch();
    layout->addWidget(tags);
    auto *buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(new FilledButton(QStringLiteral("Add task")));
    auto *disabled = new FilledButton(QStringLiteral("Save"));
    // Stands beside an enabled button of the same kind, so one picture shows both states.
    disabled->setEnabled(false);
    buttonRow->addWidget(disabled);
    buttonRow->addWidget(new TextButton(QStringLiteral("Cancel")));
    buttonRow->addStretch();
    // A bare layout, unlike the row of buttons above, which has a widget of its own. Its buttons
    // get the page as their parent when addLayout() puts it into the page's layout.
    auto *more = new QHBoxLayout;
    more->addWidget(new OutlinedButton(QStringLiteral("Export")));
    more->addWidget(new IconButton(QStringLiteral("magnifyingglass"), QStringLiteral("Search")));
    more->addWidget(new IconButton(QStringLiteral("lock"), QStringLiteral("Lock now")));
    more->addStretch();
    layout->addWidget(buttons);
    layout->addLayout(more);
    for (TextRole role : {TextRole::DisplaySmall, TextRole::HeadlineMedium, TextRole::TitleLarge, TextRole::TitleMedium,
                          TextRole::BodyLarge, TextRole::BodyMedium, TextRole::LabelSmall}) {
        auto *text = new TextView(QStringLiteral("The quick brown fox 0123456789"), role);
        // One line for each role keeps the samples comparable: the largest roles would otherwise
        // wrap and push the rest down.
        text->setMaxLines(1);
        layout->addWidget(text);
    }
    auto *secondary = new TextView(QStringLiteral("Secondary label text that wraps onto a second line when the width "
                                                  "is not enough for it"),
                                   TextRole::BodyMedium, Ink::SecondaryLabel);
    // The page leaves 460 - 2 * 20 = 420 pixels for this text. It may wrap once, but a third line
    // is not allowed.
    secondary->setMaxLines(2);
    layout->addWidget(secondary);
    layout->addStretch(1);
    return p;
}

QWidget *emptyState(QWidget *window)
{
    QWidget *p = page(window);
    QVBoxLayout *layout = pageLayout(p);
    layout->addWidget(new EmptyState(QStringLiteral("tray"), QStringLiteral("No tasks yet"),
                                     QStringLiteral("Add the first thing you want to get done today."),
                                     QStringLiteral("Add a task")));
    return p;
}

QWidget *checkCircles(QWidget *window)
{
    QWidget *p = page(window);
    QVBoxLayout *layout = pageLayout(p);
    const IosTokens &t = tokens(window);
    auto *line = new QWidget;
    // This local hides the row() helper for the rest of the function.
    auto *row = new QHBoxLayout(line);
    // The three unchecked circles vary the tint and the three checked ones the colour. An empty
    // optional means that no colour of its own is given: {26, false, {}, t.orange} sets only the
    // tint, {26, true, t.green, {}} only the colour.
    const struct {
        int size;
        bool checked;
        std::optional<QColor> colour;
        std::optional<QColor> tint;
    } cases[] = {{24, false, {}, {}}, {26, false, {}, t.orange}, {28, false, {}, t.red},
                 {24, true, {}, {}},  {26, true, t.green, {}},   {28, true, t.purple, {}}};
    for (const auto &c : cases) {
        auto *check = new CheckCircle;
        check->setDiameter(c.size);
        check->setColor(c.colour);
        check->setTint(c.tint);
        check->setValue(c.checked);
        row->addWidget(check);
    }
    row->addStretch();
    layout->addWidget(line);
    layout->addStretch();
    return p;
}

// Two bars under each other: one as constructed, and one with its own label for the save action
// and saving enabled.
QWidget *sheetBar(QWidget *window)
{
    QWidget *p = page(window);
    QVBoxLayout *layout = pageLayout(p, 0);
    auto *empty = new SheetAppBar(QStringLiteral("New task"));
    layout->addWidget(empty);
    auto *ready = new SheetAppBar(QStringLiteral("Edit habit"), QStringLiteral("Add"));
    ready->setSaveEnabled(true);
    layout->addWidget(ready);
    layout->addStretch();
    return p;
}

Navigator *navigatorWithPage(QWidget *window)
{
    auto *navigator = new Navigator(window);
    // Has to come before the root page is built: groupedList() gets the navigator as its window
    // and copies its rectangle at that moment.
    navigator->setGeometry(window->rect());
    navigator->setRootPage(groupedList(navigator));
    return navigator;
}

QWidget *undoBar(QWidget *window)
{
    Navigator *navigator = navigatorWithPage(window);
    // The work behind this deletion is a coroutine that ends at once, so the bar has a real
    // deletion to offer for undo while nothing is deleted.
    auto deletion = Deletion::create([]() -> QCoro::Task<> { co_return; });
    showUndo(*navigator->messages(), QStringLiteral("\"Buy milk and bread on the way home\" deleted"), deletion);
    return navigator;
}

// Returns the swipeable row and not the page, because swipeHalfway() sends its mouse events
// straight to the returned widget, in that widget's coordinates.
QWidget *swipeRow(QWidget *window)
{
    QWidget *p = page(window);
    QVBoxLayout *layout = pageLayout(p, 0);
    layout->setContentsMargins(0, 16, 0, 16);
    auto *list = new GroupedList;
    list->setHeader(QStringLiteral("Files"));
    // The callback yields an empty DeletionPtr. It is there to complete the row; the step only
    // drags and never lets go.
    auto *swipe = new SwipeToDelete(
        QStringLiteral("File deleted"), []() -> QCoro::Task<DeletionPtr> { co_return DeletionPtr(); },
        row(QStringLiteral("doc.text.fill"), tokens(window).blue, QStringLiteral("Receipt.pdf"),
            QStringLiteral("84 KB")));
    list->addRow(swipe);
    list->addRow(
        row(QStringLiteral("folder.fill"), tokens(window).teal, QStringLiteral("Photos"), QStringLiteral("12")));
    layout->addWidget(list);
    layout->addStretch();
    return swipe;
}

// Drags the row to the left and holds it there. No release is sent, so the gesture is still under
// way when the step ends.
void swipeHalfway(ManualUiClock &, QWidget *scene)
{
    // The positions are local to the row, and the global one is derived from them so that both
    // agree. sendEvent() delivers at once, so the event can live on the stack.
    auto send = [scene](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, scene->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(scene, &event);
    };
    const int w = scene->width();
    // The press is 20 pixels from the right edge and the pointer ends at 140, a drag of 120
    // pixels. In a row 420 wide it goes from x = 400 over 360 to 280, all at the same height, so
    // the movement is purely horizontal.
    send(QEvent::MouseButtonPress, QPoint(w - 20, 20), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(w - 60, 20), Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(w - 140, 20), Qt::LeftButton);
}

// Made without a parent; dialog() hands the finished content to the navigator.
QWidget *alertContent(const QString &title, const QString &message)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 22, 24, 14);
    layout->setSpacing(8);
    auto *t = new TextView(title, TextRole::TitleMedium);
    // Set after construction, to replace the size that comes with the text role.
    t->setSize(18);
    layout->addWidget(t);
    layout->addWidget(new TextView(message, TextRole::BodyMedium, Ink::SecondaryLabel));
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(new TextButton(QStringLiteral("Cancel")));
    auto *remove = new TextButton(QStringLiteral("Delete"));
    remove->setInk(Ink::Red);
    actions->addWidget(remove);
    layout->addSpacing(6);
    layout->addLayout(actions);
    return content;
}

QWidget *dialog(QWidget *window)
{
    Navigator *navigator = navigatorWithPage(window);
    // The dialog stays open for the picture, so waiting for its result would keep the builder from
    // returning. detach() takes the task instead, and the result is not used.
    detach(navigator->showDialog(
        alertContent(QStringLiteral("Delete this habit?"),
                     QStringLiteral("Its check-ins go too. You can undo this for a few seconds."))));
    return navigator;
}

// Takes no window, unlike the scene builders: formSheet() passes it on as a function for the
// sheet's content.
QWidget *form()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new SheetAppBar(QStringLiteral("New task"));
    bar->setSaveEnabled(true);
    layout->addWidget(bar);
    auto *fields = new GroupedList;
    auto *field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Title"));
    // The grouped list around it already sets the field apart, so the field's own frame is turned
    // off and its text inset by hand.
    field->setFrame(false);
    field->setMinimumHeight(44);
    field->setTextMargins(12, 0, 12, 0);
    fields->addRow(field);
    fields->addRow(row({}, {}, QStringLiteral("Due"), QStringLiteral("Today, 18:00")));
    fields->addRow(row({}, {}, QStringLiteral("Priority"), QStringLiteral("None")));
    layout->addWidget(fields);
    layout->addStretch();
    return content;
}

// Serves both the 900 and the 420 wide scene with the same options, so what differs between those
// pictures comes from the window's size alone.
QWidget *formSheet(QWidget *window)
{
    Navigator *navigator = navigatorWithPage(window);
    detach(showFormSheet(
        *navigator, [] { return form(); }, FormSheet::Options{520, 700}));
    return navigator;
}

// Used at 380 and at 760 wide, with two tiles and two cards, so the grid is seen with the same
// content at both widths.
QWidget *stats(QWidget *window)
{
    QWidget *p = page(window);
    QVBoxLayout *layout = pageLayout(p);
    auto *grid = new StatGrid(150);
    const IosTokens &t = tokens(window);
    auto *done = new StatTile(QStringLiteral("Done today"), QString(), QStringLiteral("2 left"));
    // The tile is made with an empty value because the number supplies it. The formatter gets a
    // double and rounds it, so a value of 6.6 on the way to 7 reads "7" and no fraction shows.
    done->setNumber(7, [](double v) { return QString::number(qRound(v)); });
    done->setUnit(QStringLiteral("tasks"));
    grid->addCard(done);
    auto *streak = new StatTile(QStringLiteral("Longest streak"), QStringLiteral("12"), QStringLiteral("Reading"));
    streak->setUnit(QStringLiteral("days"));
    streak->setCaptionColor(t.green);
    grid->addCard(streak);
    auto *spent = new StatCard(QStringLiteral("creditcard.fill"), QStringLiteral("Spent"), QStringLiteral("₹12,480"));
    spent->setCaption(QStringLiteral("This month"));
    spent->setColor(t.orange);
    grid->addCard(spent);
    auto *rate = new StatCard(QStringLiteral("checkmark.circle.fill"), QStringLiteral("On time"), QString());
    // The value is given as a fraction of one and goes through pct() for its text, where the tile
    // above rounds to a whole number.
    rate->setNumber(0.86, [](double v) { return pct(v); });
    rate->setColor(t.green);
    grid->addCard(rate);
    layout->addWidget(grid);
    layout->addStretch();
    return p;
}

QWidget *rings(QWidget *window)
{
    QWidget *p = page(window);
    QVBoxLayout *layout = pageLayout(p, 24);
    const IosTokens &t = tokens(window);
    auto *line = new QHBoxLayout;
    // This text is fixed and does not follow the ring. It has to be changed together with the 0.72
    // set below.
    auto *label = new TextView(QStringLiteral("72%"), TextRole::HeadlineSmall);
    label->setMaxLines(1);
    auto *big = new AnimatedRing(108, 13, {t.green, t.teal}, label);
    big->setValue(0.72);
    line->addWidget(big);
    line->addSpacing(24);
    // The edges of the range and two values between them: nothing, a sliver, a third and the full
    // circle. 0.001 of a turn is only 0.36 degrees, which shows how a tiny arc is drawn.
    for (qreal v : {0.0, 0.001, 0.35, 1.0}) {
        auto *small = new AnimatedRing(34, 4, {Look::of(window).accent()});
        small->setValue(v);
        line->addWidget(small);
    }
    line->addStretch();
    layout->addLayout(line);
    layout->addStretch();
    return p;
}

// Returns the tile itself, since leanTopLeft() needs its tilt.
QWidget *tilt(QWidget *window)
{
    QWidget *p = page(window);
    QVBoxLayout *layout = pageLayout(p, 30);
    auto *tile = new StatTile(QStringLiteral("Focus minutes"), QStringLiteral("95"),
                              QStringLiteral("Leaning to the top left"));
    tile->setUnit(QStringLiteral("min"));
    layout->addWidget(tile);
    layout->addStretch();
    return tile;
}

void leanTopLeft(ManualUiClock &clock, QWidget *scene)
{
    // An unchecked cast: it holds because tilt() returns its StatTile. Paired with a builder that
    // returns another type, this step would have undefined behaviour.
    auto *tile = static_cast<StatTile *>(scene);
    // The aim comes before the clock moves, so the 200 ms that follow are spent leaning towards
    // it. The point (0, 0) stands for the top left corner.
    tile->tilt()->aimAt(QPointF(0, 0));
    clock.advance(200);
}

QWidget *reveal(QWidget *window)
{
    QWidget *p = page(window);
    QVBoxLayout *layout = pageLayout(p);
    QList<QWidget *> sections;
    for (int i = 0; i < 4; ++i) {
        auto *list = new GroupedList;
        list->setMargin(QMargins());
        list->addRow(row(QStringLiteral("star"), tokens(window).indigo, QStringLiteral("Section %1").arg(i + 1)));
        sections.append(list);
    }
    // The layout gets the widgets that revealAll() returns, not the sections passed in. They come
    // back as a list and are added in its order.
    for (QWidget *section : revealAll(sections))
        layout->addWidget(section);
    layout->addStretch();
    return p;
}

void revealMidway(ManualUiClock &clock, QWidget *)
{
    // Stops the clock while the entrance is still running.
    clock.advance(250);
}

QWidget *inputs(QWidget *window)
{
    QWidget *p = page(window);
    QVBoxLayout *layout = pageLayout(p, 20);
    auto *idle = new QLineEdit;
    idle->setPlaceholderText(QStringLiteral("Title"));
    layout->addWidget(idle);
    auto *focused = new QLineEdit(QStringLiteral("Call the bank"));
    layout->addWidget(focused);
    auto *error = new QLineEdit(QStringLiteral("12:75"));
    // QLineEdit has no property of this name, so this makes a dynamic one that styling can read.
    // It is set before the field is first shown. The text fits the state: 75 is no valid minute.
    error->setProperty("error", true);
    layout->addWidget(error);
    auto *switches = new QHBoxLayout;
    auto *on = new SwitchButton;
    // This scene has no step that would advance the clock, so the switch is put on directly with
    // setCheckedNow().
    on->setCheckedNow(true);
    switches->addWidget(on);
    switches->addWidget(new SwitchButton);
    auto *check = new QCheckBox(QStringLiteral("Remind me"));
    check->setChecked(true);
    switches->addSpacing(16);
    switches->addWidget(check);
    switches->addStretch();
    layout->addLayout(switches);
    auto *segments = new SegmentedControl(
        {QStringLiteral("Off"), QStringLiteral("Subtle"), QStringLiteral("Balanced"), QStringLiteral("Bold")});
    // Counted from 0, so 3 selects the fourth segment, "Bold".
    segments->setCurrentIndex(3);
    layout->addWidget(segments);
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setValue(60);
    layout->addWidget(slider);
    auto *progress = new QProgressBar;
    // The bar keeps Qt's default range of 0 to 100, so 40 fills two fifths of it.
    progress->setValue(40);
    layout->addWidget(progress);
    layout->addStretch();
    // Comes after the field was added to the page, so that it belongs to this window. Qt remembers
    // the request and gives the focus once the window is active.
    focused->setFocus();
    return p;
}

QWidget *floatingIcon(QWidget *window)
{
    QWidget *p = page(window);
    QVBoxLayout *layout = pageLayout(p, 24);
    auto *line = new QHBoxLayout;
    line->addWidget(new FloatingIcon(84));
    line->addWidget(new FloatingIcon(56));
    line->addStretch();
    layout->addLayout(line);
    layout->addStretch();
    return p;
}

void floatQuarter(ManualUiClock &clock, QWidget *)
{
    // Taken from the icon's own period, so the picture stays at a quarter of the cycle if the
    // period changes.
    clock.advance(FloatingIcon::periodMs / 4);
}

QWidget *pushedPage(QWidget *window)
{
    Navigator *navigator = navigatorWithPage(window);
    // The local name hides the page() helper, so this page is a plain widget without the aurora
    // background. It has no parent until it is pushed.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new SheetAppBar(QStringLiteral("Search"));
    layout->addWidget(bar);
    auto *title = new LargeTitle(QStringLiteral("Search"));
    title->setMargin(QMargins(20, 8, 20, 8));
    layout->addWidget(title);
    layout->addWidget(new EmptyState(QStringLiteral("magnifyingglass"), QStringLiteral("Find anything"),
                                     QStringLiteral("Tasks, notes, habits and files.")));
    // Pushing starts the slide over the root page. The scene's step advances a third of its
    // length, which leaves the new page part of the way in.
    navigator->push(page);
    return navigator;
}

QWidget *messageBar(QWidget *window)
{
    Navigator *navigator = navigatorWithPage(window);
    // Only the text is filled in; the other members keep their defaults.
    BarMessage saved;
    saved.text = QStringLiteral("Backup saved");
    navigator->messages()->show(saved);
    return navigator;
}

// The opening over the app's page, held at one moment of its timeline.
QWidget *openingAt(QWidget *window, qreal value)
{
    // Built first, as a sibling under the same window. The opening is made after it and raised, so
    // it covers the page.
    QWidget *below = groupedList(window);
    auto *opening = new OpeningPainter(window);
    opening->setGeometry(window->rect());
    // Read from the resources built into the program. If the resource is absent, QImage gives a
    // null image and reports no error here.
    opening->setPicture(QImage(QStringLiteral(":/icon_base.png")));
    opening->setAppBelow(true);
    // The moment is set directly as a value, so these scenes need no step and no clock.
    opening->setValue(value);
    opening->raise();
    return below;
}

// The day clock's picture at fixed moments, with what each shows.
class ClockAt : public QWidget {
public:
    ClockAt(qreal hours, qreal end, const QString &caption) : m_hours(hours), m_end(end), m_caption(caption)
    {
        // The clock takes a square of 170 and the caption starts 2 pixels below it: 172 + 24 =
        // 196, the full height. These numbers and those in paintEvent() have to change together.
        setFixedSize(170, 196);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Draws through DayClock's static painter with the stored moment, so the picture depends
        // on no running clock. The look is asked for at each paint, when the widget already has
        // its place in the window.
        DayClock::paint(painter, 170, m_hours, m_end, Look::of(this).ios());
        painter.setFont(Look::of(this).font(TextRole::BodySmall));
        painter.setPen(Look::of(this).ios().secondaryLabel);
        painter.drawText(QRectF(0, 172, 170, 24), Qt::AlignCenter, m_caption);
    }

private:
    // Hours since 6:00, not the time of day.
    qreal m_hours;
    qreal m_end;
    QString m_caption;
};

// Nine moments in three columns. With 170 by 196 cells, gaps of 8 and margins of 12 the grid needs
// 550 by 628 pixels, which fits the scene's 570 by 640.
QWidget *dayClocks(QWidget *window)
{
    QWidget *p = page(window);
    auto *grid = new QGridLayout(p);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(8);
    // Hours since the start (6:00) and the finish's progress.
    const struct {
        // Runs on past 24 for the second day: 6.6 is 12:36, and 29.0 is 11:00 on the next morning.
        qreal hours;
        // From 0, not finishing yet, to 1, finished. The two last moments have the same hours and
        // differ only in this.
        qreal end;
        const char *caption;
    } moments[] = {
        {0.3, 0, "start, springing in"},
        {3.2, 0, "morning"},
        {6.6, 0, "just after noon"},
        {11.6, 0, "sunset"},
        {16.5, 0, "night"},
        {20.2, 0, "before dawn"},
        {29.0, 0, "second day, morning"},
        {40.0, 0.33, "finish, a third in"},
        {40.0, 1, "finished: the icon"},
    };
    int i = 0;
    for (const auto &m : moments) {
        // Fills the grid row by row: for i = 5 the row is 5 / 3 = 1 and the column 5 % 3 = 2, the
        // last cell of the second row.
        grid->addWidget(new ClockAt(m.hours, m.end, QString::fromLatin1(m.caption)), i / 3, i % 3);
        ++i;
    }
    return p;
}

// The live widget, in contrast to the painted moments of dayClocks(). Its picture depends on how
// far the scene's step advances the clock.
QWidget *dayClock(QWidget *window)
{
    QWidget *p = page(window);
    auto *layout = pageLayout(p, 20);
    layout->addWidget(new DayClock(220), 0, Qt::AlignCenter);
    return p;
}

} // namespace

// An entry with {} as its last member has an empty step. Calling an empty std::function throws, so
// it has to be tested before use. The opening scenes wrap openingAt() in lambdas because a builder
// takes only the window, and the lambda fixes the moment. Some builders appear twice with
// different sizes, to show how the same content adapts.
QList<Scene> galleryScenes()
{
    return {
        {QStringLiteral("grouped-list"), 420, 600, groupedList, {}},
        {QStringLiteral("type-and-buttons"), 460, 640, typeAndButtons, {}},
        {QStringLiteral("empty-state"), 400, 400, emptyState, {}},
        {QStringLiteral("check-circle"), 400, 120, checkCircles, {}},
        {QStringLiteral("inputs"), 400, 420, inputs, {}},
        {QStringLiteral("sheet-app-bar"), 420, 140, sheetBar, {}},
        {QStringLiteral("undo-bar"), 420, 600, undoBar, [](ManualUiClock &clock, QWidget *) { clock.advance(1000); }},
        {QStringLiteral("message-bar"), 420, 600, messageBar, {}},
        {QStringLiteral("page-slide"), 420, 600, pushedPage,
         [](ManualUiClock &clock, QWidget *) { clock.advance(Navigator::pageSlideMs / 3); }},
        {QStringLiteral("swipe-to-delete"), 420, 220, swipeRow, swipeHalfway},
        {QStringLiteral("dialog"), 720, 520, dialog, {}},
        {QStringLiteral("form-sheet-wide"), 900, 640, formSheet, {}},
        {QStringLiteral("form-sheet-narrow"), 420, 640, formSheet, {}},
        {QStringLiteral("stat-grid"), 380, 380, stats, {}},
        {QStringLiteral("stat-grid-wide"), 760, 200, stats, {}},
        {QStringLiteral("rings"), 420, 170, rings, {}},
        {QStringLiteral("tilt"), 380, 200, tilt, leanTopLeft},
        {QStringLiteral("reveal"), 380, 340, reveal, revealMidway},
        {QStringLiteral("floating-icon"), 260, 140, floatingIcon, floatQuarter},
        {QStringLiteral("opening-10"), 420, 600, [](QWidget *w) { return openingAt(w, 0.1); }, {}},
        {QStringLiteral("opening-30"), 420, 600, [](QWidget *w) { return openingAt(w, 0.3); }, {}},
        {QStringLiteral("opening-55"), 420, 600, [](QWidget *w) { return openingAt(w, 0.55); }, {}},
        {QStringLiteral("opening-75"), 420, 600, [](QWidget *w) { return openingAt(w, 0.75); }, {}},
        {QStringLiteral("opening-88"), 420, 600, [](QWidget *w) { return openingAt(w, 0.88); }, {}},
        {QStringLiteral("opening-96"), 420, 600, [](QWidget *w) { return openingAt(w, 0.96); }, {}},
        {QStringLiteral("day-clocks"), 570, 640, dayClocks, {}},
        {QStringLiteral("day-clock"), 260, 260, dayClock, [](ManualUiClock &clock, QWidget *) { clock.advance(2100); }},
    };
}

} // namespace zelmo
