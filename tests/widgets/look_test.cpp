/*
 * Tests how a look joins the app's settings with the platform's preferences, and how widgets find
 * it and follow its changes. A test changes one of the two sources, moves the clock by hand past
 * the fade and reads colours, fonts or motion from the look or a widget. Look::of gives the look
 * attached to the tree a widget is in, or a shared default outside any. Several tests move, delete
 * and remeasure widgets to show that no answer outlives the state it came from.
 */
#include "support/look_fixture.h"
#include "widgets/ios_context.h"
#include "widgets/text_view.h"

#include <QMenu>
#include <QSignalSpy>
#include <QToolTip>

#include <functional>
#include <optional>

namespace zelmo {

class LookTest : public LookFixture {};

TEST_F(LookTest, TheThemeSettingOverridesThePlatformsBrightness)
{
    // Only System lets the platform's value through, so it is tried with both. Light and Dark are
    // each tried against a platform that says the opposite.
    const struct {
        ThemeMode mode;
        bool platformDark;
        bool dark;
    } cases[] = {{ThemeMode::System, false, false},
                 {ThemeMode::System, true, true},
                 {ThemeMode::Light, true, false},
                 {ThemeMode::Dark, false, true}};
    for (const auto &c : cases) {
        source.setThemeMode(c.mode);
        platform.setDarkMode(c.platformDark);
        EXPECT_EQ(look.isDark(), c.dark);
        // isDark() changes at once, but the colours take this long to arrive, so they are read
        // only afterwards.
        advance(Look::fadeMs);
        EXPECT_EQ(IosContext::ios(window.get()), IosTokens::forDark(c.dark));
        EXPECT_EQ(window->palette().color(QPalette::Window), IosTokens::forDark(c.dark).groupedBackground);
    }
}

TEST_F(LookTest, ReducedMotionForcesLevelZeroWhateverTheSetting)
{
    source.setMotionLevel(3);
    EXPECT_EQ(look.motion().level(), 3);
    platform.setReducesMotion(true);
    EXPECT_EQ(look.motion().level(), 0);
    // At level zero a duration shrinks to nothing, here from 800 ms.
    EXPECT_EQ(look.motion().ms(800), 0);
    // The platform only covers the setting: once it lets go, the level that was set counts again.
    platform.setReducesMotion(false);
    source.setMotionLevel(1);
    EXPECT_EQ(look.motion().level(), 1);
}

TEST_F(LookTest, BoldTextFollowsThePlatformUnlessTheSettingSaysOtherwise)
{
    platform.setBoldText(true);
    EXPECT_TRUE(look.boldText());
    // False is a choice of its own and beats the platform, while nullopt means that no choice was
    // made and the platform decides.
    source.setBoldText(false);
    EXPECT_FALSE(look.boldText());
    source.setBoldText(std::nullopt);
    EXPECT_TRUE(look.boldText());
    EXPECT_EQ(look.font(TextRole::BodyLarge).weight(), QFont::Bold);
}

TEST_F(LookTest, ChangesReachTheControlsAndTheTextScale)
{
    auto *text = new TextView(QStringLiteral("Hello"), TextRole::BodyLarge, Ink::Accent, window.get());
    show();
    QSignalSpy changed(&look, &Look::changed);
    const int before = text->sizeHint().height();
    platform.setTextScale(1.5);
    // One change of the platform is told once, not once for each thing it affects.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(text->effectiveFont().pixelSize(), 26);
    EXPECT_GT(text->sizeHint().height(), before);
    // The dark primary is the accent's dark variant.
    source.setAccentIndex(1);
    source.setThemeMode(ThemeMode::Dark);
    advance(Look::fadeMs);
    // rgba() gives alpha first, so the leading FF means fully opaque.
    EXPECT_EQ(text->effectiveColor().rgba(), 0xFF40C8E0u);
    // A change that changes nothing tells nobody.
    const qsizetype count = changed.size();
    source.setThemeMode(ThemeMode::Dark);
    EXPECT_EQ(changed.size(), count);
}

TEST_F(LookTest, AWidgetOutsideAnyWindowGetsTheDefaultLook)
{
    QWidget loose;
    EXPECT_FALSE(Look::of(&loose).isDark());
    EXPECT_EQ(Look::of(&loose).motion().level(), 3);
    // Compared by address: the widget must get the fixture's look itself, not one that merely has
    // equal values.
    EXPECT_EQ(&Look::of(window.get()), &look);
}

// A second window with a look of its own, at another text scale.
struct OtherWindow {
    // Members are destroyed in reverse order, so the window goes first, then the look, and only
    // then the platform and clock that the look points to.
    FakePlatformPrefs platform;
    ManualUiClock clock;
    Look look{Look::Parts{nullptr, &platform, &clock}};
    QWidget window;

