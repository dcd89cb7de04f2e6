/*
 * Exercises a navigator that stacks pages, lays dialogs and sheets over them and can put a cover
 * on top. Typically a test shows or pushes a widget, which yields a task, advances the clock past
 * the opening, closes the surface by close(), pop(), dismiss() or Escape, advances past the
 * closing and then has runTask() finish the task. A value given on closing arrives as the result;
 * a dismissal gives an invalid QVariant, or an empty optional from the typed calls. The fixture's
 * root page with its focused field shows whether covered widgets refuse keys and whether the focus
 * returns.
 */
#include "support/look_fixture.h"
#include "support/run_task.h"
#include "widgets/filled_button.h"
#include "widgets/form_sheet.h"
#include "widgets/grouped_list.h"
#include "widgets/list_row.h"
#include "widgets/navigator.h"
#include "widgets/sheet_app_bar.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// A test page with one text field.
struct FieldPage {
    // Members are initialised in the order they are declared, so page has to stand before field,
    // which takes it as parent. The struct does not delete the page.
    QWidget *page = new QWidget;
    QLineEdit *field = new QLineEdit(page);
    FieldPage() { (new QVBoxLayout(page))->addWidget(field); }
};

} // namespace

class NavigatorTest : public LookFixture {
protected:
    NavigatorTest()
    {
        navigator = new Navigator(window.get());
        navigator->resize(800, 600);
        window->resize(800, 600);
        navigator->setRootPage(root.page);
        show();
        // Gives the tests a known focus, to be found again once an overlay or page has gone.
        root.field->setFocus();
    }

    Navigator *navigator;
    FieldPage root;
};

TEST_F(NavigatorTest, ADialogReceivesKeysAndTheCoveredPageDoesNot)
{
    auto *content = new QLineEdit;
    QVariant result = QStringLiteral("pending");
    // The lambda captures nothing and gets its pointers as arguments: a coroutine keeps copies of
    // its parameters, whereas captures stay in the lambda object and would be lost with it.
    auto wait = [](Navigator *navigator, QWidget *content, QVariant *result) -> QCoro::Task<> {
        *result = co_await navigator->showDialog(content);
    };
    QCoro::Task<> task = wait(navigator, content, &result);
    advance(300);
    EXPECT_TRUE(content->hasFocus());
    QTest::keyClicks(content, QStringLiteral("hi"));
    // The keys are sent straight to the covered field, so it is the blocking of keys that is
    // tested and not just where the focus is.
    QTest::keyClicks(root.field, QStringLiteral("no"));
    EXPECT_EQ(content->text(), QStringLiteral("hi"));
    EXPECT_EQ(root.field->text(), QString());
    EXPECT_TRUE(navigator->isCovered(root.field));
    EXPECT_FALSE(navigator->isTopmost(root.page));

    Navigator::close(content, 42);
    advance(300);
    runTask(std::move(task));
    EXPECT_EQ(result.toInt(), 42);
    EXPECT_TRUE(navigator->overlays().isEmpty());
    EXPECT_TRUE(root.field->hasFocus());
    QTest::keyClicks(root.field, QStringLiteral("ok"));
    EXPECT_EQ(root.field->text(), QStringLiteral("ok"));
}

TEST_F(NavigatorTest, EscapeDismissesWithNothing)
{
    auto *content = new QLineEdit;
    // Starts valid, so the invalid result at the end must have been written by the coroutine.
    QVariant result = 1;
    auto wait = [](Navigator *navigator, QWidget *content, QVariant *result) -> QCoro::Task<> {
        *result = co_await navigator->showSheet(content);
    };
    QCoro::Task<> task = wait(navigator, content, &result);
    advance(400);
    QTest::keyClick(content, Qt::Key_Escape);
    advance(400);
    runTask(std::move(task));
    EXPECT_FALSE(result.isValid());
}

