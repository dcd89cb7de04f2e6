/*
 * Fires party poppers over a navigator, lets time pass with advance() and checks how long they
 * live, that clicks pass through them and where they lie between dialogs and the cover. Other
 * tests need no window: they take Confetti, which draws random pieces and gives their place at a
 * time, and PopperPainter, which paints one frame and reports the region it covers. Random
 * generators get fixed seeds, so the pieces are the same on each run. A frame's progress is a
 * share of PopperPainter::seconds, which is why times in seconds are divided by it.
 */
#include "support/look_fixture.h"
#include "support/run_task.h"
#include "widgets/confetti.h"
#include "widgets/effect_layer.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/overlay.h"
#include "widgets/party_colors.h"
#include "widgets/party_popper.h"
#include "widgets/popper_painter.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// Among siblings Qt paints later children on top, so a larger index means nearer to the viewer.
// Compare only layers with the same parent. Children that are not widgets count too, so just the
// order has meaning.
int stackIndex(const QWidget *layer)
{
    return int(layer->parentWidget()->children().indexOf(const_cast<QWidget *>(layer)));
}

// Runs the deletions that wait for the event loop, so a QPointer tells at once whether its widget
// is gone.
void deleteLaterNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A real click at a point of the window, found by Qt's own hit test.
void clickAt(QWidget *window, QPoint at)
{
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

// The order matters: piece i of the confetti takes colour i % 7, and the cone test looks for
// magenta on the left and blue on the right.
QList<QColor> sevenColors()
{
    return {Qt::red, Qt::darkYellow, Qt::yellow, Qt::green, Qt::blue, Qt::magenta, Qt::cyan};
}

} // namespace

class PartyPopperTest : public LookFixture {
protected:
    PartyPopperTest()
    {
        window->resize(800, 600);
        navigator = new Navigator(window.get());
        navigator->resize(800, 600);
        auto *page = new QWidget;
        // The button lies beneath whatever the navigator puts on top and counts its clicks, so a
        // test can tell whether a layer lets them through.
        button = new QPushButton(QStringLiteral("Under"), page);
        button->setGeometry(40, 500, 200, 60);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        navigator->setRootPage(page);
        show();
    }

    QPoint centreOf(QWidget *widget) const { return widget->mapTo(window.get(), widget->rect().center()); }

    Navigator *navigator;
    QPushButton *button;
    int clicks = 0;
};

TEST_F(PartyPopperTest, PassesClicksThroughAndRemovesItselfAfterThreeSeconds)
{
    QPointer<PartyPopper> popper = showPartyPopper(button, true, sevenColors());
    ASSERT_TRUE(popper);
    EXPECT_TRUE(popper->isVisible());
    EXPECT_EQ(popper->geometry(), navigator->rect());
    // The popper covers the whole navigator, so childAt() would return it if it took mouse events.
    EXPECT_EQ(window->childAt(centreOf(button)), button);
    clickAt(window.get(), centreOf(button));
    EXPECT_EQ(clicks, 1);

    // 10 ms before the end. Deletions are run here as well, so a popper that ends too early is
    // caught; the 20 ms further down make 3010.
    advance(2990);
    deleteLaterNow();
    ASSERT_TRUE(popper);
    clickAt(window.get(), centreOf(button));
    EXPECT_EQ(clicks, 2);
    advance(20);
    deleteLaterNow();
    EXPECT_FALSE(popper);
    EXPECT_FALSE(navigator->effects()->isVisible());
}

TEST_F(PartyPopperTest, PopsOnceAtTheFifthOfASecondAndEndsOnce)
{
    QStringList log;
    PartyPopper *popper = showPartyPopper(button, false, sevenColors(), [&log] { log << QStringLiteral("pop"); });
    ASSERT_TRUE(popper);
    QObject::connect(popper, &PartyPopper::done, [&log] { log << QStringLiteral("done"); });
    advance(190);
    EXPECT_TRUE(log.isEmpty());
    advance(20);
    EXPECT_EQ(log, QStringList{QStringLiteral("pop")});
    // Goes on to 3210 ms in total, well past the end, so a second pop or a second done would
    // lengthen the log.
    advance(3000);
    EXPECT_EQ(log, (QStringList{QStringLiteral("pop"), QStringLiteral("done")}));
}

