/*
 * Checks that a cover set on a Navigator keeps the widgets under it out of reach, and that focus,
 * text and enabled states are back once it goes. The fixture installs a page of controls, focuses
 * its field and leaves the cover ready; putCoverUp() then sets it and lets pending events run.
 * Input is mostly sent straight to the covered widgets, so it is not enough that the cover merely
 * lies in front of them. Further tests open menus, dialogs and pages before or during the cover,
 * and ask CoverGuard directly what it covers.
 */
#include "support/look_fixture.h"
#include "support/qt_file_dialogs.h"
#include "support/run_task.h"
#include "widgets/cover_guard.h"
#include "widgets/navigator.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <functional>

namespace zelmo {

namespace {

// A page of controls of every kind that a cover must keep out of reach.
struct CoveredPage {
    // Members are initialised in the order of declaration, so the page must stay first: the
    // controls after it take it as their parent.
    QWidget *page = new QWidget;
    QLineEdit *field = new QLineEdit(page);
    QSpinBox *spin = new QSpinBox(page);
    QPushButton *button = new QPushButton(QStringLiteral("Delete everything"), page);
    QLabel *secret = new QLabel(QStringLiteral("a covered secret"), page);
    // Counts clicks that really reached the button; 0 means that no route got through.
    int presses = 0;

    CoveredPage()
    {
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(field);
        layout->addWidget(spin);
        layout->addWidget(button);
        layout->addWidget(secret);
        field->setAcceptDrops(true);
        // The lambda holds the address of this struct, so the struct must neither move nor go away
        // while the button can still be clicked. With the page as context the connection ends with
        // the page.
        QObject::connect(button, &QPushButton::clicked, page, [this] { ++presses; });
    }
};

// A stand-in for the lock screen: two fields.
struct Cover {
    QWidget *widget = new QWidget;
    // Created before the answer field, which also makes it first in Qt's default tab order; the
    // Tab test relies on that.
    QLineEdit *pin = new QLineEdit(widget);
    QLineEdit *answer = new QLineEdit(widget);

    Cover()
    {
        auto *layout = new QVBoxLayout(widget);
        layout->addWidget(pin);
        layout->addWidget(answer);
        // A plain child widget paints no background of its own, so without this the page would
        // show through between the fields.
        widget->setAutoFillBackground(true);
    }
};

// Walks the tree depth first and adds a node before its children.
void collect(QAccessibleInterface *node, QList<QObject *> &seen, int depth = 0)
{
    // An interface can be null, both at the root and for a child. The depth limit of 40 ends the
    // walk should the tree ever lead back into itself.
    if (!node || depth > 40)
        return;
    seen.append(node->object());
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), seen, depth + 1);
}

// Every object the window's accessibility tree reaches.
QList<QObject *> accessibleTree(QWidget *window)
{
    QList<QObject *> seen;
    collect(QAccessible::queryAccessibleInterface(window), seen);
    return seen;
}

} // namespace

// The covered page and the cover are members, so they are fully built before the constructor body
// hands the page to the navigator.
class CoverGuardTest : public LookFixture {
protected:
    CoverGuardTest()
    {
        navigator = new Navigator(window.get());
        navigator->resize(800, 600);
        window->resize(800, 600);
        navigator->setRootPage(covered.page);
        show();
        // The focus is set last, once the window is shown. Each test thus starts with a known
        // widget that loses the focus to the cover and should get it back.
        covered.field->setFocus();
    }

    // settle() runs the event loop, so tests look at the state after queued focus changes and
    // closings have happened.
    void putCoverUp()
    {
        navigator->setCover(cover.widget);
        settle();
    }

    Navigator *navigator;
    CoveredPage covered;
    Cover cover;
};

