// Pictures of the keyboard's focus on a button, a field and a row, and of a
// tool tip over a control.

#include "gallery.h"
#include "widgets/filled_button.h"
#include "widgets/grouped_list.h"
#include "widgets/icon_button.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/outlined_button.h"
#include "widgets/switch_button.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// A small form: a field, a grouped list with a row and a switch, and the
// buttons under it.
QWidget *controls(QWidget *window)
{
    auto *page = new QWidget(window);
    page->setGeometry(window->rect());
    page->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 20, 16, 16);
    layout->setSpacing(14);
    auto *field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Title"));
    field->setObjectName(QStringLiteral("field"));
    layout->addWidget(field);
    auto *list = new GroupedList;
    list->setHeader(QStringLiteral("When"));
    auto *due = new ListRow(QStringLiteral("Due"));
    due->setTrailingText(QStringLiteral("Today, 18:00"));
    due->setChevron(true);
    due->setTappable(true);
    due->setObjectName(QStringLiteral("row"));
    list->addRow(due);
    auto *remind = new ListRow(QStringLiteral("Remind me"));
    remind->setTrailing(new SwitchButton);
    list->addRow(remind);
    layout->addWidget(list);
    auto *buttons = new QHBoxLayout;
    auto *save = new FilledButton(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("button"));
    buttons->addWidget(save);
    buttons->addWidget(new OutlinedButton(QStringLiteral("Later")));
    auto *search = new IconButton(QStringLiteral("magnifyingglass"), QStringLiteral("Search"));
    search->setToolTip(QStringLiteral("Search everything"));
    search->setObjectName(QStringLiteral("search"));
    buttons->addWidget(search);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    return page;
}

// Tab from the top until the named control has the focus, as a keyboard
// user would get there.
void tabTo(QWidget *scene, const QString &name)
{
    // The picture's window is never shown on a screen: it is made active
    // by hand, or nothing could take the focus.
    QApplication::setActiveWindow(scene->window());
    auto *target = scene->findChild<QWidget *>(name);
    auto *first = scene->findChild<QLineEdit *>();
    first->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(first, Qt::Key_Tab);
    for (int i = 0; i < 12 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    if (target == first) {
        QTest::keyClicks(target, QStringLiteral("Buy bread"));
        QTest::keyClick(target, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(target, Qt::Key_Left, Qt::ShiftModifier);
    }
}

void showTip(ManualUiClock &clock, QWidget *scene)
{
    auto *search = scene->findChild<QWidget *>(QStringLiteral("search"));
    QToolTip::showText(search->mapToGlobal(QPoint(search->width() / 2, search->height() + 4)), search->toolTip(),
                       search);
    clock.advance(500);
}

} // namespace

QList<Scene> focusScenes()
{
    return {
        {QStringLiteral("focus-button"), 420, 360, controls,
         [](ManualUiClock &clock, QWidget *scene) {
             tabTo(scene, QStringLiteral("button"));
             clock.advance(500);
         }},
        {QStringLiteral("focus-field"), 420, 360, controls,
         [](ManualUiClock &clock, QWidget *scene) {
             tabTo(scene, QStringLiteral("field"));
             // Within the caret's first half blink.
             clock.advance(200);
         }},
        {QStringLiteral("focus-row"), 420, 360, controls,
         [](ManualUiClock &clock, QWidget *scene) {
             tabTo(scene, QStringLiteral("row"));
             clock.advance(500);
         }},
        {QStringLiteral("tooltip"), 420, 360, controls, showTip},
    };
}

} // namespace zelmo
