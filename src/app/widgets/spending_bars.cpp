/*
 * Draws a spending chart in three layers: a cached grid on the widget itself, the animated bars on
 * a canvas inside PlayOnView, and the bubble with the focus ring on an overlay beside the chart.
 * Pointer and keyboard input ends in select(), the one place that changes m_selected. The layers
 * build their painters from the current members at each paint, so a change of state needs only
 * updateLayers(). The overlay doesn't follow the chart by itself, so event() calls placeBubble()
 * when the chart moves, resizes, shows, hides or changes parent.
 */
#include "widgets/spending_bars.h"

#include "widgets/animation.h"
#include "widgets/bar_plan.h"
#include "widgets/focus_ring.h"
#include "widgets/look.h"
#include "widgets/play_on_view.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// Draws one of the chart's painters over the whole of itself; the chart
// takes the pointer for it.
class ChartLayer : public QWidget {
public:
    using Paint = std::function<void(QPainter &, const QSizeF &)>;

    ChartLayer(Paint paint, QWidget *parent = nullptr) : QWidget(parent), m_paint(std::move(paint))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_paint(painter, QSizeF(size()));
    }

private:
    Paint m_paint;
};

} // namespace

SpendingBars::SpendingBars(SpendingBuckets buckets, Formatter format, QColor colour, int height, QWidget *parent)
    : QWidget(parent), m_buckets(std::move(buckets)), m_format(std::move(format)), m_colour(colour), m_height(height)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
    setAccessibleName(spokenName(m_buckets, m_format));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // PlayOnView calls this builder with its animation and takes the canvas, made without a
    // parent. m_canvas stays null until then, which is why updateLayers() checks it.
    auto bars = [this](Animation *animation) {
        auto paint = [this](QPainter &painter, const QSizeF &size) { barsPainter().paint(painter, size); };
        m_canvas = new ChartLayer(paint);
        connect(animation, &Animation::valueChanged, m_canvas, qOverload<>(&QWidget::update));
        return m_canvas;
    };
    m_play = new PlayOnView(QString::fromLatin1(playId), durationMs, shownFraction, bars, this);
    m_play->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_play);
    auto overlay = [this](QPainter &painter, const QSizeF &) {
        // The overlay reaches past the chart by its margins; moving the origin lets the bubble and
        // ring use the chart's own coordinates.
        painter.translate(overlayMargins().left(), overlayMargins().top());
        if (const std::optional<BarBubblePainter> bubble = bubblePainter())
            bubble->paint(painter, QSizeF(size()));
        // Remembers what was last painted, so paintEvent() can tell when the ring has to appear or
        // go.
        m_ringShown = FocusRing::shows(this);
        if (m_ringShown) {
            QPainterPath ring;
            ring.addRoundedRect(QRectF(rect()).adjusted(-3, -3, 3, 3), 10, 10);
            FocusRing::paint(painter, ring, this);
        }
    };
    m_bubble = new ChartLayer(overlay);
    // The layer has no parent yet and stays hidden until placeBubble() finds it one and the chart
    // is visible.
    m_bubble->hide();
    placeBubble();
}

// m_bubble is a QPointer, so it is null if the parent has already deleted the layer, and deleting
// null does nothing.
SpendingBars::~SpendingBars()
{
    // The bubble may live beside the chart, in its parent.
    delete m_bubble.data();
}

void SpendingBars::setBuckets(SpendingBuckets buckets)
{
    if (buckets == m_buckets)
        return;
    m_buckets = std::move(buckets);
    setAccessibleName(spokenName(m_buckets, m_format));
    // The new list is already stored, so listeners to selectionChanged() see it.
    select(std::nullopt);
    // select() returns early when nothing was picked, so the new bars need their own repaint.
    updateLayers();
}

void SpendingBars::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    updateLayers();
}

void SpendingBars::select(std::optional<qsizetype> index)
{
    // An index outside the list means no pick, so on an empty chart every pick ends as none.
    if (index && (*index < 0 || *index >= m_buckets.size()))
        index.reset();
    if (index == m_selected)
        return;
    m_selected = index;
    // The filter sits on the application to see presses on other widgets too, and only while a bar
    // is picked. Going from bar to bar installs it again, which Qt treats as a move, not a second
    // filter.
    if (m_selected)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    const std::optional<BarBubblePainter> bubble = bubblePainter();
    setAccessibleDescription(bubble ? bubble->text() : QString());
    placeBubble();
    updateLayers();
    Q_EMIT selectionChanged();
}

qreal SpendingBars::progress() const
{
    // With motion off the bars stand at full height whatever the animation's value is.
    return Look::of(this).motion().isOff() ? 1.0 : m_play->animation()->value();
}

