/*
 * Checks the cover that turns away from a journal page: where it lies and how opaque it is as the
 * progress goes from 0 to 1, its colours in both themes, and that the page beneath still takes the
 * pointer. The tests set a progress and then sample single pixels of frame(), which is clear
 * wherever the cover is gone, or of cover(), the paper before it is turned.
 */
#include "journal/page_paper.h"
#include "journal/page_turn.h"
#include "support/look_fixture.h"

#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

struct PageTurnTest : LookFixture {
    PageTurn *turn = nullptr;

    void SetUp() override
    {
        auto *page = new QWidget;
        // A child widget does not paint its palette's window colour unless this is set, and the
        // red would not appear.
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, Qt::red);
        page->setPalette(palette);
        turn = new PageTurn(page, window.get());
        turn->resize(400, 600);
        show();
    }

    // Takes a point in widget coordinates. With a pixel ratio of 2, (100, 300) reads the image at
    // (200, 600).
    QColor at(const QImage &image, QPoint logical) const
    {
        return image.pixelColor(logical * image.devicePixelRatio());
    }
};

} // namespace

// The left edge is minus progress times width and the opacity is 1 minus progress, so 0.5 on a
// width of 400 gives -200 and 0.5. A progress of -1 is treated as 0.
TEST(PageTurnSlide, MovesLeftAndFadesWithTheProgress)
{
    const struct {
        qreal progress;
        QRectF rect;
        qreal opacity;
    } cases[] = {
        {0, QRectF(0, 0, 400, 600), 1},
        {0.5, QRectF(-200, 0, 400, 600), 0.5},
        {1, QRectF(-400, 0, 400, 600), 0},
        {-1, QRectF(0, 0, 400, 600), 1},
    };
    for (const auto &c : cases) {
        const PageTurn::Placement placement = PageTurn::slideAt(QSizeF(400, 600), c.progress);
        EXPECT_EQ(placement.rect, c.rect) << c.progress;
        EXPECT_DOUBLE_EQ(placement.opacity, c.opacity) << c.progress;
    }
}

TEST(PagePaperColours, FollowTheTheme)
{
    const PagePaper light{false, Qt::blue, 1};
    const PagePaper dark{true, Qt::blue, 1};
    EXPECT_EQ(light.paper().rgba(), 0xFFFCF8EEu);
    EXPECT_EQ(dark.paper().rgba(), 0xFF2B2722u);
    EXPECT_EQ(light.back().rgba(), 0xFFF1EADAu);
    EXPECT_EQ(dark.back().rgba(), 0xFF37322Bu);
    EXPECT_EQ(light.dateInk().rgba(), 0xFF7A705Fu);
    EXPECT_EQ(dark.dateInk().rgba(), 0xFFB5AC9Du);
    EXPECT_FLOAT_EQ(light.shadeStrength(), 0.32f);
    EXPECT_FLOAT_EQ(dark.shadeStrength(), 0.55f);
    EXPECT_NEAR(dark.line().alphaF(), 0.09, 0.01);
    EXPECT_NEAR(light.line().alphaF(), 0.22, 0.01);
}

TEST_F(PageTurnTest, WithoutTheCurlTheCoverSlidesAndFades)
{
    // Forces the slide also where OpenGL could draw the curl, so the pixels below do not depend on
    // the display.
    turn->setCurlAllowed(false);
    turn->setProgress(0.5);
    const QImage frame = turn->frame();
    EXPECT_FALSE(turn->curls());
    // The left half holds the cover's right half at half opacity; the right
    // half is clear.
    EXPECT_EQ(at(frame, {300, 300}).alpha(), 0);
    EXPECT_NEAR(at(frame, {100, 300}).alpha(), 128, 2);
}

TEST_F(PageTurnTest, CoversFlatAtZeroAndNothingAtOne)
{
    // No progress has been set yet, so this also checks that a new turn starts fully covered.
    const QImage flat = turn->frame();
    EXPECT_EQ(at(flat, {5, 5}).alpha(), 255);
    EXPECT_EQ(at(flat, {395, 595}).alpha(), 255);
    EXPECT_TRUE(turn->covers());

    turn->setProgress(1);
    EXPECT_FALSE(turn->covers());
    EXPECT_EQ(at(turn->frame(), {200, 300}).alpha(), 0);
}

// The progress is still 0, which would cover the page, so the empty size alone must turn covers()
// off.
TEST_F(PageTurnTest, AZeroSizeHasNoCover)
{
    turn->resize(0, 0);
    EXPECT_FALSE(turn->covers());
}

TEST_F(PageTurnTest, DarkThemeDrawsDarkPaper)
{
    platform.setDarkMode(true);
    settle();
    const QImage cover = turn->cover();
    // Past the spine's shade and above the first ruled line.
    EXPECT_EQ(at(cover, {380, 20}).rgba(), 0xFF2B2722u);
    // Switching back in the same test shows that the cover is drawn anew after a theme change and
    // not kept from the first call.
    platform.setDarkMode(false);
    settle();
    EXPECT_EQ(at(turn->cover(), {380, 20}).rgba(), 0xFFFCF8EEu);
}

TEST_F(PageTurnTest, TextScaleStopsAtItsLimit)
{
    platform.setTextScale(2);
    settle();
    EXPECT_DOUBLE_EQ(PagePaper::of(turn).textScale, PagePaper::maxTextScale);
    // A scale below the limit passes unchanged, so the limit cannot be lower than 1.2.
    platform.setTextScale(1.2);
    settle();
    EXPECT_DOUBLE_EQ(PagePaper::of(turn).textScale, 1.2);
}

TEST_F(PageTurnTest, ThePageBeneathTakesThePointer)
{
    turn->setProgress(0.2);
    // At 0.2 a sliding cover spans x from -80 to 320, so this point is under it. childAt() skips
    // widgets that are transparent for the mouse, which the cover has to be.
    EXPECT_EQ(turn->childAt(200, 300), turn->page());
}

// Run on a display with OpenGL (the ctest entry under xvfb-run); elsewhere
// it is skipped.
TEST_F(PageTurnTest, CurlsThroughTheProgramOnADisplayWithOpenGl)
{
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        GTEST_SKIP() << "no OpenGL offscreen";
    turn->setProgress(0.5);
    const QImage frame = turn->frame();
    // The pixel checks below fit only the curl. A slide at 0.5 would leave x 40 half transparent,
    // so the test stops here without one.
    ASSERT_TRUE(turn->curls());
    const QImage cover = turn->cover();
    // Left of the fold the cover lies flat, a little shaded toward it.
    const QColor flat = at(frame, {40, 300});
    EXPECT_EQ(flat.alpha(), 255);
    EXPECT_NEAR(flat.red(), at(cover, {40, 300}).red(), 24);
    // Right of the curl nothing is left.
    EXPECT_EQ(at(frame, {390, 300}).alpha(), 0);
    // The flap folded back shows the back of the page.
    const QColor flap = at(frame, {190, 300});
    // The 234 is the green of the light theme's back colour, EA in F1EADA; the wide margin allows
    // for the shading on the flap.
    EXPECT_EQ(flap.alpha(), 255);
    EXPECT_NEAR(flap.green(), 234, 40);
}

} // namespace zelmo