TEST_F(NavigatorTest, EscapeClosesTheTopSurfaceAsBackWould)
{
    enum class Surface { Sheet, NarrowForm, WideForm, Dialog, Page };
    for (Surface surface : {Surface::Sheet, Surface::NarrowForm, Surface::WideForm, Surface::Dialog, Surface::Page}) {
        SCOPED_TRACE(int(surface));
        // Forms open as a sheet below 700 pixels and as a dialog from there on, so 420 and 800
        // reach both kinds.
        const int width = surface == Surface::NarrowForm ? 420 : 800;
        window->resize(width, 600);
        navigator->resize(width, 600);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *field = new QLineEdit;
        auto *button = new FilledButton(QStringLiteral("Save"));
        layout->addWidget(field);
        layout->addWidget(button);
        // This lambda uses return and not co_await, so it is no coroutine itself: it ends within
        // this statement and may capture by reference. The task it returns comes from the call it
        // makes.
        QCoro::Task<QVariant> task = [&]() -> QCoro::Task<QVariant> {
            switch (surface) {
            case Surface::Sheet:
                return navigator->showSheet(content);
            case Surface::NarrowForm:
            case Surface::WideForm:
                return showFormSheet(*navigator, [content] { return content; });
            case Surface::Dialog:
                return navigator->showDialog(content);
            case Surface::Page:
                // Breaks out to the return below, which pushes a page; no path leaves the lambda
                // without a task.
                break;
            }
            return navigator->pushForResult(content);
        }();
        advance(400);
        // The test has not set the focus itself; opening a surface must bring it inside.
        ASSERT_TRUE(content->isAncestorOf(QApplication::focusWidget()));
        // From the field and from a button alike.
        QTest::keyClick(field, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Escape);
        advance(400);
        EXPECT_TRUE(navigator->overlays().isEmpty());
        EXPECT_EQ(navigator->pageCount(), 1);
        EXPECT_FALSE(runTask(std::move(task)).isValid());
        EXPECT_TRUE(root.field->hasFocus());
        root.field->setFocus();
    }
    // Escape on the first page goes nowhere.
    QTest::keyClick(root.field, Qt::Key_Escape);
    EXPECT_EQ(navigator->pageCount(), 1);
}