qreal SpendingBars::textScale() const
{
    // Larger text settings stop at the cap: a scale of 2.0 is drawn at 1.3.
    return std::min(Look::of(this).textScale(), maxTextScale);
}

// paintGrid() compares this painter with the last one drawn, so whatever affects the grid's look
// has to be set here or the cached picture stays.
BarGridPainter SpendingBars::gridPainter() const
{
    const Look &look = Look::of(this);
    BarGridPainter grid;
    grid.buckets = m_buckets;
    grid.lineColour = look.ios().separator;
    grid.labelStyle.family = QString::fromLatin1(TypeScale::textFamily);
    grid.labelStyle.size = 10;
    grid.labelStyle.weight = look.boldText() ? 700 : 400;
    grid.labelStyle.color = look.ios().secondaryLabel;
    grid.textScale = textScale();
    return grid;
}

BarsPainter SpendingBars::barsPainter() const
{
    BarsPainter bars;
    bars.progress = progress();
    bars.buckets = m_buckets;
    bars.colour = m_colour;
    bars.selected = m_selected;
    return bars;
}

std::optional<BarBubblePainter> SpendingBars::bubblePainter() const
{
    if (!m_selected)
        return std::nullopt;
    const AppTheme &theme = Look::of(this).theme();
    BarBubblePainter bubble;
    bubble.buckets = m_buckets;
    bubble.selected = *m_selected;
    // Calling an empty std::function throws, so without a formatter the value text is left empty.
    bubble.valueText = m_format ? m_format(m_buckets[*m_selected].amount) : QString();
    bubble.fill = theme.scheme.inverseSurface;
    bubble.textStyle.family = QString::fromLatin1(TypeScale::textFamily);
    bubble.textStyle.size = 12;
    bubble.textStyle.weight = 600;
    bubble.textStyle.color = theme.scheme.onInverseSurface;
    bubble.textScale = textScale();
    return bubble;
}

QRectF SpendingBars::bubbleRect() const
{
    const std::optional<BarBubblePainter> bubble = bubblePainter();
    return bubble ? bubble->box(QSizeF(size())) : QRectF();
}

QString SpendingBars::spokenName(const SpendingBuckets &buckets, const Formatter &format)
{
    QString name = QStringLiteral("Spending over time.");
    if (buckets.isEmpty())
        return name;
    qsizetype highest = 0;
    for (qsizetype i = 1; i < buckets.size(); ++i) {
        // The strict comparison keeps the first of equal amounts: 5, 9, 9 names the second bucket.
        if (buckets[i].amount > buckets[highest].amount)
            highest = i;
    }
    const QString amount = format ? format(buckets[highest].amount) : QString::number(buckets[highest].amount);
    return name + QStringLiteral(" Highest: ") + buckets[highest].label + QStringLiteral(", ") + amount;
}

QMargins SpendingBars::overlayMargins()
{
    // The 3 matches the outset of the ring in the constructor's overlay, and the ring's own width
    // is added for its stroke. The two have to change together.
    const int ring = 3 + int(FocusRing::width);
    return QMargins(ring, int(BarBubblePainter::maxRise), ring, ring);
}

QSize SpendingBars::sizeHint() const
{
    return QSize(320, m_height);
}

QSize SpendingBars::minimumSizeHint() const
{
    return QSize(0, m_height);
}

bool SpendingBars::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Hide:
        // A page out of sight gives its grid's pixmap back; the grid is
        // drawn again when it paints next.
        m_gridLayer = QPixmap();
        m_gridDrawn.reset();
        // As a sibling the overlay isn't hidden along with the chart, so it is done here.
        placeBubble();
        break;
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::ZOrderChange:
        // Raising the chart among its siblings could cover the overlay, so a change of stacking
        // order places it again too.
        placeBubble();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        updateLayers();
        break;
    default:
        // The look's event type comes from a call at run time, so it can't be a case label.
        if (event->type() == Look::changeEvent())
            updateLayers();
        break;
    }
    return QWidget::event(event);
}

bool SpendingBars::eventFilter(QObject *watched, QEvent *event)
{
    // A press anywhere but on the chart lets go of the picked bar.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && m_selected) {
        // The press may belong to any widget, so it is compared with the chart in global
        // coordinates. Presses on the chart are left to the mouse handlers.
        const QPointF at = static_cast<QMouseEvent *>(event)->globalPosition();
        const QRect chart(mapToGlobal(QPoint(0, 0)), size());
        if (!chart.contains(at.toPoint()))
            select(std::nullopt);
    }
    // The base class returns false, so the press that let go of the bar still reaches its own
    // target.
    return QWidget::eventFilter(watched, event);
}

void SpendingBars::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintGrid(painter);
    // The focus ring lies around the chart, on the layer beside it.
    if (m_bubble && m_ringShown != FocusRing::shows(this))
        m_bubble->update();
}

