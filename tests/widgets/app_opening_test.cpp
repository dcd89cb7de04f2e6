/*
 * Plays the opening animation on a clock moved by hand and checks its drawing, its states and the
 * release of whatever waits for its end. Progress runs from 0 to 0.75 in a first phase of 1100 ms,
 * holds there while no app has come, and finishes at 1 in another 360 ms. make() shows a prepared
 * opening, deliver() hands it the app, step() and untilOver() move time on, and whenOver() and
 * started() report the end. Settings that switch motion off are made before make(), which then
 * returns with the opening already over.
 */
#include "support/diag_file.h"
#include "support/look_fixture.h"
#include "support/run_task.h"
#include "widgets/app_opening.h"
#include "widgets/opening_painter.h"

#include <QImage>
#include <QPainter>

#include <memory>

namespace zelmo {

namespace {

// Counts the presses that reach a widget.
struct PressCount : QObject {
    int presses = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

// Awaits started() and notes when it completed.
struct StartedWatch {
    // Has to stay above task: a QCoro task starts running as it is created and may set done at
    // once, and a later initialiser would put it back to false.
    bool done = false;
    QCoro::Task<> task;

    // The coroutine writes through self when it resumes, so the watch must keep its address and
    // live until started() completes.
    static QCoro::Task<> watch(AppOpening *opening, StartedWatch *self)
    {
        co_await opening->started();
        self->done = true;
    }
    explicit StartedWatch(AppOpening *opening) : task(watch(opening, this)) {}
};

} // namespace

class AppOpeningTest : public LookFixture {
protected:
    AppOpening *make(bool showFlag = true)
    {
        auto *opening = new AppOpening(window.get());
        opening->setGeometry(window->rect());
        runTask(opening->prepare());
        opening->setShow(showFlag);
        opening->show();
        show();
        settle();
        return opening;
    }

    // The UI clock in frames, with the event loop running between them as
    // it does in the app: paints, and coroutines resuming.
    void step(qint64 ms)
    {
        // The last frame is cut short to hit ms exactly: step(100) makes six frames of 16 and one
        // of 4.
        for (qint64 done = 0; done < ms; done += 16) {
            clock.advance(std::min<qint64>(16, ms - done));
            settle();
        }
    }

    // A tap where the window is, delivered to whatever is there.
    void tap(QPoint at)
    {
        // Goes through the native window, so hit testing picks the widget; a click sent straight
        // to a widget would pass by whatever covers it. The window has no handle until it has been
        // shown.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        settle();
    }

    // Steps until the opening is over; returns how long that took.
    qint64 untilOver(AppOpening *opening, qint64 limit = 6000)
    {
        // Time is counted in whole frames, so the result can exceed the true end by up to 15 ms.
        // Reaching the limit fails nothing here; the caller has to check.
        qint64 spent = 0;
        while (!opening->isOver() && spent < limit) {
            step(16);
            spent += 16;
        }
        return spent;
    }