TEST_F(PartyPopperTest, WithoutACallbackThePopStillHappens)
{
    PartyPopper *popper = showPartyPopper(button, false, sevenColors());
    advance(250);
    EXPECT_TRUE(popper->hasFired());
}

TEST_F(PartyPopperTest, LiesOverDialogsSheetsAndTheMessageBarAndUnderTheCover)
{
    auto *content = new QPushButton(QStringLiteral("In the dialog"));
    int dialogClicks = 0;
    QObject::connect(content, &QPushButton::clicked, [&dialogClicks] { ++dialogClicks; });
    QCoro::Task<QVariant> dialog = navigator->showDialog(content);
    advance(300);
    QPointer<PartyPopper> popper = showPartyPopper(button, true, sevenColors());
    EffectLayer *layer = navigator->effects();
    // The popper sits one level below the layer, and stackIndex() compares siblings, so the checks
    // that follow use the layer.
    ASSERT_EQ(popper->parentWidget(), layer);
    Overlay *overlay = navigator->topOverlay();
    EXPECT_GT(stackIndex(layer), stackIndex(overlay));
    // The click reaches the dialog under the confetti.
    clickAt(window.get(), centreOf(content));
    EXPECT_EQ(dialogClicks, 1);

    // Layers that come later still stay under it.
    QCoro::Task<QVariant> sheet = navigator->showSheet(new QWidget);
    BarMessage saved;
    saved.text = QStringLiteral("Saved");
    navigator->messages()->show(saved);
    advance(100);
    EXPECT_GT(stackIndex(layer), stackIndex(navigator->topOverlay()));
    EXPECT_GT(stackIndex(layer), stackIndex(navigator->messages()->current()));

    auto *cover = new QWidget;
    navigator->setCover(cover);
    EXPECT_GT(stackIndex(cover), stackIndex(layer));
    // A sheet opened while the cover is up must slip in below both, or it would show over the
    // cover.
    navigator->showSheet(new QWidget);
    advance(100);
    EXPECT_GT(stackIndex(cover), stackIndex(layer));
    EXPECT_GT(stackIndex(layer), stackIndex(navigator->topOverlay()));
    EXPECT_TRUE(popper);
}

// What the window shows: the poppers over the dialog's scrim, nothing of
// them through an opaque cover.
TEST_F(PartyPopperTest, ShowsOverTheDialogAndNotThroughTheCover)
{
    QCoro::Task<QVariant> dialog = navigator->showDialog(new QPushButton(QStringLiteral("In the dialog")));
    advance(300);
    const QRect corner(0, 400, 200, 200);
    const QImage before = window->grab(corner).toImage();
    QPointer<PartyPopper> popper = showPartyPopper(button, true, {Qt::magenta});
    // Still before the pop, so what changes in the corner is the popper itself. The 2000 pixels
    // asked for are 5 percent of the corner's 40000.
    advance(150);
    auto changed = [&before](const QImage &now) {
        int n = 0;
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x)
                n += before.pixel(x, y) != now.pixel(x, y);
        }
        return n;
    };
    EXPECT_GT(changed(window->grab(corner).toImage()), 2000);

    auto *cover = new QWidget;
    // A plain QWidget paints no background of its own; without this the layers below would show
    // through and the two grabs could differ.
    cover->setAutoFillBackground(true);
    navigator->setCover(cover);
    const QImage covered = window->grab(corner).toImage();
    // 150 + 100 ms take the popper past its pop, so confetti is in flight under the cover when the
    // second grab is made.
    advance(100);
    ASSERT_TRUE(popper);
    EXPECT_EQ(window->grab(corner).toImage(), covered);
    EXPECT_EQ(covered.pixelColor(100, 150), cover->palette().color(QPalette::Window));
}

TEST_F(PartyPopperTest, TwoPoppersEndEachAtItsOwnTime)
{
    QPointer<PartyPopper> first = showPartyPopper(button, false, sevenColors());
    advance(1000);
    QPointer<PartyPopper> second = showPartyPopper(button, false, sevenColors());
    // The first popper is now at 3050 ms and gone, the second at 2050; another 1000 take the
    // second to 3050.
    advance(2050);
    deleteLaterNow();
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_TRUE(navigator->effects()->isVisible());
    advance(1000);
    deleteLaterNow();
    EXPECT_FALSE(second);
}