// The cover has only two stops, so a Tab from the second and a Backtab from the first both have to
// wrap round inside it.
TEST_F(CoverGuardTest, TabCyclesInsideTheCover)
{
    putCoverUp();
    EXPECT_TRUE(cover.pin->hasFocus());
    QTest::keyClick(cover.pin, Qt::Key_Tab);
    EXPECT_TRUE(cover.answer->hasFocus());
    QTest::keyClick(cover.answer, Qt::Key_Tab);
    EXPECT_TRUE(cover.pin->hasFocus()) << "past the cover's last control, back to its first";
    QTest::keyClick(cover.pin, Qt::Key_Backtab);
    EXPECT_TRUE(cover.answer->hasFocus());
    QTest::keyClicks(cover.answer, QStringLiteral("42"));
    EXPECT_EQ(cover.answer->text(), QStringLiteral("42"));
    EXPECT_FALSE(covered.field->hasFocus());
}

// Sends one kind of input after another and runs the same checks after each. Nothing is reset in
// between, so if something leaks through, the first route named in the failures is the one that
// caused it.
TEST_F(CoverGuardTest, NoKindOfInputReachesACoveredWidget)
{
    // A known text to compare with: a typed, committed or dropped string would change it.
    covered.field->setText(QStringLiteral("kept"));
    int shortcuts = 0;
    // By default a QShortcut works for its whole window. The cover is in the same window, so
    // Ctrl+K pressed in the cover would set this off if nothing held it back.
    auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+K")), covered.page);
    QObject::connect(shortcut, &QShortcut::activated, covered.page, [&shortcuts] { ++shortcuts; });
    putCoverUp();

    const struct {
        const char *route;
        std::function<void(CoveredPage &, Cover &)> send;
    } routes[] = {
        {"keys", [](CoveredPage &p, Cover &) { QTest::keyClicks(p.field, QStringLiteral("x")); }},
        {"wheel",
         [](CoveredPage &p, Cover &) {
             // An angle delta of 120 is one wheel notch, which would step the spin box away from
             // 0.
             QWheelEvent wheel(QPointF(5, 5), p.spin->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(p.spin, &wheel);
         }},
        {"input method",
         [](CoveredPage &p, Cover &) {
             // Input methods deliver finished text in this event and not as key presses, so
             // stopping keys alone would not stop it.
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("x"));
             QApplication::sendEvent(p.field, &commit);
         }},
        {"drop",
         [](CoveredPage &p, Cover &) {
             QMimeData data;
             data.setText(QStringLiteral("dropped"));
             const QPoint at = p.field->rect().center();
             // A drop follows a drag enter, so both are sent in that order to give the field the
             // chance to accept.
             QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(p.field, &enter);
             QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(p.field, &drop);
         }},
        {"mouse", [](CoveredPage &p, Cover &) { QTest::mouseClick(p.button, Qt::LeftButton); }},
        {"context menu",
         [](CoveredPage &p, Cover &) {
             QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), p.field->mapToGlobal(QPoint(5, 5)));
             QApplication::sendEvent(p.field, &menu);
         }},
        {"shortcut", [](CoveredPage &, Cover &c) { QTest::keyClick(c.pin, Qt::Key_K, Qt::ControlModifier); }},
    };
    for (const auto &route : routes) {
        route.send(covered, cover);
        settle();
        EXPECT_EQ(covered.field->text(), QStringLiteral("kept")) << route.route;
        EXPECT_EQ(covered.spin->value(), 0) << route.route;
        EXPECT_EQ(covered.presses, 0) << route.route;
        EXPECT_EQ(shortcuts, 0) << route.route;
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << route.route;
        // Keeping the input out is not enough; the focus must not have moved to the covered widget
        // either.
        EXPECT_TRUE(cover.pin->hasFocus()) << route.route;
    }
}

