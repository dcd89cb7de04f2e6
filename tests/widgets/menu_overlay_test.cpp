/*
 * Drops a menu from a button by keyboard and checks where the card lands, how the keys move the
 * focus and what the caller gets back. A key on the button emits its click, whose handler starts a
 * coroutine that awaits MenuOverlay::dropFrom; when the menu closes, the coroutine writes the
 * outcome into the fixture's result. open() has to run before a test looks at menu or buttons,
 * since it fills both anew.
 */
#include "support/look_fixture.h"
#include "support/run_task.h"
#include "widgets/menu_overlay.h"
#include "widgets/more_button.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"

#include <QVBoxLayout>

#include <optional>

namespace zelmo {

namespace {

// Three actions that close the menu with their number.
QWidget *actions(QList<TextButton *> *buttons)
{
    auto *menu = new QWidget;
    auto *column = new QVBoxLayout(menu);
    column->setContentsMargins(16, 8, 16, 8);
    for (int i = 0; i < 3; ++i) {
        auto *button = new TextButton(QStringLiteral("Action %1").arg(i), menu);
        button->setFocusPolicy(Qt::StrongFocus);
        column->addWidget(button, 0, Qt::AlignLeft);
        // The number is captured by value because i is gone once the loop ends. With menu as the
        // context object, the connection ends when the menu is destroyed.
        QObject::connect(button, &TextButton::clicked, menu, [menu, i] { Navigator::close(menu, i); });
        buttons->append(button);
    }
    return menu;
}

} // namespace

class MenuOverlayTest : public LookFixture {
protected:
    MenuOverlayTest()
    {
        window->resize(800, 600);
        navigator = new Navigator(window.get());
        navigator->resize(800, 600);
        auto *page = new QWidget;
        more = new MoreButton(22, page);
        navigator->setRootPage(page);
        show();
        QApplication::setActiveWindow(window.get());
    }

    // Opens the menu from the button at a place of the window, by keyboard.
    void open(QPoint at, Qt::Key key)
    {
        more->move(at);
        more->setFocus(Qt::TabFocusReason);
        // open() can run twice in a test. Without the single shot the handler of the first call
        // would answer the second click too and start another menu.
        QObject::connect(
            more, &MoreButton::clicked, more,
            [this] {
                buttons.clear();
                task.emplace(wait(more, actions(&buttons), &result));
            },
            Qt::SingleShotConnection);
        QTest::keyClick(more, key);
        advance(400);
        // Null when nothing is open or the top overlay is of another kind, which is why the tests
        // assert on menu first.
        menu = qobject_cast<MenuOverlay *>(navigator->topOverlay());
    }

    static QCoro::Task<> wait(QWidget *from, QWidget *content, QVariant *result)
    {
        *result = co_await MenuOverlay::dropFrom(from, content);
    }

    Navigator *navigator;
    MoreButton *more;
    QList<TextButton *> buttons;
    MenuOverlay *menu = nullptr;
    // A valid value to begin with, so an invalid one later shows that the menu closed with
    // nothing.
    QVariant result = QStringLiteral("pending");
    std::optional<QCoro::Task<>> task;
};

// The menu hangs under its button, its end at the button's end, or above it
// near the window's foot; either way it stays inside the window.
TEST_F(MenuOverlayTest, ItDropsFromItsButtonAndRisesNearTheFoot)
{
    const struct {
        const char *name;
        QPoint at;
        Qt::Key key;
        bool below;
    } cases[] = {
        {"top right, by Enter", QPoint(740, 10), Qt::Key_Return, true},
        {"foot left, by Space", QPoint(10, 540), Qt::Key_Space, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(c.at, c.key);
        ASSERT_NE(menu, nullptr);
        const QRect button(more->mapTo(window.get(), QPoint()), more->size());
        const QRect card(menu->card()->mapTo(window.get(), QPoint()), menu->card()->size());
        if (c.below) {
            // QRect::bottom() is the last row inside, top plus height less 1, so 1 is added to
            // reach the row below: a button 40 high at y 10 would have its bottom at 49, and the
            // gap would start at 50.
            EXPECT_EQ(card.top(), button.bottom() + 1 + MenuOverlay::gap);
            EXPECT_EQ(card.right(), button.right());
        } else {
            EXPECT_EQ(card.bottom() + 1 + MenuOverlay::gap, button.top());
        }
        EXPECT_TRUE(QRect(0, 0, 800, 600).contains(card));
        Navigator::close(menu->content());
        advance(400);
    }
}

// Arrows walk the actions, Enter takes one, and Escape closes the menu with
// the focus back on its button.
TEST_F(MenuOverlayTest, ArrowsMoveEnterChoosesAndEscapeGivesTheFocusBack)
{
    open(QPoint(740, 10), Qt::Key_Return);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(QApplication::focusWidget(), buttons[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), buttons[1]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), buttons[2]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), buttons[1]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    advance(400);
    EXPECT_EQ(navigator->topOverlay(), nullptr);
    EXPECT_FALSE(result.isValid());
    EXPECT_EQ(QApplication::focusWidget(), more);

    open(QPoint(740, 10), Qt::Key_Space);
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    advance(400);
    // Down goes from action 0 to action 1, and Enter closes the menu with that number.
    EXPECT_EQ(result, QVariant(1));
    EXPECT_EQ(QApplication::focusWidget(), more);
}

} // namespace zelmo
