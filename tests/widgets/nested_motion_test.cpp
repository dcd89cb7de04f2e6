#include "core/curves.h"
#include "support/look_fixture.h"
#include "support/run_task.h"
#include "widgets/companion.h"
#include "widgets/cross_fade.h"
#include "widgets/fill_box.h"
#include "widgets/form_sheet.h"
#include "widgets/navigator.h"
#include "widgets/reveal.h"
#include "widgets/tilt.h"
#include "widgets/transform_effect.h"

#include <QGraphicsEffect>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>

namespace zelmo {

namespace {

// A block of one colour, to find in the window's picture.
class Swatch : public QWidget {
public:
    explicit Swatch(QColor colour, int height = 60) : m_colour(colour) { setFixedHeight(height); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

const QColor revealColour(0x12, 0xab, 0x34);
const QColor tiltColour(0xc0, 0x20, 0x80);
const QColor pageColour(0x20, 0x40, 0xd0);

} // namespace

TEST(PaintTrap, APaintWarningFailsTheTestItHappensIn)
{
    // The warnings Qt gives for a device painted twice at once, a render
    // through a painter that is not active and unbalanced saves.
    EXPECT_NONFATAL_FAILURE(qWarning("QPainter::begin: A paint device can only be painted by one painter at a time."),
                            "one painter at a time");
    EXPECT_NONFATAL_FAILURE(qWarning("QWidget::render: Cannot render with an inactive painter"), "inactive painter");
    EXPECT_NONFATAL_FAILURE(qWarning("QPainter::restore: Unbalanced save/restore"), "Unbalanced");
    EXPECT_NONFATAL_FAILURE(qWarning("QPainter::begin: Paint device returned engine == 0, type: 2"), "engine == 0");
    // Other warnings pass.
    qWarning("QLayout: a warning of another kind");
}

// Everything in a window drawn by itself: no effect, no stand-in, no held
// updates, every widget where its layout put it.
class NestedMotionTest : public LookFixture {
protected:
    NestedMotionTest()
    {
        source.setMotionLevel(3);
        navigator = new Navigator(window.get());
        window->resize(900, 640);
        navigator->resize(900, 640);
    }

    // What closed is deleted.
    static void deleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Steps the clock a frame at a time, painting the window through its
    // backing store and through a render at every frame.
    void paintFrames(int ms)
    {
        for (int t = 0; t < ms; t += 16) {
            advance(16);
            window->repaint();
            last = window->grab().toImage();
        }
    }

    QColor shownAt(const QWidget *widget) const
    {
        return last.pixelColor(widget->mapTo(window.get(), widget->rect().center()));
    }

    void expectAtRest() const
    {
        // Stand-ins go on the next turn of the event loop.
        deleteClosed();
        for (const TransformEffect *effect : window->findChildren<TransformEffect *>())
            EXPECT_FALSE(effect->isDrawnApart()) << effect->target()->metaObject()->className();
        for (const QWidget *w : window->findChildren<QWidget *>()) {
            EXPECT_TRUE(w->updatesEnabled()) << w->metaObject()->className();
            EXPECT_EQ(w->graphicsEffect(), nullptr) << w->metaObject()->className();
        }
        EXPECT_TRUE(window->findChildren<Companion *>().isEmpty()) << "no stand-in is left behind";
    }

    static void expectLaidOut(const QWidget *widget)
    {
        ASSERT_TRUE(widget->isVisible());
        const QLayout *layout = widget->parentWidget()->layout();
        ASSERT_NE(layout, nullptr);
        const int at = layout->indexOf(widget);
        ASSERT_GE(at, 0);
        EXPECT_EQ(widget->geometry(), layout->itemAt(at)->geometry());
    }