TEST_F(CoverGuardTest, TheMenuKeyOnTheFieldThatHadTheFocusOpensNoMenu)
{
    covered.field->setText(QStringLiteral("covered text"));
    // With the text selected, a copy that worked would replace "before" on the clipboard by
    // "covered text".
    covered.field->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    putCoverUp();
    EXPECT_FALSE(covered.field->hasFocus());

    // The menu key can arrive as a key press and as a context menu event with the keyboard as its
    // reason, so both are sent.
    QTest::keyClick(covered.field, Qt::Key_Menu);
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, covered.field->rect().center(),
                           covered.field->mapToGlobal(covered.field->rect().center()));
    QApplication::sendEvent(covered.field, &menu);
    settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Copy from the field's own keys does nothing either.
    QTest::keyClick(covered.field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(CoverGuardTest, AMenuOpenWhenTheCoverComesClosesAndCannotAct)
{
    covered.field->setText(QStringLiteral("kept"));
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    // The guarded pointer lets the test tell a menu that was closed from one that was deleted.
    QPointer<QMenu> menu = new QMenu(covered.field);
    // A paste that went through would add "pasted" to the field, which the last check would
    // notice.
    QAction *paste = menu->addAction(QStringLiteral("Paste"), covered.field, &QLineEdit::paste);
    menu->popup(covered.field->mapToGlobal(QPoint(0, covered.field->height())));
    settle();
    QToolTip::showText(covered.field->mapToGlobal(QPoint(4, 4)), QStringLiteral("a tip"), covered.field);
    // Menu and tooltip must really be up before the cover comes; otherwise the checks after it
    // would pass without proving anything.
    ASSERT_EQ(QApplication::activePopupWidget(), menu.data());
    ASSERT_TRUE(QToolTip::isVisible());

    putCoverUp();
    // The menu must still exist here, since the lines below go on to use it.
    ASSERT_FALSE(menu.isNull());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_TRUE(cover.pin->hasFocus());

    // A click or a key that still reaches the closed menu does not act.
    const QPoint at = menu->actionGeometry(paste).center();
    // The move comes before the click and the key so that the menu can make the action its current
    // one, which is what Return would trigger.
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
    QTest::keyClick(menu, Qt::Key_Return);
    settle();
    EXPECT_EQ(covered.field->text(), QStringLiteral("kept"));
}

// Tries both ways of opening a menu under the cover: exec(), which waits for the menu to end, and
// popup(), which returns at once.
TEST_F(CoverGuardTest, AMenuACoveredFieldOpensMeanwhileClosesAtOnce)
{
    putCoverUp();
    auto *menu = new QMenu(covered.field);
    menu->addAction(QStringLiteral("Paste"), covered.field, &QLineEdit::paste);
    const QPoint at = covered.field->mapToGlobal(QPoint(0, 0));
    bool returned = false;
    QAction *chosen = nullptr;
    // Only a safety net, so that a menu left open cannot hang the test.
    QTimer::singleShot(2000, menu, &QMenu::close);
    // exec() runs its own event loop and blocks its caller, so it is started from a timer and runs
    // inside settle(). The captured locals live on because this function is still waiting there.
    QTimer::singleShot(0, menu, [menu, at, &returned, &chosen] {
        chosen = menu->exec(at);
        returned = true;
    });
    settle();
    EXPECT_TRUE(returned) << "exec() ends with the menu";
    // A null result means that the menu ended without an action being picked.
    EXPECT_EQ(chosen, nullptr);
    menu->popup(at);
    settle();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The offscreen platform leaves the closed menu the active window: the
    // window's own focus is what comes back with it.
    EXPECT_EQ(window->focusWidget(), cover.pin);
}

TEST_F(CoverGuardTest, ACoveredButtonIsOutOfReachOfAccessibility)
{
    // The interface is fetched while the button is still in reach and kept, as a screen reader
    // might keep it. Leaving the tree is therefore not enough: the held interface must refuse the
    // press too.
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(covered.button);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->actionInterface(), nullptr);
    // Shows that the walk finds the button without a cover, so that its absence later means
    // something.
    ASSERT_TRUE(accessibleTree(window.get()).contains(covered.button));
    putCoverUp();

    const QList<QObject *> tree = accessibleTree(window.get());
    EXPECT_TRUE(tree.contains(cover.pin));
    // The casts give the list one element type, which the loop needs to deduce it from different
    // widget classes.
    for (QObject *hidden : {static_cast<QObject *>(covered.button), static_cast<QObject *>(covered.secret),
                            static_cast<QObject *>(covered.field), static_cast<QObject *>(covered.page)})
        EXPECT_FALSE(tree.contains(hidden)) << hidden->metaObject()->className();
    EXPECT_TRUE(button->state().disabled);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // A press through accessibility is an animated click of 100 ms.
    QTest::qWait(200);
    EXPECT_EQ(covered.presses, 0);

    navigator->setCover(nullptr);
    settle();
    EXPECT_TRUE(accessibleTree(window.get()).contains(covered.button));
    // The same interface as before is used, so it must come back to life and not merely be
    // replaced by a new one.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(200);
    EXPECT_EQ(covered.presses, 1) << "the button works again once the cover is gone";
}

