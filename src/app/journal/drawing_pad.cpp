/*
 * Takes strokes from mouse and pen, shows them on ruled paper and hands them back as a PNG. The
 * sheet widget turns events into pointerDown, pointerMove and pointerUp, which work on the last
 * entry of m_strokes and call changed to repaint and, once a stroke has ended, to announce it. One
 * pointer draws at a time, and undo and clearAll do nothing while it is down. Screen and export
 * share paintSheet; the screen keeps finished strokes in a cached picture and paints the live one
 * on top.
 */
#include "journal/drawing_pad.h"

#include "widgets/choice_chip.h"
#include "widgets/focus_ring.h"
#include "widgets/icon_button.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QTabletEvent>

#include <cmath>

namespace zelmo {

namespace {

constexpr qreal sheetRadius = 18;
constexpr qreal firstRule = 40;
constexpr qreal ruleGap = 36;
// Ids that tell the two sources apart, so that a mouse release cannot end a pen's stroke.
constexpr int mousePointer = 0;
constexpr int tabletPointer = 1;
// The slider's steps per logical pixel of width: fine enough to feel free.
constexpr int sliderScale = 10;

// Matched to the pad's pens by index: each colour there needs a name at the same place here.
const char *const penNames[] = {"Black pen", "Blue pen", "Red pen", "Green pen", "Amber pen"};

// The sheet of paper: it paints what the pad keeps and hands the pointers
// to it.
class PadSheet : public QWidget {
public:
    explicit PadSheet(DrawingPad *pad) : QWidget(pad), m_pad(pad)
    {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        setCursor(Qt::CrossCursor);
        setAccessibleName(QStringLiteral("Drawing sheet"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), sheetRadius, sheetRadius);
        // Clipped before the pad paints, so its square fill leaves the rounded corners to the page
        // behind.
        painter.setClipPath(shape);
        m_pad->paintScreen(painter, QSizeF(size()));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // The mouse counts as a finger, so pointerDown turns it away in pencil mode.
        if (event->button() == Qt::LeftButton)
            m_pad->pointerDown(mousePointer, event->position(), DrawingPad::Device::Finger);
    }
    void mouseMoveEvent(QMouseEvent *event) override { m_pad->pointerMove(mousePointer, event->position()); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pad->pointerUp(mousePointer);
    }

    // Taken here, a pen's events make no mouse events besides.
    void tabletEvent(QTabletEvent *event) override
    {
        event->accept();
        // Which end is used matters only at the press; the stroke keeps that choice until the
        // release.
        const bool eraserEnd = event->pointerType() == QPointingDevice::PointerType::Eraser;
        switch (event->type()) {
        case QEvent::TabletPress:
            m_pad->pointerDown(tabletPointer, event->position(),
                               eraserEnd ? DrawingPad::Device::PenEraser : DrawingPad::Device::Pen);
            break;
        case QEvent::TabletMove:
            m_pad->pointerMove(tabletPointer, event->position());
            break;
        case QEvent::TabletRelease:
            m_pad->pointerUp(tabletPointer);
            break;
        default:
            break;
        }
    }

private:
    DrawingPad *m_pad;
};

// A pen's colour: a circle of 30, ringed in the accent while it is the pen.
class PenSwatch : public QAbstractButton {
public:
    static constexpr int edge = 40;

