// Pictures of the add button over a long page: unfolded at the top, folded
// after scrolling down, and pressed.

#include "gallery.h"
#include "widgets/add_button.h"
#include "widgets/add_button_scope.h"
#include "widgets/grouped_list.h"
#include "widgets/list_row.h"
#include "widgets/navigator.h"
#include "widgets/page.h"
#include "widgets/ui_clock.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace zelmo {

namespace {

// Returns the page and not the navigator around it, because scrollDown() casts the scene to Page.
// The navigator belongs to the window.
QWidget *tasksPage(QWidget *window)
{
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    auto *page = new Page;
    page->setTitle(QStringLiteral("Tasks"));
    static const char *const titles[] = {"Call the plumber", "Pay the electricity bill", "Buy flowers for Asha",
                                         "Book the dentist", "Renew the bus pass",       "Water the plants"};
    for (int group = 0; group < 4; ++group) {
        GroupedList *list = page->addGroup(QStringLiteral("Week %1").arg(group + 1));
        // Starts each week one title further on: week 2 runs from "Pay the electricity bill" round
        // to "Call the plumber". The 24 rows give the page something to scroll.
        for (int i = 0; i < 6; ++i)
            list->addRow(new ListRow(QString::fromLatin1(titles[(i + group) % 6])));
    }
    page->setAddButton(new AddButton(QStringLiteral("Add tasks")));
    new AddButtonScope(page);
    navigator->setRootPage(page);
    return page;
}

void scrollDown(ManualUiClock &clock, QWidget *scene)
{
    clock.advance(1000);
    auto *page = static_cast<Page *>(scene);
    QScrollBar *bar = page->scrollArea()->verticalScrollBar();
    // The scroll bar limits the value to its range, so a page with less than 400 px to scroll
    // would stop at its end.
    bar->setValue(bar->value() + 400);
    // Gives the fold time to run on the manual clock before the picture is taken.
    clock.advance(500);
}

void press(ManualUiClock &clock, QWidget *scene)
{
    clock.advance(1000);
    auto *button = scene->findChild<AddButton *>();
    // Aims at the middle of the button's surface and sends no release, so the button is still held
    // down in the picture.
    QTest::mousePress(button, Qt::LeftButton, {}, button->surface().center().toPoint());
    clock.advance(200);
}

} // namespace

QList<Scene> addButtonScenes()
{
    return {
        {QStringLiteral("add-button-unfolded"), 420, 760, tasksPage, {}},
        {QStringLiteral("add-button-folded"), 420, 760, tasksPage, scrollDown},
        {QStringLiteral("add-button-pressed"), 420, 760, tasksPage, press},
    };
}

} // namespace zelmo