    Navigator *navigator;
    QImage last;
};

TEST_F(NestedMotionTest, AFormWithARevealAndATiltOpensAndClosesIntoItsRealWidgets)
{
    // A dialog on a wide window, a sheet on a narrow one.
    for (const int width : {900, 500}) {
        SCOPED_TRACE(width);
        window->resize(width, 640);
        navigator->resize(width, 640);
        auto *root = new Swatch(pageColour);
        navigator->setRootPage(root);
        show();
        Reveal *reveal = nullptr;
        Tilt *tilt = nullptr;
        QLineEdit *field = nullptr;
        auto build = [&] {
            auto *form = new QWidget;
            auto *column = new QVBoxLayout(form);
            field = new QLineEdit;
            column->addWidget(field);
            reveal = new Reveal(new Swatch(revealColour), 2);
            column->addWidget(reveal);
            tilt = new Tilt(new Swatch(tiltColour), 1.0);
            column->addWidget(tilt);
            column->addStretch(1);
            return form;
        };
        QCoro::Task<QVariant> shown = showFormSheet(*navigator, build);
        paintFrames(48);
        // Mid-way everything in the form is drawn through pictures, yet it
        // is the real form that takes the keys.
        ASSERT_TRUE(navigator->topOverlay());
        EXPECT_TRUE(field->hasFocus());
        EXPECT_NE(shownAt(reveal->child()), revealColour);
        tilt->aimAt(QPointF(5, 5));
        paintFrames(100);
        EXPECT_TRUE(TransformEffect::of(tilt)->isDrawnApart());
        tilt->release();
        paintFrames(1200);
        expectAtRest();
        expectLaidOut(reveal);
        expectLaidOut(tilt);
        expectLaidOut(reveal->child());
        EXPECT_EQ(shownAt(reveal->child()), revealColour);
        EXPECT_EQ(shownAt(tilt->child()), tiltColour);
        QTest::keyClicks(field, QStringLiteral("typed"));
        EXPECT_EQ(field->text(), QStringLiteral("typed"));

        Navigator::close(field, 7);
        paintFrames(120);
        EXPECT_NE(shownAt(tilt->child()), tiltColour) << "closing, the form fades or falls away";
        paintFrames(400);
        EXPECT_EQ(runTask(std::move(shown)).toInt(), 7);
        deleteClosed();
        expectAtRest();
        paintFrames(16);
        EXPECT_EQ(shownAt(root), pageColour);
    }
}

TEST_F(NestedMotionTest, TheLockCoverOverAPageMidFadeLeavesTheRealPages)
{
    // A stage of two pages, the incoming one with a reveal in it.
    auto *stage = new FillBox;
    navigator->setRootPage(stage);
    QPointer<QWidget> outgoing = new Swatch(pageColour);
    outgoing->setParent(stage);
    show();
    auto *incoming = new QWidget(stage);
    incoming->setGeometry(stage->rect());
    auto *column = new QVBoxLayout(incoming);
    auto *reveal = new Reveal(new Swatch(revealColour), 0);
    column->addWidget(reveal);
    column->addStretch(1);
    incoming->show();
    const CrossFade::Style pageFade{200, Curves::easeOut(), Curves::easeOut()};
    CrossFade::fadeOut(outgoing, pageFade, [outgoing] {
        outgoing->hide();
        outgoing->deleteLater();
    });
    CrossFade::fadeIn(incoming, pageFade);
    paintFrames(80);
    ASSERT_TRUE(CrossFade::isFading(incoming));

    // The cover comes mid-fade, over everything, and leaves again.
    const CrossFade::Style coverFade{380, Curves::easeOutCubic(), Curves::easeInCubic(), 0.97, false};
    auto *cover = new Swatch(Qt::black);
    navigator->setCover(cover);
    CrossFade::fadeIn(cover, coverFade);
    paintFrames(160);
    EXPECT_TRUE(TransformEffect::of(cover)->isDrawnApart());
    paintFrames(400);
    EXPECT_EQ(shownAt(cover), QColor(Qt::black));
    QPointer<QWidget> leaving = navigator->takeCover();
    CrossFade::fadeOut(leaving, coverFade, [leaving] { leaving->deleteLater(); });
    paintFrames(200);
    EXPECT_TRUE(leaving);
    paintFrames(400);
    deleteClosed();
    EXPECT_FALSE(leaving);

    expectAtRest();
    EXPECT_FALSE(outgoing);
    EXPECT_EQ(incoming->geometry(), stage->rect());
    expectLaidOut(reveal);
    EXPECT_EQ(shownAt(reveal->child()), revealColour);
}

TEST_F(NestedMotionTest, AtLevelZeroEveryAnimationIsAtItsEndAtOnce)
{
    source.setMotionLevel(0);
    navigator->setRootPage(new Swatch(pageColour));
    show();
    Reveal *reveal = nullptr;
    auto build = [&reveal] {
        auto *form = new QWidget;
        reveal = new Reveal(new Swatch(revealColour), 3);
        (new QVBoxLayout(form))->addWidget(reveal);
        return form;
    };
    QCoro::Task<QVariant> shown = showFormSheet(*navigator, build);
    settle();
    window->repaint();
    last = window->grab().toImage();
    expectAtRest();
    EXPECT_EQ(shownAt(reveal->child()), revealColour);
    Navigator::close(reveal, 1);
    settle();
    EXPECT_EQ(runTask(std::move(shown)).toInt(), 1);
}

} // namespace zelmo