    PenSwatch(QColor colour, const QString &name, QWidget *parent) : QAbstractButton(parent), m_colour(colour)
    {
        setFixedSize(edge, edge);
        setCheckable(true);
        setAccessibleName(name);
        setToolTip(name);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // A click must not flip the check itself, or clicking the chosen pen would clear its ring;
    // refreshTools sets the checks from the pad's state.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        // A hairline keeps the darkest pen apart from a dark page.
        painter.setPen(QPen(Look::of(this).ios().separator, 1));
        painter.setBrush(m_colour);
        painter.drawEllipse(centre, 15, 15);
        if (isChecked()) {
            painter.setPen(QPen(Look::of(this).accent(), 3));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, 16.5, 16.5);
        }
        if (FocusRing::shows(this)) {
            QPainterPath ring;
            ring.addEllipse(centre, 19, 19);
            FocusRing::paint(painter, ring, this);
        }
    }

private:
    QColor m_colour;
};

// The pens, then (6 apart) the eraser and the width: on one line centred
// where they fit, else on two.
class ToolRow : public QWidget {
public:
    ToolRow(QWidget *pens, QWidget *controls, QWidget *parent) : QWidget(parent), m_pens(pens), m_controls(controls)
    {
        pens->setParent(this);
        controls->setParent(this);
        // Not Fixed: that would hold the height to one line's hint.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    // Lets the layout give the row more height when it is narrow. With pens 208 and controls 250
    // wide, one line needs 208 + 6 + 250 = 464; at 463 the answer becomes both heights plus 6.
    int heightForWidth(int width) const override { return oneLine(width) ? lineHeight() : twoLines(); }
    QSize sizeHint() const override
    {
        const int w = m_pens->sizeHint().width() + gap + m_controls->sizeHint().width();
        return QSize(w, lineHeight());
    }
    QSize minimumSizeHint() const override
    {
        // The wider box alone sets the least width; asking for the one-line width here would keep
        // the row from getting narrow enough for two lines.
        return QSize(std::max(m_pens->sizeHint().width(), m_controls->sizeHint().width()), lineHeight());
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const QSize pens = m_pens->sizeHint();
        const QSize controls = m_controls->sizeHint();
        if (oneLine(width())) {
            // The space left over is split evenly: a row of 500 with 464 in use starts its pens at
            // 18.
            const int left = (width() - pens.width() - gap - controls.width()) / 2;
            m_pens->setGeometry(left, (lineHeight() - pens.height()) / 2, pens.width(), pens.height());
            m_controls->setGeometry(left + pens.width() + gap, (lineHeight() - controls.height()) / 2, controls.width(),
                                    controls.height());
            return;
        }
        m_pens->setGeometry((width() - pens.width()) / 2, 0, pens.width(), pens.height());
        m_controls->setGeometry((width() - controls.width()) / 2, pens.height() + gap, controls.width(),
                                controls.height());
    }

private:
    static constexpr int gap = 6;
    bool oneLine(int width) const { return sizeHint().width() <= width; }
    int lineHeight() const { return std::max(m_pens->sizeHint().height(), m_controls->sizeHint().height()); }
    int twoLines() const { return m_pens->sizeHint().height() + gap + m_controls->sizeHint().height(); }

    QWidget *m_pens;
    QWidget *m_controls;
};

QPointF middle(QPointF a, QPointF b)
{
    return (a + b) / 2;
}

} // namespace

// The buttons, slider and caption start without a parent and come under the pad through the
// layouts. refreshTools runs last because it works on the widgets made before it.
DrawingPad::DrawingPad(QWidget *parent)
    : QWidget(parent),
      m_sheet(new PadSheet(this)),
      m_undo(new IconButton(QStringLiteral("arrow.uturn.backward"), QStringLiteral("Undo"), 22)),
      m_clear(new IconButton(QStringLiteral("trash"), QStringLiteral("Clear all"), 22)),
      m_done(new TextButton(QStringLiteral("Done"))),
      m_eraserChip(new ChoiceChip(QStringLiteral("Eraser"))),
      m_slider(new QSlider(Qt::Horizontal)),
      m_caption(new TextView(QStringLiteral("Pencil mode: your hand on the screen will not draw"), TextRole::BodySmall,
                             Ink::SecondaryLabel))
{
    setAccessibleName(QStringLiteral("Write or draw"));
    setAutoFillBackground(false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, Look::of(this).theme().metrics.rowGap);
    column->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(Look::of(this).theme().metrics.pageBarInsets);
    auto *back = new IconButton(QStringLiteral("chevron.left"), QStringLiteral("Back"), 22);
    // The navigator is looked up at the click, and Back pops without handing over a drawing.
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
    auto *title = new TextView(QStringLiteral("Write or draw"), TextRole::TitleMedium);
    title->setMaxLines(1);
    title->setAlignment(Qt::AlignCenter);
    m_undo->setToolTip(QStringLiteral("Undo"));
    m_clear->setToolTip(QStringLiteral("Clear all"));
    static_cast<TextButton *>(m_done)->setWeight(600);
    bar->addWidget(back);
    bar->addWidget(title, 1);
    bar->addWidget(m_undo);
    bar->addWidget(m_clear);
    bar->addWidget(m_done);
    column->addLayout(bar);

    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setSize(12);
    m_caption->hide();
    column->addWidget(m_caption);
    auto *sheetBox = new QHBoxLayout;
    sheetBox->setContentsMargins(12, 4, 12, 8);
    sheetBox->addWidget(m_sheet);
    column->addLayout(sheetBox, 1);

    auto *penBox = new QWidget;
    auto *penRow = new QHBoxLayout(penBox);
    penRow->setContentsMargins(0, 0, 0, 0);
    penRow->setSpacing(2);
    for (int i = 0; i < int(pens.size()); ++i) {
        auto *swatch = new PenSwatch(QColor::fromRgba(pens[i]), QString::fromLatin1(penNames[i]), penBox);
        connect(swatch, &QAbstractButton::clicked, this, [this, i] { choosePen(i); });
        penRow->addWidget(swatch);
        m_penButtons << swatch;
    }
    auto *controlBox = new QWidget;
    auto *controlRow = new QHBoxLayout(controlBox);
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->setSpacing(12);
    m_eraserChip->setIcon(QStringLiteral("magic-wand"));
    connect(m_eraserChip, &QAbstractButton::clicked, this, [this] { setEraser(!m_eraser); });
    // Slider steps are whole numbers, so a width counts in tenths: 2.5 is step 25.
    m_slider->setRange(int(minWidth * sliderScale), int(maxWidth * sliderScale));
    m_slider->setFixedWidth(160);
    m_slider->setAccessibleName(QStringLiteral("Pen width"));
    m_slider->setFocusPolicy(Qt::StrongFocus);
    // Set before the connection below, so that rounding to a step does not write back into
    // m_width.
    m_slider->setValue(int(std::lround(m_width * sliderScale)));
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) { m_width = qreal(value) / sliderScale; });
    controlRow->addWidget(m_eraserChip);
    controlRow->addWidget(m_slider);
    column->addWidget(new ToolRow(penBox, controlBox, this));

    connect(m_undo, &QAbstractButton::clicked, this, &DrawingPad::undo);
    connect(m_clear, &QAbstractButton::clicked, this, &DrawingPad::clearAll);
    connect(m_done, &QAbstractButton::clicked, this, &DrawingPad::done);
    refreshTools();
}