TEST_F(CoverGuardTest, APagePushedUnderTheCoverLeavesTheFocusInTheCover)
{
    putCoverUp();
    auto *page = new QWidget;
    auto *field = new QLineEdit(page);
    (new QVBoxLayout(page))->addWidget(field);
    navigator->push(page);
    // 20 ms more than the slide takes, so the page has arrived before the focus is checked.
    advance(Navigator::pageSlideMs + 20);
    EXPECT_TRUE(cover.pin->hasFocus());
    // The field came after the cover went up, so it shows that widgets added later are held back
    // as well.
    QTest::keyClicks(field, QStringLiteral("x"));
    QTest::keyClicks(cover.pin, QStringLiteral("12"));
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(cover.pin->text(), QStringLiteral("12"));

    // Once the cover goes, the page that came meanwhile has the focus.
    navigator->setCover(nullptr);
    settle();
    // The focus goes to the page now on top and not to the field that had it before the cover,
    // which is on the page beneath.
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("ok"));
    EXPECT_EQ(field->text(), QStringLiteral("ok"));
}

TEST_F(CoverGuardTest, DialogsAndPopsUnderTheCoverLeaveTheFocusInTheCover)
{
    putCoverUp();
    auto *page = new QWidget;
    (new QVBoxLayout(page))->addWidget(new QLineEdit);
    navigator->push(page);
    advance(Navigator::pageSlideMs + 20);
    auto *dialogField = new QLineEdit;
    // The task ends only when the dialog closes, so it is kept here and finished further down.
    QCoro::Task<QVariant> dialog = navigator->showDialog(dialogField);
    advance(300);
    EXPECT_TRUE(cover.pin->hasFocus()) << "a dialog opened";
    // The content of a dialog opened under the cover is disabled like the page.
    EXPECT_FALSE(dialogField->isEnabled());
    // The second argument becomes the result of the dialog's task, which the test reads back as 1.
    Navigator::close(dialogField, 1);
    advance(300);
    EXPECT_EQ(runTask(std::move(dialog)).toInt(), 1);
    EXPECT_TRUE(cover.pin->hasFocus()) << "a dialog closed";
    navigator->pop();
    advance(Navigator::pageSlideMs + 20);
    EXPECT_TRUE(cover.pin->hasFocus()) << "a page popped";

    navigator->setCover(nullptr);
    settle();
    // The pushed page and the dialog have both come and gone, so the field that was focused first
    // is once more the right target.
    EXPECT_TRUE(covered.field->hasFocus()) << "where it was before the cover";
}