    // Paints one moment straight into an image, without a widget or a clock. The colour below
    // stands for the app and, being red, is easily told from the pale background.
    static QImage picture(qreal value, const QColor &below = Qt::red)
    {
        QImage image(400, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(below);
        QPainter painter(&image);
        OpeningPainter::paint(painter, image.size(), 300, value, QColor::fromRgba(0xFFF2F2F7),
                              QImage(QStringLiteral(":/icon_base.png")));
        return image;
    }
};

TEST_F(AppOpeningTest, TheTimelineMeetsItsMoments)
{
    // Milliseconds into the first phase (1100 ms for 0 to 0.75).
    auto at = [](qreal ms) { return OpeningPainter::frameAt(ms / 1100.0 * 0.75); };
    EXPECT_NEAR(at(0).opacity, 0, 1e-9);
    EXPECT_GT(at(150).opacity, 0);
    EXPECT_LT(at(150).opacity, 1);
    // 293.4 ms is a value of 293.4 / 1100 * 0.75 = 0.20005, so the icon must be fully there from
    // about 0.2 on.
    EXPECT_NEAR(at(293.4).opacity, 1, 1e-9) << "faded in";
    // The pop overshoots, then rests at 104 pixels from 499 ms on.
    EXPECT_NEAR(at(0).scale * 1024 * OpeningPainter::unitScale, 83.2, 1e-9);
    qreal widest = 0;
    for (int ms = 0; ms < 499; ms += 10)
        widest = std::max(widest, at(ms).scale);
    EXPECT_GT(widest, 1.003);
    EXPECT_NEAR(at(499).scale * 1024 * OpeningPainter::unitScale, 104, 0.05);
    EXPECT_NEAR(at(1100).scale * 1024 * OpeningPainter::unitScale, 104, 1e-9);
    // One turn of the arrow with a swing past it that is widest at 891 ms.
    EXPECT_NEAR(at(682).turn, 1, 0.1);
    EXPECT_GT(at(891).turn, 1.025);
    EXPECT_GT(at(891).turn, at(800).turn);
    EXPECT_GT(at(891).turn, at(1000).turn);
    EXPECT_NEAR(at(1100).turn, 1, 1e-9);
    // The ring closes at the end of the first phase.
    EXPECT_GT(at(550).ring, 0.3);
    EXPECT_LT(at(550).ring, 1);
    EXPECT_NEAR(at(1100).ring, 1, 1e-9);
    EXPECT_EQ(at(1100).exit, 0);

    // The finish swells the icon to 156 pixels while all of it dissolves.
    const OpeningPainter::Frame mid = OpeningPainter::frameAt(0.875);
    EXPECT_GT(mid.exit, 0.3);
    EXPECT_LT(mid.exit, 0.7);
    const OpeningPainter::Frame last = OpeningPainter::frameAt(1);
    EXPECT_EQ(last.exit, 1);
    EXPECT_EQ(last.opacity, 0);
    EXPECT_NEAR(last.scale * 1024 * OpeningPainter::unitScale, 156, 1e-9);
}

TEST_F(AppOpeningTest, ThePictureCoversTheAppAndThenDissolvesIntoIt)
{
    const QRgb background = 0xFFF2F2F7;
    const QImage first = picture(0);
    EXPECT_EQ(first.pixel(5, 5), background);
    EXPECT_EQ(first.pixel(200, 300), background) << "the icon has not faded in yet";

    const QImage rest = picture(0.75);
    EXPECT_EQ(rest.pixel(5, 5), background);
    // The arrow stands upright through the middle, the ring is closed at
    // twelve and at three o'clock, the tile's violet shows between.
    const int ring = qRound(256 * OpeningPainter::unitScale);
    EXPECT_EQ(rest.pixel(200, 300), 0xFFFFFFFFu);
    EXPECT_EQ(rest.pixel(200, 300 - ring), 0xFFFFFFFFu);
    EXPECT_EQ(rest.pixel(200 + ring, 300), 0xFFFFFFFFu);
    const QColor tile = rest.pixelColor(200 - 40, 300 + 20);
    EXPECT_GT(tile.blue(), tile.green() + 60) << tile.name().toStdString();

    // Half-way through the finish the app shows through the background.
    const QColor half = picture(0.875).pixelColor(5, 5);
    // Green is 242 in the background and 0 in the red below, so an even mix is about 121. Red is
    // 242 and 255, so it stays above 240 however the two are mixed.
    EXPECT_GT(half.green(), 40);
    EXPECT_LT(half.green(), 210);
    EXPECT_GT(half.red(), 240);

    const QImage gone = picture(1);
    for (QPoint p : {QPoint(5, 5), QPoint(200, 300), QPoint(200, 300 - ring)})
        EXPECT_EQ(gone.pixel(p), QColor(Qt::red).rgba());
}

TEST_F(AppOpeningTest, TheBackgroundFollowsTheDesktopNotTheThemeSetting)
{
    source.setThemeMode(ThemeMode::Dark);
    EXPECT_EQ(OpeningPainter::background(window.get()), QColor::fromRgba(0xFFF2F2F7));
    platform.setDarkMode(true);
    source.setThemeMode(ThemeMode::Light);
    EXPECT_EQ(OpeningPainter::background(window.get()), QColor(Qt::black));
}

TEST_F(AppOpeningTest, AQuickStartUpStillPlaysTheFirstPhaseThenTheFinish)
{
    AppOpening *opening = make();
    QString order;
    // By the time the first action runs the opening counts as over, so the nested one runs at
    // once, ahead of the second in line: a, c, b.
    AppOpening::whenOver(opening, [&] {
        order += QLatin1Char('a');
        AppOpening::whenOver(opening, [&] { order += QLatin1Char('c'); });
    });
    AppOpening::whenOver(opening, [&] { order += QLatin1Char('b'); });
    ASSERT_NE(opening->layer(), nullptr);
    EXPECT_EQ(opening->state(), AppOpening::State::Opening);

    step(304);
    // The tolerance is about one frame: 16 / 1100 * 0.75 = 0.0109.
    EXPECT_NEAR(opening->progress(), 0.75 * 304 / 1100, 0.012);
    QPointer<QWidget> app = new QWidget;
    opening->deliver(app, false);
    step(400);
    EXPECT_EQ(opening->app(), nullptr) << "the app waits for the first phase";
    EXPECT_NE(app->parentWidget(), opening);

    // Frames end at multiples of 16, so 1104 is the first one at or past 1100 ms; 304 + 400 = 704
    // have gone by already.
    step(1104 - 704);
    EXPECT_EQ(opening->progress(), 0.75);
    EXPECT_EQ(app->parentWidget(), opening);
    EXPECT_EQ(opening->app(), app);
    EXPECT_TRUE(order.isEmpty());

    const qint64 finish = untilOver(opening);
    EXPECT_GE(finish, AppOpening::finishMs);
    EXPECT_LE(finish, AppOpening::finishMs + 80) << "two frames, then 360 ms";
    EXPECT_EQ(opening->progress(), 1);
    EXPECT_EQ(opening->layer(), nullptr);
    EXPECT_EQ(order, QStringLiteral("acb"));
    ASSERT_FALSE(app.isNull()) << "the app is the same widget all along";
    EXPECT_TRUE(app->isVisible());
    EXPECT_EQ(app->geometry(), opening->rect());

    // Once over, actions run at once.
    AppOpening::whenOver(opening, [&] { order += QLatin1Char('d'); });
    EXPECT_EQ(order, QStringLiteral("acbd"));
}

TEST_F(AppOpeningTest, TheIconRestsWithItsRingClosedUntilStartUpFinishes)
{
    AppOpening *opening = make();
    step(3000);
    EXPECT_EQ(opening->progress(), 0.75);
    EXPECT_EQ(opening->state(), AppOpening::State::Waiting);
    EXPECT_FALSE(opening->isOver());

    opening->deliver(new QWidget, false);
    // Three frames, enough for the two that pass before the finish begins; the next 180 ms are
    // half of its 360, near a progress of 0.875.
    step(48);
    EXPECT_EQ(opening->state(), AppOpening::State::Finishing);
    step(180);
    EXPECT_GT(opening->progress(), 0.8);
    EXPECT_LT(opening->progress(), 0.95);
    EXPECT_LE(untilOver(opening), 360);
}

TEST_F(AppOpeningTest, ATapEndsTheWaitButNotTheAnimationAndNeverReachesTheApp)
{
    AppOpening *opening = make();
    step(208);
    tap(QPoint(30, 30));
    const qreal tapped = opening->progress();
    // A tap moves the state to Waiting before the first phase is over, so this state does not mean
    // that progress has reached 0.75.
    EXPECT_EQ(opening->state(), AppOpening::State::Waiting);
    step(96);
    EXPECT_GT(opening->progress(), tapped) << "the first phase runs on until the app comes";

    auto *app = new QWidget;
    PressCount presses;
    app->installEventFilter(&presses);
    opening->deliver(app, false);
    step(48);
    ASSERT_EQ(opening->state(), AppOpening::State::Finishing);
    EXPECT_GE(opening->progress(), 0.75) << "jumps to the rest point";
    tap(QPoint(200, 300));
    EXPECT_EQ(presses.presses, 0);
    const qint64 left = untilOver(opening);
    EXPECT_LE(left, AppOpening::finishMs);
    // The steps come to 208 + 96 + 48 = 352 ms and the finish to at most 360, so 712 in all.
    EXPECT_LT(clock.nowMs(), 1100) << "well before the first phase would have ended";
}

TEST_F(AppOpeningTest, AWaitingQuickAddEndsTheOpeningWithoutItsFinish)
{
    AppOpening *opening = make();
    step(96);
    auto *app = new QWidget;
    opening->deliver(app, true);
    const qint64 spent = untilOver(opening);
    EXPECT_LE(spent, 80) << "two frames after the app is in place";
    // Below the rest point: with true the opening neither completes the first phase nor jumps to
    // 0.75.
    EXPECT_LT(opening->progress(), 0.75);
    EXPECT_EQ(opening->layer(), nullptr);
    EXPECT_EQ(opening->app(), app);
}

TEST_F(AppOpeningTest, WithMotionOffNoOpeningIsDrawn)
{
    // Each row switches off one thing alone, so each has to be enough by itself: the show flag,
    // motion level 0, and the platform's reduced motion.
    const struct {
        bool showFlag;
        int level;
        bool platformOff;
    } cases[] = {{false, 3, false}, {true, 0, false}, {true, 3, true}};
    for (const auto &c : cases) {
        source.setMotionLevel(c.level);
        platform.setReducesMotion(c.platformOff);
        AppOpening *opening = make(c.showFlag);
        EXPECT_TRUE(opening->isOver());
        EXPECT_EQ(opening->layer(), nullptr);
        bool ran = false;
        AppOpening::whenOver(opening, [&] { ran = true; });
        EXPECT_TRUE(ran);
        // An app that paints all of itself hides the opening's widget.
        auto *app = new QWidget;
        app->setAutoFillBackground(true);
        opening->deliver(app, false);
        EXPECT_EQ(opening->app(), app) << "in place at once";
        EXPECT_TRUE(app->isVisible());
        StartedWatch started(opening);
        settle();
        EXPECT_TRUE(started.done) << "right after the next frame";
        delete opening;
    }
}

TEST_F(AppOpeningTest, StartedWaitsForTheEndButNeverLongerThanFiveSeconds)
{
    AppOpening *opening = make();
    StartedWatch never(opening);
    // 312 frames, the last to end before 5000 ms; two more bring the total to 5024.
    step(4992);
    EXPECT_FALSE(never.done);
    step(32);
    EXPECT_TRUE(never.done) << "start-up cannot hang on an opening that never ends";
    EXPECT_FALSE(opening->isOver());

    opening->deliver(new QWidget, false);
    // More than five seconds have gone since the opening began, so this wait must count from its
    // own start, or it would end at once.
    StartedWatch atEnd(opening);
    step(32);
    EXPECT_FALSE(atEnd.done);
    untilOver(opening);
    settle();
    EXPECT_TRUE(atEnd.done);
}

TEST_F(AppOpeningTest, AnOpeningRemovedWhileRunningRunsWhatWaitsForIt)
{
    AppOpening *opening = make();
    int runs = 0;
    AppOpening::whenOver(opening, [&] { ++runs; });
    StartedWatch started(opening);
    step(100);
    QPointer<QWidget> app = new QWidget;
    // At 100 ms the first phase is still running, so the app has not been made a child yet and the
    // opening has to delete it explicitly.
    opening->deliver(app, false);
    delete opening;
    // The action has to run during the deletion, with no settle() in between, while the coroutine
    // is given the event loop before it is checked.
    EXPECT_EQ(runs, 1);
    settle();
    EXPECT_TRUE(started.done);
    EXPECT_TRUE(app.isNull()) << "an app handed over is not left behind";
    step(2000);
    EXPECT_EQ(runs, 1);
}

TEST_F(AppOpeningTest, APictureThatCannotBeReadIsLoggedAndTheOpeningPlaysWithoutIt)
{
    {
        AppOpening packaged;
        runTask(packaged.prepare());
        EXPECT_FALSE(packaged.picture().isNull());
        EXPECT_EQ(packaged.picture().width(), packaged.picture().height());
    }
    DiagFile log(false);
    // make() prepares with the default picture, so the opening is built by hand here. setShow() is
    // not called, and it plays all the same.
    auto *opening = new AppOpening(window.get());
    opening->setGeometry(window->rect());
    runTask(opening->prepare(QStringLiteral(":/no-such-picture.png")));
    EXPECT_TRUE(opening->picture().isNull());
    opening->show();
    show();
    step(200);
    EXPECT_EQ(opening->state(), AppOpening::State::Opening) << "it plays without the picture";

    // Start-up prepares before the log is open: the failure is written once
    // it is.
    Diag::init(QStringLiteral("Zelmo test"), log.dir.path());
    opening->deliver(new QWidget, false);
    const QStringList handled = log.linesStartingWith(QStringLiteral("handled"));
    ASSERT_EQ(handled.size(), 1);
    EXPECT_TRUE(handled.first().startsWith(
        QStringLiteral("handled widgets/app_opening: FormatError: the opening picture could not be read")))
        << handled.first().toStdString();
    untilOver(opening);
    EXPECT_TRUE(opening->isOver());
}

} // namespace zelmo