DrawingPad::~DrawingPad() = default;

void DrawingPad::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Look::of(this).ios().groupedBackground);
}

// Starts a stroke unless another pointer holds the sheet or a hand touches it in pencil mode. The
// first pen switches pencil mode on and takes the sheet from a hand that is already drawing,
// throwing away that hand's unfinished stroke.
void DrawingPad::pointerDown(int pointer, QPointF at, Device device)
{
    const bool pen = device != Device::Finger;
    if (pen && !m_pencilMode) {
        // The hand that touched before the pen was not meant to draw.
        if (m_pointer && !m_fromPen) {
            m_strokes.removeLast();
            m_pointer.reset();
        }
        m_pencilMode = true;
        m_caption->show();
    }
    if ((m_pencilMode && !pen) || m_pointer)
        return;
    m_pointer = pointer;
    m_fromPen = pen;
    // Erasing is a stroke like the others but four times as wide: a width of 3 rubs out 12. undo
    // can therefore take it back.
    const bool erasing = m_eraser || device == Device::PenEraser;
    m_strokes.append(Stroke{m_color, erasing ? m_width * 4 : m_width, erasing, {at}});
    changed(true);
}

void DrawingPad::pointerMove(int pointer, QPointF at)
{
    // With no pointer down m_pointer is empty and equals no id, so stray moves end here. Otherwise
    // last() is the stroke this pointer began, because undo and clearAll hold off until it is up.
    if (m_pointer != pointer)
        return;
    m_strokes.last().points.append(at);
    changed(true);
}