TEST_F(CoverGuardTest, TheCoverGoesWithEverythingAsItWas)
{
    // A scrolled list and a switched-off control on the page, a dialog above
    // it with text typed and the focus.
    auto *scroll = new QScrollArea(covered.page);
    auto *tall = new QWidget;
    // Much taller than the 200 px view, so the scroll bar has room for the value 700.
    tall->setMinimumSize(200, 3000);
    scroll->setWidget(tall);
    scroll->setFixedHeight(200);
    covered.page->layout()->addWidget(scroll);
    // Switched off before the cover comes, to tell a control's own state from the disabling that
    // the cover brings.
    covered.spin->setEnabled(false);
    // The layout must run first: the scroll bar limits a value to its range, and that range
    // depends on the laid-out size.
    settle();
    scroll->verticalScrollBar()->setValue(700);
    covered.field->setText(QStringLiteral("page text"));
    auto *dialogField = new QLineEdit;
    QCoro::Task<QVariant> dialog = navigator->showDialog(dialogField);
    advance(300);
    QTest::keyClicks(dialogField, QStringLiteral("typed"));
    // Position 2 in a text of five characters is neither end, so a cursor that was reset on the
    // way would be noticed.
    dialogField->setCursorPosition(2);
    ASSERT_TRUE(dialogField->hasFocus());

    putCoverUp();
    // The dialog on top is disabled along with the page under it.
    EXPECT_FALSE(navigator->topOverlay()->isEnabled());
    navigator->setCover(nullptr);
    settle();

    EXPECT_TRUE(dialogField->hasFocus());
    EXPECT_EQ(dialogField->text(), QStringLiteral("typed"));
    EXPECT_EQ(dialogField->cursorPosition(), 2);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 700);
    EXPECT_EQ(covered.field->text(), QStringLiteral("page text"));
    EXPECT_TRUE(covered.page->isEnabled());
    EXPECT_TRUE(navigator->topOverlay()->isEnabled());
    EXPECT_FALSE(covered.spin->isEnabled()) << "what was off stays off";
    // Dismissing ends the dialog, and with it the task that runTask() waits for below.
    navigator->topOverlay()->dismiss();
    advance(300);
    runTask(std::move(dialog));
}

TEST_F(CoverGuardTest, ATakenCoverStaysOnTopWhileWhatItHidTakesInputAgain)
{
    covered.field->setText(QStringLiteral("kept"));
    putCoverUp();
    // takeCover() gives the widget back instead of deleting it. The navigator has no cover from
    // then on, although the widget is still among its children.
    QPointer<QWidget> taken = navigator->takeCover();
    ASSERT_EQ(taken.data(), cover.widget);
    EXPECT_EQ(navigator->cover(), nullptr);
    // There is no settle() before this check: the focus has to be back by the time takeCover()
    // returns.
    EXPECT_TRUE(covered.field->hasFocus());
    QTest::keyClicks(covered.field, QStringLiteral("!"));
    EXPECT_EQ(covered.field->text(), QStringLiteral("kept!"));
    // It fades out above everything, taking nothing.
    const QObjectList stack = navigator->children();
    EXPECT_GT(stack.indexOf(taken), stack.indexOf(covered.page));
    EXPECT_FALSE(taken->isEnabled());
    // Clicks on the fading widget pass through to what lies below it.
    EXPECT_TRUE(taken->testAttribute(Qt::WA_TransparentForMouseEvents));
    QTest::keyClicks(cover.pin, QStringLiteral("1"));
    // The old cover is disabled, so keys sent straight to its field must leave it empty.
    EXPECT_EQ(cover.pin->text(), QString());

    // A new cover goes over it.
    Cover again;
    navigator->setCover(again.widget);
    settle();
    EXPECT_TRUE(again.pin->hasFocus());
    EXPECT_GT(navigator->children().indexOf(again.widget), navigator->children().indexOf(taken));
    // Removing the old cover while the new one is up must not upset the return of the focus
    // afterwards.
    delete taken.data();
    navigator->setCover(nullptr);
    settle();
    EXPECT_TRUE(covered.field->hasFocus());
}

TEST_F(CoverGuardTest, EveryNavigatorHasAGuardThatFollowsItsCover)
{
    CoverGuard *guard = CoverGuard::of(navigator);
    ASSERT_NE(guard, nullptr);
    EXPECT_FALSE(guard->covers(covered.field));
    putCoverUp();
    EXPECT_EQ(guard->cover(), cover.widget);
    // The guard remembers which widget had the focus when the cover came; this is the one to give
    // it back to.
    EXPECT_EQ(guard->focusBefore(), covered.field);
    EXPECT_TRUE(guard->covers(covered.field));
    EXPECT_FALSE(guard->covers(cover.pin));
    navigator->setCover(nullptr);
    // Checked without settle(): covers() must answer from the current cover as soon as it is
    // removed.
    EXPECT_FALSE(guard->covers(covered.field));
}

