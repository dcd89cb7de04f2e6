/*
 * Drives a drawing pad with made-up mouse, pen and direct pointer input, then checks its strokes,
 * its tools and the pixels of the PNG it exports. The fixture pushes the pad on a navigator that
 * awaits a result, and a small coroutine stores that result where a test can read it. Pixel checks
 * rest on a sheet 800 wide becoming a picture 1400 wide, a scale of 1.75, so the sheet must have
 * its size before anything is exported.
 */
#include "journal/drawing_pad.h"
#include "support/look_fixture.h"
#include "support/run_task.h"
#include "widgets/choice_chip.h"
#include "widgets/navigator.h"
#include "widgets/text_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPointingDevice>
#include <QSlider>
#include <QTabletEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zelmo {

namespace {

const QColor paper = QColor::fromRgba(DrawingPad::paperColor);
const QColor rule = QColor::fromRgba(DrawingPad::ruleColor);

// A pen of a drawing tablet: its tip, or its eraser end.
const QPointingDevice &penDevice(QPointingDevice::PointerType end)
{
    // Static, because each event keeps only a pointer to its device. The two ends differ in
    // pointer type, which is how the pad can tell drawing from erasing.
    static const QPointingDevice tip(QStringLiteral("test pen"), 7001, QInputDevice::DeviceType::Stylus,
                                     QPointingDevice::PointerType::Pen,
                                     QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    static const QPointingDevice eraser(QStringLiteral("test pen eraser"), 7002, QInputDevice::DeviceType::Stylus,
                                        QPointingDevice::PointerType::Eraser,
                                        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    return end == QPointingDevice::PointerType::Eraser ? eraser : tip;
}

// An empty png alone could mean that no answer has come yet or that the answer was nothing. The
// flag tells the two apart.
struct Outcome {
    std::optional<QByteArray> png;
    bool done = false;
};

// Both arguments are taken by value so that they live in the coroutine's frame while it waits. The
// shared outcome therefore stays valid however long the page is open.
QCoro::Task<> keep(QCoro::Task<std::optional<QByteArray>> task, std::shared_ptr<Outcome> outcome)
{
    outcome->png = co_await std::move(task);
    outcome->done = true;
}

// Whether two colours are alike within the antialiasing's rounding.
bool near(QColor a, QColor b, int slack = 6)
{
    // Each channel is compared by itself and alpha is left out. With a slack of 6, reds of 250 and
    // 244 are alike and 250 and 243 are not.
    return std::abs(a.red() - b.red()) <= slack && std::abs(a.green() - b.green()) <= slack &&
           std::abs(a.blue() - b.blue()) <= slack;
}

// The pad pushed over a first page of a window's navigator, its sheet
// 800 by 600.
class DrawingPadTest : public LookFixture {
protected:
    DrawingPadTest() : navigator(new Navigator(window.get()))
    {
        window->resize(900, 900);
        navigator->resize(window->size());
        // A plain page lies underneath, so the pad has something to return to when it closes.
        navigator->push(new QWidget);
        pad = new DrawingPad;
        pending = keep(navigator->pushFor<QByteArray>(pad), outcome);
        show();
        advance(600);
        // Sized last, once the page is shown, since a layout pass can give the sheet another size.
        // The pixel positions in the tests hold only for a width of 800.
        pad->sheet()->resize(800, 600);
    }

    QWidget *sheet() const { return pad->sheet(); }

    // Needs at least one point. The release comes at the place of the last move, which gives the
    // stroke no further point.
    void drag(const QList<QPoint> &points)
    {
        QTest::mousePress(sheet(), Qt::LeftButton, {}, points.first());
        for (const QPoint &point : points.mid(1))
            QTest::mouseMove(sheet(), point);
        QTest::mouseRelease(sheet(), Qt::LeftButton, {}, points.last());
    }

    void pen(QEvent::Type type, QPointF at, QPointingDevice::PointerType end = QPointingDevice::PointerType::Pen)
    {
        // Qt reports the buttons still held after the event, so a release carries none, though the
        // button that caused it is still named.
        const Qt::MouseButtons buttons = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
        QTabletEvent event(type, &penDevice(end), at, sheet()->mapToGlobal(at), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier,
                           Qt::LeftButton, buttons);
        // Delivered before the call returns, so the event can live on the stack and the pad's
        // state can be checked straight after.
        QApplication::sendEvent(sheet(), &event);
    }

    void penStroke(const QList<QPointF> &points, QPointingDevice::PointerType end = QPointingDevice::PointerType::Pen)
    {
        pen(QEvent::TabletPress, points.first(), end);
        for (const QPointF &point : points.mid(1))
            pen(QEvent::TabletMove, point, end);
        pen(QEvent::TabletRelease, points.last(), end);
    }

    // Goes through the encoded PNG and back, so the pixel checks see what a receiver of the bytes
    // would see.
    QImage exported() const { return QImage::fromData(pad->exportPng(), "PNG"); }

    Navigator *navigator;
    DrawingPad *pad;
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
    QCoro::Task<> pending;
};

} // namespace

TEST(DrawingPadExport, KeepsTheWidthWhereThePixelCapAllows)
{
    struct Case {
        QSizeF sheet;
        QSize picture;
    };
    // The width is fixed at 1400 and the height follows: 400 by 900 is scaled by 3.5 to 1400 by
    // 3150. A sheet with no width or no height gives the default QSize, which is invalid.
    for (const Case &c :
         {Case{{800, 600}, {1400, 1050}}, Case{{400, 900}, {1400, 3150}}, Case{{0, 600}, {}}, Case{{800, 0}, {}}}) {
        SCOPED_TRACE(testing::Message() << c.sheet.width() << "x" << c.sheet.height());
        EXPECT_EQ(DrawingPad::exportSize(c.sheet), c.picture);
    }
    // A sheet a hundred times as tall as wide would make a picture of 196
    // megapixels at the full width.
    const QSize narrow = DrawingPad::exportSize({10, 1000});
    EXPECT_LE(qint64(narrow.width()) * narrow.height(), DrawingPad::exportPixelCap);
    // Whole pixels cannot keep the ratio exactly, so it may be off by half from 100.
    EXPECT_NEAR(qreal(narrow.height()) / narrow.width(), 100.0, 0.5);
}

TEST_F(DrawingPadTest, ExportsTheRuledSheetAndAStroke1400Wide)
{
    drag({{100, 300}, {200, 300}, {300, 300}, {400, 300}});
    const QImage image = exported();
    // Stops here on a wrong size, because the pixel positions below would then mean nothing.
    ASSERT_EQ(image.size(), QSize(1400, 1050));
    // The rules lie every 63 pixels from 70 down, a pixel and a bit thick.
    for (int y : {70, 133, 196, 1015})
        EXPECT_TRUE(near(image.pixelColor(1000, y), rule, 12)) << y;
    EXPECT_TRUE(near(image.pixelColor(1000, 100), paper, 1));
    EXPECT_TRUE(near(image.pixelColor(1000, 1045), paper, 1)) << "no rule past the last that fits";
    // The stroke in the first pen, 3.5 wide: 6 pixels in the picture.
    EXPECT_TRUE(near(image.pixelColor(350, 525), QColor::fromRgba(DrawingPad::pens[0])));
    // The stroke's middle is at 300 × 1.75 = 525 and it reaches about 3 pixels to each side, so
    // 540 is clear of it. The nearest rules, at 511 and 574, are clear of it too.
    EXPECT_TRUE(near(image.pixelColor(350, 540), paper, 1));
}

TEST_F(DrawingPadTest, ATapDrawsADotAsWideAsThePen)
{
    pad->setPenWidth(10);
    QTest::mouseClick(sheet(), Qt::LeftButton, {}, QPoint(400, 100));
    ASSERT_EQ(pad->strokes().size(), 1);
    // A press without a move leaves a single point, and a line through one point has no length, so
    // the pad has to paint it as a dot.
    EXPECT_EQ(pad->strokes()[0].points.size(), 1);
    const QImage image = exported();
    const QColor ink = QColor::fromRgba(DrawingPad::pens[0]);
    // 10 logical pixels are 17.5 in the picture, around (700, 175).
    EXPECT_TRUE(near(image.pixelColor(700, 175), ink));
    // The dot's radius is 8.75 pixels: 7 to the right is still ink, while 11 to the right and 10
    // above are paper. The nearest rules, at 133 and 196, touch none of these places.
    EXPECT_TRUE(near(image.pixelColor(707, 175), ink));
    EXPECT_TRUE(near(image.pixelColor(711, 175), paper, 1));
    EXPECT_TRUE(near(image.pixelColor(700, 165), paper, 1));
}

TEST_F(DrawingPadTest, ThePenTurnsPencilModeOnForGoodAndDropsTheHandsStroke)
{
    // The mouse stands for the hand here. Its stroke is left unfinished on purpose, so that the
    // pen comes down in the middle of it.
    QTest::mousePress(sheet(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(sheet(), QPoint(80, 60));
    ASSERT_TRUE(pad->isDrawing());
    EXPECT_FALSE(pad->pencilCaption()->isVisible());
    penStroke({{100, 200}, {200, 220}, {300, 240}});
    EXPECT_TRUE(pad->isPencilMode());
    EXPECT_TRUE(pad->pencilCaption()->isVisible());
    ASSERT_EQ(pad->strokes().size(), 1) << "the hand's stroke went";
    EXPECT_EQ(pad->strokes()[0].points.first(), QPointF(100, 200));
    // The hand lifts only after its stroke was dropped. The count of 1 further down shows that
    // this late release adds nothing.
    QTest::mouseRelease(sheet(), Qt::LeftButton, {}, QPoint(80, 60));

    drag({{50, 400}, {150, 400}});
    EXPECT_EQ(pad->strokes().size(), 1) << "from now on only the pen draws";
    penStroke({{50, 500}, {150, 500}});
    EXPECT_EQ(pad->strokes().size(), 2);
}

TEST_F(DrawingPadTest, ThePensEraserEndErasesFourTimesAsWide)
{
    pad->setPenWidth(4);
    drag({{100, 90}, {700, 90}});
    // The eraser tool is not chosen, so the erasing below can come only from the end of the pen.
    ASSERT_FALSE(pad->eraser());
    penStroke({{400, 40}, {400, 140}}, QPointingDevice::PointerType::Eraser);
    ASSERT_EQ(pad->strokes().size(), 2);
    EXPECT_TRUE(pad->strokes()[1].eraser);
    // Four times the pen's width of 4. In the picture that is 28 pixels, 14 to each side of x =
    // 700.
    EXPECT_EQ(pad->strokes()[1].width, 16);
    // The caption took its room from the sheet.
    settle();
    // The pen turned pencil mode on and its caption changed the layout, so the size is set again
    // after that has settled. Otherwise the scale would no longer be 1.75.
    sheet()->resize(800, 600);
    const QImage image = exported();
    // Paper over the stroke and over the rule at 40 (70 in the picture).
    EXPECT_TRUE(near(image.pixelColor(700, 157), paper, 1));
    EXPECT_TRUE(near(image.pixelColor(700, 70), paper, 1));
    EXPECT_TRUE(near(image.pixelColor(300, 157), QColor::fromRgba(DrawingPad::pens[0])));
    EXPECT_TRUE(near(image.pixelColor(1200, 70), rule, 12));
}

TEST_F(DrawingPadTest, ASecondPointerWhileDrawingIsIgnored)
{
    QTest::mousePress(sheet(), Qt::LeftButton, {}, QPoint(50, 50));
    // Pointer 5 comes down while the mouse holds the stroke. Neither its press nor its move may
    // reach the points, which are compared as a whole below.
    pad->pointerDown(5, QPointF(300, 300), DrawingPad::Device::Finger);
    pad->pointerMove(5, QPointF(350, 300));
    QTest::mouseMove(sheet(), QPoint(60, 60));
    QTest::mouseRelease(sheet(), Qt::LeftButton, {}, QPoint(60, 60));
    ASSERT_EQ(pad->strokes().size(), 1);
    EXPECT_EQ(pad->strokes()[0].points, (QList<QPointF>{{50, 50}, {60, 60}}));
}

TEST_F(DrawingPadTest, ToolsChangeOnlyLaterStrokesAndAColourEndsTheEraser)
{
    EXPECT_TRUE(pad->penButton(0)->isChecked());
    pad->penButton(2)->click();
    // The slider counts in tenths: 80 gives a pen 8 wide, and the eraser after it 4 × 8 = 32.
    pad->widthSlider()->setValue(80);
    drag({{100, 100}, {200, 100}});
    pad->eraserChip()->click();
    EXPECT_TRUE(pad->eraser());
    EXPECT_TRUE(pad->eraserChip()->isSelected());
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(pad->penButton(i)->isChecked()) << "no ring while erasing";
    drag({{100, 200}, {200, 200}});
    pad->penButton(1)->click();
    EXPECT_FALSE(pad->eraser());
    EXPECT_TRUE(pad->penButton(1)->isChecked());
    drag({{100, 300}, {200, 300}});

    // Looked at only after all the tool changes, so a stroke that followed the current tool
    // instead of keeping its own colour and width would show here.
    ASSERT_EQ(pad->strokes().size(), 3);
    EXPECT_EQ(pad->strokes()[0].color, QColor::fromRgba(DrawingPad::pens[2]));
    EXPECT_EQ(pad->strokes()[0].width, 8);
    EXPECT_TRUE(pad->strokes()[1].eraser);
    EXPECT_EQ(pad->strokes()[1].width, 32);
    EXPECT_EQ(pad->strokes()[2].color, QColor::fromRgba(DrawingPad::pens[1]));
    EXPECT_FALSE(pad->strokes()[2].eraser);
}

TEST_F(DrawingPadTest, UndoAndClearWaitForStrokesAndForTheStrokeToEnd)
{
    EXPECT_FALSE(pad->undoButton()->isEnabled());
    EXPECT_FALSE(pad->clearButton()->isEnabled());
    drag({{100, 100}, {200, 100}});
    drag({{100, 200}, {200, 200}});
    EXPECT_TRUE(pad->undoButton()->isEnabled());

    QTest::mousePress(sheet(), Qt::LeftButton, {}, QPoint(100, 300));
    pad->undo();
    pad->clearAll();
    // The stroke under way is already counted: two finished and one begun make 3. Both calls must
    // leave all of them alone until the release.
    EXPECT_EQ(pad->strokes().size(), 3) << "nothing while a stroke is drawn";
    QTest::mouseRelease(sheet(), Qt::LeftButton, {}, QPoint(100, 300));

    pad->undoButton()->click();
    EXPECT_EQ(pad->strokes().size(), 2);
    pad->clearButton()->click();
    EXPECT_TRUE(pad->strokes().isEmpty());
    EXPECT_FALSE(pad->undoButton()->isEnabled());
    EXPECT_FALSE(pad->clearButton()->isEnabled());
}

// While a stroke is drawn the kept picture of the sheet is not made again.
TEST_F(DrawingPadTest, AStrokeInProgressPaintsOverTheKeptPicture)
{
    drag({{100, 100}, {200, 100}});
    // Paints once now, so that the picture holding the first stroke is made before the count is
    // read. Unlike update(), repaint() paints at once, and so each pass of the loop is a real
    // paint.
    sheet()->repaint();
    const int made = pad->pictureMade();
    QTest::mousePress(sheet(), Qt::LeftButton, {}, QPoint(100, 200));
    for (int x = 110; x < 400; x += 10) {
        QTest::mouseMove(sheet(), QPoint(x, 200));
        sheet()->repaint();
    }
    EXPECT_EQ(pad->pictureMade(), made);
    QTest::mouseRelease(sheet(), Qt::LeftButton, {}, QPoint(400, 200));
    sheet()->repaint();
    // The finished stroke joins the kept picture in one new making, however many moves it had.
    EXPECT_EQ(pad->pictureMade(), made + 1);
}

TEST_F(DrawingPadTest, DoneWithoutStrokesGivesNothing)
{
    pad->doneButton()->click();
    advance(600);
    ASSERT_TRUE(outcome->done);
    // The task did end, but with no value, so the caller can tell an empty sheet from a drawing.
    EXPECT_FALSE(outcome->png.has_value());
}

TEST_F(DrawingPadTest, DoneGivesThePngAndEscapeGivesNothing)
{
    drag({{100, 100}, {200, 100}});
    // Taken before the click, because the pad may not outlive its page once that closes.
    const QByteArray expected = pad->exportPng();
    pad->doneButton()->click();
    advance(600);
    ASSERT_TRUE(outcome->done);
    ASSERT_TRUE(outcome->png.has_value());
    EXPECT_EQ(*outcome->png, expected);
    EXPECT_EQ(QImage::fromData(*outcome->png, "PNG").width(), 1400);

    auto again = std::make_shared<Outcome>();
    auto *second = new DrawingPad;
    QCoro::Task<> waiting = keep(navigator->pushFor<QByteArray>(second), again);
    advance(600);
    // A dot is drawn first, so that Escape has a real drawing to throw away and the empty result
    // is not just that of an empty sheet.
    second->pointerDown(0, {10, 10}, DrawingPad::Device::Finger);
    second->pointerUp(0);
    second->sheet()->setFocus();
    QTest::keyClick(second->sheet(), Qt::Key_Escape);
    advance(600);
    ASSERT_TRUE(again->done);
    EXPECT_FALSE(again->png.has_value());
}

} // namespace zelmo

namespace zelmo {

// At a phone's width the tools wrap onto a second line, all on screen.
TEST_F(DrawingPadTest, NarrowTheToolsWrapAndStayOnScreen)
{
    window->resize(400, 760);
    navigator->resize(window->size());
    advance(600);
    const QRect padArea = pad->rect();
    // The first and the last of the five pens stand for the row of them.
    for (QWidget *tool : std::initializer_list<QWidget *>{pad->penButton(0), pad->penButton(4), pad->eraserChip(),
                                                          pad->widthSlider()}) {
        const QRect place(tool->mapTo(pad, QPoint()), tool->size());
        EXPECT_TRUE(tool->isVisibleTo(pad));
        EXPECT_TRUE(padArea.contains(place)) << place.x() << "," << place.y();
        // A tool could lie within the pad and still stick out of the row that holds it, so the
        // row, two parents up, is checked as well.
        EXPECT_TRUE(QRect(QPoint(), tool->parentWidget()->parentWidget()->size())
                        .contains(QRect(tool->mapTo(tool->parentWidget()->parentWidget(), QPoint()), tool->size())))
            << "inside the tool row";
    }
    // The eraser starting lower than the first pen is the sign that the tools wrapped.
    EXPECT_GT(pad->eraserChip()->mapTo(pad, QPoint()).y(), pad->penButton(0)->mapTo(pad, QPoint()).y());
}

} // namespace zelmo