TEST_F(NavigatorTest, TabStaysInsideTheDialog)
{
    auto *content = new QWidget;
    auto *first = new QLineEdit(content);
    auto *second = new QLineEdit(content);
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(first);
    layout->addWidget(second);
    QCoro::Task<QVariant> task = navigator->showDialog(content);
    advance(300);
    EXPECT_TRUE(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    // From the last field Tab wraps to the first instead of going on to the page below.
    QTest::keyClick(second, Qt::Key_Tab);
    EXPECT_TRUE(first->hasFocus());
    navigator->topOverlay()->dismiss();
    advance(300);
    runTask(std::move(task));
}

TEST_F(NavigatorTest, PagesSlideInAndPopWithTheirResult)
{
    FieldPage second;
    QVariant result;
    auto wait = [](Navigator *navigator, QWidget *page, QVariant *result) -> QCoro::Task<> {
        *result = co_await navigator->pushForResult(page);
    };
    QCoro::Task<> task = wait(navigator, second.page, &result);
    EXPECT_EQ(navigator->pageCount(), 2);
    advance(Navigator::pageSlideMs / 2);
    // Mid-slide: the new page is on its way in from the right, the old one
    // moves a third of the way out.
    EXPECT_GT(second.page->x(), 0);
    EXPECT_LT(second.page->x(), 800);
    EXPECT_LT(root.page->x(), 0);
    // Integer division makes the bound -266, so the old page is somewhere from -266 to -1 here.
    EXPECT_GE(root.page->x(), -800 / 3);
    advance(Navigator::pageSlideMs);
    EXPECT_EQ(second.page->x(), 0);
    EXPECT_TRUE(root.page->isHidden());
    EXPECT_TRUE(navigator->isTopmost(second.page));
    QTest::keyClicks(root.field, QStringLiteral("x"));
    EXPECT_EQ(root.field->text(), QString());

    navigator->pop(QStringLiteral("done"));
    advance(Navigator::pageSlideMs + 20);
    runTask(std::move(task));
    EXPECT_EQ(result.toString(), QStringLiteral("done"));
    EXPECT_EQ(navigator->pageCount(), 1);
    EXPECT_FALSE(root.page->isHidden());
    EXPECT_EQ(root.page->x(), 0);
}

TEST_F(NavigatorTest, AtMotionZeroPagesJumpToTheirPlace)
{
    source.setMotionLevel(0);
    FieldPage second;
    navigator->push(second.page);
    // The clock is not advanced after the push: both pages must be in place when it returns.
    EXPECT_EQ(second.page->x(), 0);
    EXPECT_TRUE(root.page->isHidden());
}

TEST_F(NavigatorTest, TheCoverHidesEverythingUntilItIsRemoved)
{
    auto *dialogField = new QLineEdit;
    QCoro::Task<QVariant> task = navigator->showDialog(dialogField);
    advance(300);
    auto *lock = new QLineEdit;
    // The cover goes over the open dialog without closing it, so the dialog's task stays pending
    // until dismiss() further down.
    navigator->setCover(lock);
    EXPECT_TRUE(lock->hasFocus());
    QTest::keyClicks(dialogField, QStringLiteral("a"));
    QTest::keyClicks(lock, QStringLiteral("1234"));
    EXPECT_EQ(dialogField->text(), QString());
    EXPECT_EQ(lock->text(), QStringLiteral("1234"));
    navigator->setCover(nullptr);
    settle();
    // The dialog is back as it was, with the focus.
    EXPECT_TRUE(dialogField->hasFocus());
    QTest::keyClicks(dialogField, QStringLiteral("b"));
    EXPECT_EQ(dialogField->text(), QStringLiteral("b"));
    navigator->topOverlay()->dismiss();
    advance(300);
    runTask(std::move(task));
}

TEST_F(NavigatorTest, FormsOpenAsADialogFrom700PixelsAndAsASheetBelow)
{
    const struct {
        int width;
        bool dialog;
    } cases[] = {{700, true}, {699, false}, {1200, true}, {360, false}};
    for (const auto &c : cases) {
        // The size is set before the form opens, because the width at that time picks the kind of
        // surface.
        window->resize(c.width, 600);
        navigator->resize(c.width, 600);
        auto *form = new QWidget;
        QCoro::Task<QVariant> task = showFormSheet(*navigator, [form] { return form; });
        advance(400);
        Overlay *overlay = navigator->topOverlay();
        ASSERT_TRUE(overlay);
        EXPECT_EQ(qobject_cast<DialogOverlay *>(overlay) != nullptr, c.dialog) << c.width;
        if (c.dialog) {
            // Holds at 1200 as at 700: a form dialog does not grow with the window beyond 520.
            EXPECT_LE(form->width(), 520);
        } else {
            // The sheet may take the full height.
            EXPECT_EQ(form->width(), c.width);
            EXPECT_EQ(form->height(), 600);
        }
        // The width doubles as the result, so a value left from another case would not match.
        Navigator::close(form, c.width);
        advance(400);
        EXPECT_EQ(runTask(std::move(task)).toInt(), c.width);
    }
}

TEST_F(NavigatorTest, FormRowsKeepTheirNaturalHeightInTheSheetAndTheDialog)
{
    for (int width : {420, 900}) {
        window->resize(width, 640);
        navigator->resize(width, 640);
        QList<ListRow *> rows;
        auto build = [&rows] {
            auto *form = new QWidget;
            auto *layout = new QVBoxLayout(form);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(new SheetAppBar(QStringLiteral("New task")));
            auto *fields = new GroupedList;
            auto *title = new QLineEdit;
            title->setMinimumHeight(44);
            fields->addRow(title);
            for (const QString &name : {QStringLiteral("Due"), QStringLiteral("Priority")}) {
                auto *row = new ListRow(name);
                row->setTrailingText(QStringLiteral("None"));
                row->setChevron(true);
                row->setTappable(true);
                fields->addRow(row);
                rows.append(row);
            }
            layout->addWidget(fields);
            // The stretch takes the spare height; without it the layout could spread that height
            // over the rows.
            layout->addStretch();
            return form;
        };
        QCoro::Task<QVariant> task = showFormSheet(*navigator, build);
        advance(400);
        // Two rows also show that the builder ran once: a second run would append two more and
        // give 4.
        ASSERT_EQ(rows.size(), 2);
        for (ListRow *row : std::as_const(rows)) {
            // The natural height is what the row asks for at its present width, by
            // heightForWidth() if it has one and by sizeHint() otherwise, but not less than its
            // minimum height.
            const int natural = std::max(row->minimumHeight(), row->hasHeightForWidth()
                                                                   ? row->heightForWidth(row->width())
                                                                   : row->sizeHint().height());
            EXPECT_EQ(row->height(), natural) << width;
            EXPECT_LT(row->height(), 80) << width;
        }
        navigator->topOverlay()->dismiss();
        advance(400);
        runTask(std::move(task));
    }
}

TEST_F(NavigatorTest, DialogsAndFormDialogsStandOnTheDialogColourInBothLooks)
{
    window->resize(900, 640);
    navigator->resize(900, 640);
    for (bool dark : {false, true}) {
        source.setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        // Lets the change of look finish fading, so the colours compared are the final ones.
        advance(Look::fadeMs);
        for (bool form : {false, true}) {
            // Nothing but empty space goes in, so the card's middle shows its background.
            auto *content = new QWidget;
            (new QVBoxLayout(content))->addSpacing(200);
            QCoro::Task<QVariant> task = form ? showFormSheet(*navigator, [content] { return content; })
                                              : navigator->showDialog(content);
            advance(400);
            auto *dialog = qobject_cast<DialogOverlay *>(navigator->topOverlay());
            ASSERT_TRUE(dialog);
            const QImage shown = window->grab().toImage();
            // The point is in window coordinates and is used as an image pixel, which fits at a
            // device pixel ratio of 1.
            const QPoint middle = dialog->card()->mapTo(window.get(), dialog->card()->rect().center());
            EXPECT_EQ(shown.pixelColor(middle), look.ios().elevated) << dark << form;
            // If the two colours were equal, the check above could not tell a dialog from the
            // grouped background.
            EXPECT_NE(look.ios().elevated, look.ios().groupedBackground);
            dialog->dismiss();
            advance(400);
            runTask(std::move(task));
        }
    }
}

TEST_F(NavigatorTest, APageColouredSheetShowsItsEdgeInTheDarkLook)
{
    source.setThemeMode(ThemeMode::Dark);
    advance(Look::fadeMs);
    auto *content = new QWidget;
    (new QVBoxLayout(content))->addSpacing(200);
    SheetOverlay::Options options;
    options.pageBackground = true;
    QCoro::Task<QVariant> task = navigator->showSheet(content, options);
    advance(400);
    auto *sheet = qobject_cast<SheetOverlay *>(navigator->topOverlay());
    ASSERT_TRUE(sheet);
    const QImage shown = window->grab().toImage();
    // Three samples are taken down the panel's middle: its first row is the edge, two rows above
    // it lies the darkened page, and 20 rows above its last row is plain fill.
    const QRect panel(sheet->panel()->mapTo(window.get(), QPoint(0, 0)), sheet->panel()->size());
    // Its top edge is drawn apart from the black of the page and the scrim.
    EXPECT_NE(shown.pixelColor(panel.center().x(), panel.top()), look.ios().groupedBackground);
    EXPECT_EQ(shown.pixelColor(panel.center().x(), panel.top() - 2), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(panel.center().x(), panel.bottom() - 20), look.ios().groupedBackground);
    sheet->dismiss();
    advance(400);
    runTask(std::move(task));
}

TEST(NavigatorResult, AResultIsTheTypeAskedForOrNone)
{
    EXPECT_EQ(Navigator::resultAs<int>(QVariant(42)), 42);
    EXPECT_EQ(Navigator::resultAs<int>(QVariant(QStringLiteral("7"))), 7) << "what converts is taken";
    EXPECT_EQ(Navigator::resultAs<QString>(QVariant(3)), QStringLiteral("3"));
    EXPECT_EQ(Navigator::resultAs<int>(QVariant(QStringLiteral("soon"))), std::nullopt);
    EXPECT_EQ(Navigator::resultAs<int>(QVariant()), std::nullopt) << "dismissed";
    // An invalid QVariant converts to false by toBool(), so resultAs has to keep no answer apart
    // from a false one.
    EXPECT_EQ(Navigator::resultAs<bool>(QVariant()), std::nullopt);
    EXPECT_EQ(Navigator::resultAs<bool>(QVariant(false)), false);
}

TEST_F(NavigatorTest, TheTypedCallsCompleteWithAValueOrNoneWhenDismissed)
{
    auto pushed = [](Navigator *navigator, QWidget *page, std::optional<int> *result) -> QCoro::Task<> {
        *result = co_await navigator->pushFor<int>(page);
    };
    std::optional<int> popped;
    QCoro::Task<> push = pushed(navigator, new QWidget, &popped);
    advance(400);
    navigator->pop(12);
    advance(400);
    runTask(std::move(push));
    EXPECT_EQ(popped, 12);

    auto sheet = [](Navigator *navigator, QWidget *content, std::optional<QString> *result) -> QCoro::Task<> {
        *result = co_await navigator->showSheetFor<QString>(content);
    };
    // Starts with a value because dismissal gives none: an optional left empty from the start
    // would pass without the coroutine having finished. popped and answer start empty for the same
    // reason, as they end with a value.
    std::optional<QString> chosen = QStringLiteral("pending");
    auto *content = new QLineEdit;
    QCoro::Task<> open = sheet(navigator, content, &chosen);
    advance(400);
    QTest::keyClick(content, Qt::Key_Escape);
    advance(400);
    runTask(std::move(open));
    EXPECT_EQ(chosen, std::nullopt);

    auto dialog = [](Navigator *navigator, QWidget *content, std::optional<bool> *result) -> QCoro::Task<> {
        *result = co_await navigator->showDialogFor<bool>(content);
    };
    std::optional<bool> answer;
    auto *question = new QLineEdit;
    QCoro::Task<> ask = dialog(navigator, question, &answer);
    advance(300);
    Navigator::close(question, true);
    advance(300);
    runTask(std::move(ask));
    // Comparing an optional with true looks at the value it holds, so both an empty answer and
    // false would fail.
    EXPECT_EQ(answer, true);
}

} // namespace zelmo