void SpendingBars::paintGrid(QPainter &painter)
{
    const BarGridPainter grid = gridPainter();
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // The grid is drawn again when its painter reports a difference or the size in device pixels
    // changes: a chart of 320 x 120 at a ratio of 1.5 needs 480 x 180. Otherwise the stored
    // picture is used.
    if (!m_gridDrawn || grid.shouldRepaint(*m_gridDrawn) || m_gridLayer.size() != pixels) {
        m_gridLayer = QPixmap(pixels);
        m_gridLayer.setDevicePixelRatio(ratio);
        // A new pixmap's contents are undefined, so it has to be cleared before the grid is drawn
        // on it.
        m_gridLayer.fill(Qt::transparent);
        QPainter layer(&m_gridLayer);
        grid.paint(layer, QSizeF(size()));
        m_gridDrawn = grid;
        ++m_gridDraws;
    }
    painter.drawPixmap(0, 0, m_gridLayer);
}

void SpendingBars::keyPressEvent(QKeyEvent *event)
{
    // On an empty chart this is -1, which select() turns into no pick.
    const qsizetype last = m_buckets.size() - 1;
    switch (event->key()) {
    case Qt::Key_Right:
        // With nothing picked, Right begins at the first bar and Left at the last; at the ends
        // both stay where they are.
        select(m_selected ? std::min(*m_selected + 1, last) : 0);
        break;
    case Qt::Key_Left:
        select(m_selected ? std::max<qsizetype>(*m_selected - 1, 0) : last);
        break;
    case Qt::Key_Home:
        select(0);
        break;
    case Qt::Key_End:
        select(last);
        break;
    case Qt::Key_Space:
        select(m_selected ? std::nullopt : std::optional<qsizetype>(0));
        break;
    case Qt::Key_Escape:
        // With nothing picked, Escape is the page's.
        if (!m_selected)
            return QWidget::keyPressEvent(event);
        select(std::nullopt);
        break;
    default:
        return QWidget::keyPressEvent(event);
    }
    // A handled key goes no further, so the arrows don't also act on a parent.
    event->accept();
}

void SpendingBars::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // The press itself picks nothing. It becomes a hold after holdMs, a drag once the pointer has
    // gone far enough, or a click on release.
    m_pointerX = m_pressX = event->position().x();
    m_following = false;
    // Held still: the bar under the pointer, then wherever it moves.
    m_hold = Look::of(this).clock().after(holdMs, this, [this] {
        m_following = true;
        touch(m_pointerX);
    });
}

void SpendingBars::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    // Kept up to date even before following starts, so that the hold picks the bar where the
    // pointer is by then.
    m_pointerX = event->position().x();
    // With a drag distance of 10, a press at 100 starts following at 110 or 90, and smaller moves
    // still count as a click.
    if (!m_following && std::abs(m_pointerX - m_pressX) >= QApplication::startDragDistance()) {
        m_hold.reset();
        m_following = true;
    }
    if (m_following)
        touch(m_pointerX);
}

void SpendingBars::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_hold.reset();
    // After a hold or a drag the last bar touched stays picked, without the click's toggle.
    if (m_following) {
        m_following = false;
        return;
    }
    // touch() leaves the selection alone when the same bar is hit, so an unchanged value means the
    // picked bar was clicked.
    const std::optional<qsizetype> before = m_selected;
    touch(event->position().x());
    // The picked bar clicked again lets go.
    if (m_selected == before)
        select(std::nullopt);
}

void SpendingBars::touch(qreal x)
{
    if (m_buckets.isEmpty())
        return;
    const qsizetype index = BarPlan(QSizeF(size()), m_buckets).indexAt(x);
    if (index != m_selected)
        select(index);
}

void SpendingBars::placeBubble()
{
    if (!m_bubble)
        return;
    // Beside the chart in its parent, so that the bubble may rise above the
    // chart and the focus ring lie around it.
    QWidget *holder = parentWidget() ? parentWidget() : this;
    // setParent() hides a widget, so it runs only when the holder differs, and the visibility is
    // set again below.
    if (m_bubble->parentWidget() != holder)
        m_bubble->setParent(holder);
    // The geometry is in the holder's coordinates: the chart's position in its parent, or the
    // origin when the chart holds the layer itself.
    const QRect area(holder == this ? QPoint(0, 0) : pos(), size());
    m_bubble->setGeometry(area.marginsAdded(overlayMargins()));
    m_bubble->setVisible(isVisible());
    if (isVisible())
        m_bubble->raise();
}

void SpendingBars::updateLayers()
{
    // The three layers are separate widgets, so each is asked to repaint; the overlay may already
    // be gone if its parent deleted it first.
    update();
    if (m_canvas)
        m_canvas->update();
    if (m_bubble)
        m_bubble->update();
}

} // namespace zelmo