void DrawingPad::pointerUp(int pointer)
{
    if (m_pointer != pointer)
        return;
    m_pointer.reset();
    changed(false);
}

void DrawingPad::undo()
{
    if (m_pointer || m_strokes.isEmpty())
        return;
    m_strokes.removeLast();
    changed(false);
}

void DrawingPad::clearAll()
{
    if (m_pointer || m_strokes.isEmpty())
        return;
    m_strokes.clear();
    changed(false);
}

void DrawingPad::done()
{
    Navigator *navigator = Navigator::of(this);
    const QByteArray png = exportPng();
    if (!navigator)
        return;
    // A sheet without strokes exports as an empty array, so it closes the page without a result.
    if (png.isEmpty())
        navigator->pop();
    else
        navigator->pop(png);
}

void DrawingPad::choosePen(int index)
{
    m_color = QColor::fromRgba(pens.at(index));
    m_eraser = false;
    refreshTools();
}

void DrawingPad::setEraser(bool on)
{
    m_eraser = on;
    refreshTools();
}

void DrawingPad::setPenWidth(qreal width)
{
    m_slider->setValue(int(std::lround(std::clamp(width, minWidth, maxWidth) * sliderScale)));
    // Moving the slider may already have set m_width to a whole step; this puts the exact value
    // in. Within the limits, 3.14 sets the slider to 31, which gives 3.1, and m_width ends as
    // 3.14.
    m_width = std::clamp(width, minWidth, maxWidth);
}

// live is true while a stroke grows: then only the sheet is repainted, and the version, the tools
// and the signal wait for the end of the stroke.
void DrawingPad::changed(bool live)
{
    m_live = live;
    if (!live) {
        ++m_version;
        refreshTools();
        Q_EMIT strokesChanged();
    }
    m_sheet->update();
}

void DrawingPad::refreshTools()
{
    m_undo->setEnabled(!m_strokes.isEmpty());
    m_clear->setEnabled(!m_strokes.isEmpty());
    // No pen is ringed while erasing, yet m_color still holds the last one, which setEraser(false)
    // brings back.
    for (int i = 0; i < m_penButtons.size(); ++i)
        m_penButtons[i]->setChecked(!m_eraser && m_color == QColor::fromRgba(pens[i]));
    m_eraserChip->setSelected(m_eraser);
}

// Keeps the sheet's shape at exportWidth pixels across unless that makes too many pixels. Then
// width * width * ratio = exportPixelCap is solved for the width: a sheet of 400 by 800 has a
// ratio of 2, so the width becomes the root of half the cap. The lower limit of 1 keeps a very
// flat sheet from ending up without rows.
QSize DrawingPad::exportSize(const QSizeF &sheet)
{
    // A width of zero could not be divided by; the empty size makes exportPng return nothing.
    if (sheet.width() <= 0 || sheet.height() <= 0)
        return {};
    const qreal ratio = sheet.height() / sheet.width();
    qreal width = exportWidth;
    if (width * width * ratio > qreal(exportPixelCap))
        width = std::sqrt(qreal(exportPixelCap) / ratio);
    const int w = std::max(1, int(std::floor(width)));
    return QSize(w, std::max(1, int(std::lround(w * ratio))));
}