    OtherWindow()
    {
        platform.setTextScale(2.0);
        look.attach(&window);
    }
};

TEST_F(LookTest, AWidgetFindsTheLookOfTheTreeItIsInAfterEveryMoveOfAnAncestor)
{
    OtherWindow other;
    QWidget loose;
    // The default look, remembered by address to recognise it whenever the tree hangs in no
    // window.
    const Look *fallback = &Look::of(&loose);
    auto *box = new QWidget(&loose);
    // There is one more widget between the box and the leaf, so the look has to be found over
    // several steps of parents.
    auto *leaf = new QWidget(new QWidget(box));
    EXPECT_EQ(&Look::of(leaf), fallback);
    // Only the box moves: the leaf hears nothing of it.
    const struct {
        QWidget *parent;
        const Look *expected;
    } moves[] = {{window.get(), &look}, {&other.window, &other.look}, {&loose, fallback}, {window.get(), &look}};
    // Going to another look, to none and back again shows that an answer found earlier is not kept
    // after a move.
    for (const auto &move : moves) {
        box->setParent(move.parent);
        EXPECT_EQ(&Look::of(leaf), move.expected);
        EXPECT_EQ(&Look::of(box), move.expected);
    }
    // A look attached inside the tree, and gone again.
    {
        // This look lives only to the end of the block, while the box it is attached to lives on.
        // Inside, the nearest look wins for the leaf and the window above keeps its own.
        Look inner{Look::Parts{nullptr, nullptr, &clock}};
        inner.attach(box);
        EXPECT_EQ(&Look::of(leaf), &inner);
        EXPECT_EQ(&Look::of(window.get()), &look);
    }
    EXPECT_EQ(&Look::of(leaf), &look);
}

TEST_F(LookTest, WidgetsMadeWhereDeletedOnesWereFindTheirOwnLook)
{
    // Freed widgets' room is soon given to new ones: none may inherit what
    // a deleted one had found, whether its look went with it or not.
    const Look *fallback = &Look::of(static_cast<QWidget *>(nullptr));
    // Makes a chain of 12 widgets, each the child of the one before, and returns the last, so that
    // a lookup passes many ancestors on its way up.
    const auto deepest = [](QWidget *top) {
        QWidget *w = top;
        for (int i = 0; i < 12; ++i)
            w = new QWidget(w);
        return w;
    };
    // Each round goes through four kinds of tree: one deleted together with its look, one whose
    // look stays, one without any and one inside the window. Three rounds give the freed room
    // several chances to be used again.
    for (int round = 0; round < 3; ++round) {
        auto *gone = new OtherWindow;
        EXPECT_EQ(&Look::of(deepest(&gone->window)), &gone->look);
        delete gone;
        auto *root = new QWidget;
        // The fixture's look is attached to a second tree here, and it must go on working after
        // that tree is deleted.
        look.attach(root);
        EXPECT_EQ(&Look::of(deepest(root)), &look);
        delete root;
        auto *loose = new QWidget;
        EXPECT_EQ(&Look::of(deepest(loose)), fallback);
        delete loose;
        auto *inWindow = new QWidget(window.get());
        EXPECT_EQ(&Look::of(deepest(inWindow)), &look);
        delete inWindow;
    }
}

TEST_F(LookTest, ATextMeasuredBeforeAChangeMeasuresAsAFreshOneAfterIt)
{
    // Has a text scale of 2.0, so moving the text there changes its measures.
    OtherWindow other;
    auto *holder = new QWidget(window.get());
    // What the text is set to, for a fresh one made alike.
    struct State {
        QString text = QStringLiteral("Hello");
        int maxLines = 0;
        std::optional<qreal> size;
    } state;
    auto *text = new TextView(state.text, TextRole::BodyLarge, Ink::OnSurface, holder);
    const QString longer = QStringLiteral("Hello there, a text that wraps over several lines");
    // The steps build on one another: the size of 30 and the scale of 1.5 still hold in the later
    // ones.
    const struct {
        const char *step;
        std::function<void()> change;
    } steps[] = {
        {"a longer text", [&] { text->setText(state.text = longer); }},
        {"one line at most", [&] { text->setMaxLines(state.maxLines = 1); }},
        {"any number of lines", [&] { text->setMaxLines(state.maxLines = 0); }},
        {"a larger size", [&] { text->setSize(*(state.size = 30)); }},
        {"the look's text scale", [&] { platform.setTextScale(1.5); }},
        {"another window's look", [&] { holder->setParent(&other.window); }},
        {"its own look again", [&] { holder->setParent(window.get()); }},
        {"bold text", [&] { source.setBoldText(true); }},
    };
    for (const auto &step : steps) {
        // Measured at the widths a layout asks for, before the change.
        for (int width : {60, 120, 400})
            text->heightForWidth(width);
        // Measuring before the change matters: if an old measure were kept, it would show up
        // against the fresh text.
        text->naturalWidth();
        step.change();
        // Made in the same holder, so it gets the same look as the text it is compared with.
        TextView fresh(state.text, TextRole::BodyLarge, Ink::OnSurface, holder);
        fresh.setMaxLines(state.maxLines);
        if (state.size)
            fresh.setSize(*state.size);
        for (int width : {60, 120, 400}) {
            EXPECT_EQ(text->heightForWidth(width), fresh.heightForWidth(width)) << step.step << " at " << width;
            EXPECT_EQ(text->linesFor(width), fresh.linesFor(width)) << step.step << " at " << width;
        }
        EXPECT_EQ(text->naturalWidth(), fresh.naturalWidth()) << step.step;
        EXPECT_EQ(text->effectiveFont(), fresh.effectiveFont()) << step.step;
    }
    // A size set by hand is scaled as well: 30 times 1.5 is 45. The 2.0 of the other window has
    // left no trace.
    EXPECT_EQ(text->effectiveFont().pixelSize(), 45) << "30 px at the text scale of 1.5";
}

TEST_F(LookTest, AChangeOfThemeFadesOver200MillisecondsAndJumpsWithoutMotion)
{
    // Follows one fade from start to end: the setting counts at once, the colours shown only catch
    // up with it.
    show();
    source.setThemeMode(ThemeMode::Dark);
    EXPECT_TRUE(look.isDark());
    // At first the colours shown are still the light ones.
    EXPECT_EQ(look.ios().groupedBackground, IosTokens::lightSet().groupedBackground);
    // Halfway the colour must differ from both ends, which rules out a jump at the start as well
    // as one at the end.
    advance(Look::fadeMs / 2);
    const QColor halfway = look.ios().groupedBackground;
    EXPECT_NE(halfway, IosTokens::lightSet().groupedBackground);
    EXPECT_NE(halfway, IosTokens::darkSet().groupedBackground);
    // The window's palette follows during the fade too, not just when it is over.
    EXPECT_EQ(window->palette().color(QPalette::Window), halfway);
    advance(Look::fadeMs / 2);
    EXPECT_EQ(look.ios(), IosTokens::darkSet());
    // With the fade over nothing may keep the clock running.
    EXPECT_FALSE(clock.isTicking());
    // Without motion the new colours are there straight away, so no advance() comes before the
    // check.
    source.setMotionLevel(0);
    source.setThemeMode(ThemeMode::Light);
    EXPECT_EQ(look.ios(), IosTokens::lightSet());
}

TEST_F(LookTest, ToolTipsMenusAndOtherWindowsTakeTheLooksPaletteAndFontInBothLooks)
{
    show();
    // Light comes twice, so the way back from dark is tested as well.
    for (bool dark : {false, true, false}) {
        source.setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light);
        advance(Look::fadeMs);
        const AppTheme &theme = look.theme(dark ? Brightness::Dark : Brightness::Light);
        // QTipLabel is the class Qt shows tool tips with; its palette is kept by the application
        // under that name.
        const QPalette tip = QApplication::palette("QTipLabel");
        EXPECT_EQ(tip.color(QPalette::ToolTipBase), theme.scheme.inverseSurface) << dark;
        EXPECT_EQ(tip.color(QPalette::ToolTipText), theme.scheme.onInverseSurface) << dark;
        EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), theme.scheme.inverseSurface) << dark;
        EXPECT_EQ(QToolTip::font().family(), look.font(TextRole::BodySmall).family());
        EXPECT_EQ(QToolTip::font().pixelSize(), look.font(TextRole::BodySmall).pixelSize());

        // A menu is a window of its own, outside the attached tree.
        QMenu menu;
        // Made after the change and without a parent, so its colours can only come from the
        // application, not from a widget above it.
        menu.addAction(QStringLiteral("Copy"));
        EXPECT_EQ(menu.palette().color(QPalette::Light), theme.ios().elevated) << dark;
        EXPECT_EQ(menu.palette().color(QPalette::WindowText), theme.scheme.onSurface) << dark;
        EXPECT_EQ(menu.font().family(), look.font(TextRole::BodyLarge).family());
        // The same holds for a plain widget that is in no window with a look.
        QWidget loose;
        EXPECT_EQ(loose.palette().color(QPalette::Window), theme.ios().groupedBackground) << dark;
    }
}

} // namespace zelmo