TEST_F(CoverGuardTest, WindowsOpenedFromTheWindowCloseWhenTheCoverComesAndWhileItIsUp)
{
    QtFileDialogs qtDialogs;
    QList<int> results;
    // Opens a dialog and records how it finished. It settles before returning, and the dialog
    // deletes itself on closing, so under a cover the returned pointer may already be null.
    auto open = [this, &results] {
        QPointer<QFileDialog> dialog = new QFileDialog(window.get(), QStringLiteral("Add files"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(dialog, &QDialog::finished, dialog, [&results](int result) { results << result; });
        dialog->open();
        settle();
        return dialog;
    };
    QPointer<QFileDialog> dialog = open();
    ASSERT_TRUE(dialog->isVisible());
    QtFileDialogs::type(dialog, QStringLiteral("half typed"));
    // The question its context menu's Delete asks, over the dialog.
    QPointer<QMessageBox> question = new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete"),
                                                     QStringLiteral("Delete it?"), QMessageBox::Yes | QMessageBox::No,
                                                     dialog);
    question->open();
    settle();
    ASSERT_TRUE(question->isVisible());

    putCoverUp();
    // Deletion may or may not have happened yet, so a dialog that is gone and one that is merely
    // hidden both count as closed.
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    EXPECT_TRUE(question.isNull() || !question->isVisible());
    // Exactly one result, and it is Rejected: whoever waits for the dialog sees an ordinary
    // cancel. The question is not connected and adds nothing.
    EXPECT_EQ(results, QList<int>{QDialog::Rejected});
    EXPECT_EQ(window->focusWidget(), cover.pin);

    // One opened meanwhile (a dialog asked for just before the lock) goes
    // on the next turn and takes no keys before.
    results.clear();
    dialog = open();
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    EXPECT_EQ(results, QList<int>{QDialog::Rejected});
    EXPECT_EQ(QtFileDialogs::visible(), nullptr);

    navigator->setCover(nullptr);
    settle();
    results.clear();
    dialog = open();
    EXPECT_TRUE(dialog->isVisible()) << "once the cover is gone, dialogs stay";
    dialog->reject();
    EXPECT_EQ(results, QList<int>{QDialog::Rejected});
}

// What decides is the chain of parents, even across separate top-level windows: one that hangs
// from the window is covered, one that hangs from the cover is not, and one without a parent is
// left alone.
TEST_F(CoverGuardTest, AWindowOfTheWindowIsCoveredAndOneOfTheCoverIsNot)
{
    CoverGuard *guard = CoverGuard::of(navigator);
    // These windows live on the stack and go at the end of the test, before the fixture's widgets
    // that are their parents.
    QWidget ownWindow(window.get(), Qt::Window);
    QWidget coverWindow(cover.pin, Qt::Window);
    QWidget stranger(nullptr, Qt::Window);
    putCoverUp();
    EXPECT_TRUE(guard->covers(&ownWindow));
    // hides() is static and needs no guard at hand; it must agree with covers() for each of these
    // widgets.
    EXPECT_TRUE(CoverGuard::hides(&ownWindow));
    EXPECT_TRUE(CoverGuard::hides(covered.field));
    EXPECT_FALSE(guard->covers(&coverWindow));
    EXPECT_FALSE(CoverGuard::hides(&coverWindow));
    EXPECT_FALSE(guard->covers(&stranger));
    EXPECT_FALSE(CoverGuard::hides(&stranger));
    navigator->setCover(nullptr);
    EXPECT_FALSE(CoverGuard::hides(covered.field));
    EXPECT_FALSE(CoverGuard::hides(&ownWindow));
}

} // namespace zelmo