QByteArray DrawingPad::exportPng() const
{
    const QSizeF sheet(m_sheet->size());
    const QSize size = exportSize(sheet);
    if (m_strokes.isEmpty() || size.isEmpty())
        return {};
    // The image starts with undefined pixels, so paintSheet's fill has to reach each one. The
    // inner block ends the painter before the image is saved.
    QImage image(size, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Strokes are kept in sheet units and scaled here: a sheet 400 wide in a picture 1000 wide
        // gives 2.5. If that sheet is 333 high, the rows round from 832.5 to 833, which is 333.2
        // sheet units and so slightly more than the sheet itself.
        const qreal scale = qreal(size.width()) / sheet.width();
        painter.scale(scale, scale);
        // The whole sheet down to the picture's last row.
        paintSheet(painter, QSizeF(sheet.width(), size.height() / scale), m_strokes);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void DrawingPad::paintSheet(QPainter &painter, const QSizeF &size, const QList<Stroke> &strokes)
{
    painter.fillRect(QRectF(QPointF(), size), QColor::fromRgba(paperColor));
    painter.setPen(QPen(QColor::fromRgba(ruleColor), 1));
    // Rules lie at 40, 76, 112 and so on, as long as they are above the lower edge.
    for (qreal y = firstRule; y < size.height(); y += ruleGap)
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
    // The order is what makes erasing work: an eraser stroke covers what came before it, and later
    // strokes lie on top.
    for (const Stroke &stroke : strokes)
        paintStroke(painter, stroke);
}

void DrawingPad::paintStroke(QPainter &painter, const Stroke &stroke)
{
    const QColor colour = stroke.eraser ? QColor::fromRgba(paperColor) : stroke.color;
    // A tap leaves one point, which makes no line, so it becomes a disc as wide as the stroke.
    if (stroke.points.size() == 1) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(stroke.points.first(), stroke.width / 2, stroke.width / 2);
        painter.setBrush(Qt::NoBrush);
        return;
    }
    QPainterPath path(stroke.points.first());
    // Recorded points bend the curve and the middles between them are where its pieces meet, which
    // rounds the corners. For (0,0), (10,0), (10,10) the path runs to (5,0), then bends by (10,0)
    // to (10,5), and the closing line reaches (10,10).
    for (int i = 1; i < stroke.points.size(); ++i)
        path.quadTo(stroke.points[i - 1], middle(stroke.points[i - 1], stroke.points[i]));
    path.lineTo(stroke.points.last());
    painter.setPen(QPen(colour, stroke.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

void DrawingPad::paintScreen(QPainter &painter, const QSizeF &size)
{
    // With three strokes and the third still being drawn, finished is 2: the picture holds two and
    // the third is painted over it, so a move need not redraw the whole list.
    const int finished = m_live ? int(m_strokes.size()) - 1 : int(m_strokes.size());
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The picture is made in device pixels to stay sharp: 400 wide at a ratio of 1.5 gives 600.
    // Its own ratio, set below, lets it be painted in logical units.
    const QSize pixels = (size * ratio).toSize();
    // The count alone does not tell drawings apart: undoing one stroke and drawing another gives
    // the same number. With no stroke under way the version has to match too.
    const bool usable = !m_picture.isNull() && m_pictureSize == pixels && m_pictureCount == finished &&
                        (m_live || m_pictureVersion == m_version);
    if (!usable) {
        QPixmap picture(pixels);
        picture.setDevicePixelRatio(ratio);
        QPainter record(&picture);
        record.setRenderHint(QPainter::Antialiasing);
        paintSheet(record, size, m_strokes.mid(0, finished));
        // The painter must let go of the pixmap before it is moved into m_picture.
        record.end();
        m_picture = std::move(picture);
        m_pictureSize = pixels;
        m_pictureCount = finished;
        m_pictureVersion = m_version;
        ++m_pictureMade;
    }
    painter.drawPixmap(QPointF(), m_picture);
    if (m_live && !m_strokes.isEmpty())
        paintStroke(painter, m_strokes.last());
}

} // namespace zelmo