TEST_F(PartyPopperTest, AWindowWithoutAreaDrawsNothingAndStillEnds)
{
    navigator->resize(0, 0);
    QPointer<PartyPopper> popper = showPartyPopper(button, true, sevenColors());
    ASSERT_TRUE(popper);
    EXPECT_TRUE(popper->size().isEmpty());
    advance(3010);
    deleteLaterNow();
    EXPECT_FALSE(popper);

    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QRandomGenerator random(7);
    // The return value counts the confetti pieces drawn. Without an area there must be none, and
    // the single white pixel has to stay as it was.
    EXPECT_EQ(PopperPainter::paint(painter, {QSizeF(0, 0), 0.5, 0}, Confetti(true, sevenColors(), random),
                                   sevenColors()),
              0);
    painter.end();
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(PartyPopperTest, NothingShowsOutsideANavigator)
{
    QWidget alone;
    EXPECT_EQ(showPartyPopper(&alone, true, sevenColors()), nullptr);
    // An empty colour list leaves nothing to pick from, so no popper is made and null comes back.
    EXPECT_EQ(showPartyPopper(button, true, {}), nullptr);
}

TEST(Confetti, SizesColoursAndSides)
{
    const QList<QColor> colors = sevenColors();
    for (bool large : {true, false}) {
        QRandomGenerator random(1);
        const Confetti confetti(large, colors, random);
        ASSERT_EQ(confetti.papers().size(), large ? 170 : 120);
        ASSERT_EQ(confetti.streamers().size(), large ? 14 : 10);
        for (int i = 0; i < confetti.papers().size(); ++i) {
            // Colours go round and sides alternate, starting on the left: piece 8 gets colors[1]
            // and comes from the left.
            EXPECT_EQ(confetti.papers()[i].color, colors[i % 7]);
            EXPECT_EQ(confetti.papers()[i].left, i % 2 == 0);
        }
        for (int i = 0; i < confetti.streamers().size(); ++i) {
            EXPECT_EQ(confetti.streamers()[i].color, colors[i % 7]);
            EXPECT_EQ(confetti.streamers()[i].left, i % 2 == 0);
        }
    }
}

TEST(Confetti, EveryDrawStaysInItsRange)
{
    QRandomGenerator random(3);
    const Confetti confetti(true, {Qt::red}, random);
    QSet<int> shapes;
    for (const Confetti::Paper &p : confetti.papers()) {
        EXPECT_EQ(p.color, QColor(Qt::red));
        EXPECT_TRUE(p.width >= 6 && p.width < 11);
        EXPECT_TRUE(p.height >= 8 && p.height < 15);
        EXPECT_TRUE(p.flipSpeed >= 5 && p.flipSpeed < 14);
        EXPECT_TRUE(p.spin >= -3 && p.spin < 3);
        EXPECT_TRUE(p.fall >= 190 && p.fall < 380);
        EXPECT_TRUE(p.drag >= 2.6 && p.drag < 4.0);
        EXPECT_TRUE(p.reachX >= 0.02 && p.reachX < 1.02);
        EXPECT_TRUE(p.reachY >= 0.36 && p.reachY < 1.16);
        EXPECT_TRUE(p.delay >= 0 && p.delay < 0.07);
        EXPECT_TRUE(p.sway >= 5 && p.sway < 17);
        EXPECT_TRUE(p.swaySpeed >= 2.5 && p.swaySpeed < 5.5);
        EXPECT_TRUE(p.phase >= 0 && p.phase < 2 * M_PI);
        shapes.insert(p.shape);
    }
    // Each of the five shapes has to turn up among the 170 papers, which the fixed seed makes
    // repeatable.
    EXPECT_EQ(shapes, (QSet<int>{0, 1, 2, 3, 4}));
    for (const Confetti::Streamer &s : confetti.streamers()) {
        EXPECT_TRUE(s.wave >= 5 && s.wave < 10);
        EXPECT_TRUE(s.fall >= 230 && s.fall < 340);
        EXPECT_TRUE(s.drag >= 2.4 && s.drag < 3.2);
        EXPECT_TRUE(s.reachX >= 0.12 && s.reachX < 1.02);
    }
}

TEST(Confetti, FlightUnderDrag)
{
    Confetti::Thrown piece;
    piece.reachX = 0.5;
    piece.reachY = 0.8;
    piece.fall = 200;
    piece.drag = 3;
    piece.sway = 10;
    piece.swaySpeed = 0;
    piece.phase = M_PI / 2; // the sway is then a steady sideways shift
    const QPointF origin(100, 500);
    const QSizeF window(1000, 600);
    EXPECT_EQ(piece.at(origin, window, 0), origin);
    const struct {
        qreal t;
        bool left;
    } cases[] = {{0.1, true}, {0.5, true}, {2.0, false}};
    for (const auto &c : cases) {
        piece.left = c.left;
        // The share of the throw covered by time t; drag slows it on its way to 1. At t = 0.5 it
        // is 1 - exp(-1.5) = 0.777, which puts a left piece at x = 100 + 388.4 + 7.8 = 496.2.
        const qreal e = 1 - std::exp(-3 * c.t);
        const QPointF p = piece.at(origin, window, c.t);
        // Pieces from the left fly right and the others fly left. The sway is scaled by e as well,
        // so a piece leaves the origin without a jump.
        EXPECT_NEAR(p.x(), 100 + (c.left ? 1 : -1) * 500 * e + 10 * e, 1e-9);
        // reachY is a share of the 500 pixels from the origin up to the top edge, not of the
        // window's height of 600. The fall starts from rest and nears 200 pixels a second: at t =
        // 0.5, y is 500 - 310.7 + 48.2 = 237.5.
        EXPECT_NEAR(p.y(), 500 - 0.8 * 500 * e + 200 * (c.t - e / 3), 1e-9);
    }
}

// Every pixel a frame paints lies in the region the frame reports, which
// is all a popper repaints: nothing it drew is left behind a frame later.
TEST(PopperPainter, EveryFramePaintsInsideItsRegionAndTheRegionShrinksAsThePiecesFall)
{
    QRandomGenerator random(7);
    const Confetti confetti(true, sevenColors(), random);
    const QSize window(1280, 720);
    qreal lastShare = 1;
    for (qreal seconds : {0.05, 0.21, 0.3, 0.6, 1.0, 1.6, 2.2, 2.7, 2.95}) {
        const PopperPainter::Frame frame{QSizeF(window), seconds / PopperPainter::seconds, 0};
        QImage image(window, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        PopperPainter::paint(painter, frame, confetti, sevenColors());
        painter.end();
        const QRegion region = PopperPainter::region(frame, confetti, QRect(QPoint(), window));
        int outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            // The format has 32 bits a pixel, so a line can be read as QRgb. The image started
            // transparent, so an alpha above 0 marks a painted pixel.
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                outside += qAlpha(line[x]) != 0 && !region.contains(QPoint(x, y));
        }
        EXPECT_EQ(outside, 0) << seconds << " s";
        qint64 area = 0;
        // The rectangles of a QRegion do not overlap, so their areas can simply be added up.
        for (const QRect &r : region)
            area += qint64(r.width()) * r.height();
        const qreal share = qreal(area) / (window.width() * window.height());
        if (seconds <= 0.2) {
            EXPECT_LT(share, 0.15) << "the poppers alone before the pop";
        }
        // Each late frame is held against the one before it, so 2.2 s is compared with 1.6 s.
        // Earlier frames may grow while the pieces spread.
        if (seconds >= 2.2) {
            EXPECT_LE(share, lastShare) << seconds << " s";
        }
        lastShare = share;
    }
}

TEST(PopperPainter, ScaleFollowsTheShorterSideWithinItsBounds)
{
    const struct {
        QSizeF window;
        qreal scale;
    } cases[] = {{{339, 900}, 0.85}, {{900, 300}, 0.85}, {{400, 400}, 1.0},
                 {{1280, 520}, 1.3}, {{641, 700}, 1.6},  {{1280, 720}, 1.6}};
    // The values fit the shorter side divided by 400 and held between 0.85 and 1.6: 520 gives 1.3,
    // 339 would give 0.8475 and is raised, 641 would give 1.6025 and is cut.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(PopperPainter::scale(c.window), c.scale) << c.window.width() << "x" << c.window.height();
}

TEST(PopperPainter, ConfettiFadesOverTheLastPartOnly)
{
    EXPECT_DOUBLE_EQ(PopperPainter::confettiOpacity(0.5), 1.0);
    EXPECT_DOUBLE_EQ(PopperPainter::confettiOpacity(2.3), 1.0);
    // Halfway from 2.3 to 3.0 s the fade must be under way; the wide limits leave the shape of its
    // curve open.
    EXPECT_GT(PopperPainter::confettiOpacity(2.65), 0.2);
    EXPECT_LT(PopperPainter::confettiOpacity(2.65), 0.8);
    EXPECT_NEAR(PopperPainter::confettiOpacity(3.0), 0.0, 1e-9);
}

TEST(PopperPainter, PapersFarOutsideAtTheSidesOrBelowAreSkippedAndAboveAreNot)
{
    auto paper = [](qreal reachX, qreal reachY, qreal fall) {
        Confetti::Paper p;
        p.color = Qt::red;
        p.width = 8;
        p.height = 10;
        p.shape = 1;
        p.drag = 3;
        p.reachX = reachX;
        p.reachY = reachY;
        p.fall = fall;
        return p;
    };
    // 0.3 s after the pop, e = 1 - exp(-0.9) = 0.59.
    const Confetti confetti({paper(0.3, 0.5, 200), paper(3.0, 0.5, 200), paper(0.3, 3.0, 200), paper(0.3, 0.5, 20000)},
                            {});
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const qreal progress = (PopperPainter::popAt + 0.3) / PopperPainter::seconds;
    // The first paper is in view and the third is above, from where it can still fall in, so both
    // count. The second flies about 3 * 800 * 0.59 = 1416 pixels sideways, more than the 800 of
    // the window, and the fourth falls about 20000 * (0.3 - 0.59 / 3) = 2067, far past the bottom.
    EXPECT_EQ(PopperPainter::paint(painter, {image.size(), progress, 0}, confetti, {Qt::red}), 2);
}

TEST(PopperPainter, TheConeTakesPurpleOnTheLeftAndBlueOnTheRight)
{
    const QList<QColor> colors = sevenColors();
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Before the pop the poppers stand risen and nothing has been thrown.
    const qreal progress = 0.19 / PopperPainter::seconds;
    // The cones are painted, but the return value counts confetti, and an empty Confetti gives 0.
    EXPECT_EQ(PopperPainter::paint(painter, {image.size(), progress, 0}, Confetti(), colors), 0);
    painter.end();
    auto countNear = [&image](QColor color, int x0, int x1) {
        int n = 0;
        for (int y = 300; y < 600; ++y) {
            for (int x = x0; x < x1; ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts when its three channel differences add up to less than 90.
                // darker(115) makes magenta about (222, 0, 222) and blue about (0, 0, 222). These
                // are 222 apart, more than twice the limit, so no pixel can count for both.
                n += std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                         std::abs(c.blue() - color.blue()) <
                     90;
            }
        }
        return n;
    };
    // The lit cone shows its colour a little darker or lighter, never the
    // other side's.
    EXPECT_GT(countNear(QColor(Qt::magenta).darker(115), 0, 400), 50);
    EXPECT_EQ(countNear(QColor(Qt::blue).darker(115), 0, 400), 0);
    EXPECT_GT(countNear(QColor(Qt::blue).darker(115), 400, 800), 50);
    EXPECT_EQ(countNear(QColor(Qt::magenta).darker(115), 400, 800), 0);
}

TEST(PopperPainter, OneColourFeedsTheConfettiAndBothPoppers)
{
    QRandomGenerator random(5);
    const Confetti confetti(false, {Qt::green}, random);
    for (const Confetti::Paper &p : confetti.papers())
        EXPECT_EQ(p.color, QColor(Qt::green));
    for (const Confetti::Streamer &s : confetti.streamers())
        EXPECT_EQ(s.color, QColor(Qt::green));
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_GT(PopperPainter::paint(painter, {image.size(), 0.3, 0}, confetti, {Qt::green}), 0);
}

TEST_F(PartyPopperTest, PartyColoursAreTheThemesSeven)
{
    const IosTokens &ios = Look::of(button).ios();
    EXPECT_EQ(partyColors(button),
              (QList<QColor>{ios.red, ios.orange, ios.yellow, ios.green, ios.blue, ios.purple, ios.pink}));
    // partyColors() follows the look at the time of the call, so the same button gives the dark
    // red once the theme has changed.
    source.setThemeMode(ThemeMode::Dark);
    advance(300);
    EXPECT_EQ(partyColors(button).first(), Look::of(button).theme(Brightness::Dark).ios().red);
}

} // namespace zelmo
