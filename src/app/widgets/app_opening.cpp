#include "widgets/app_opening.h"

#include "core/detach.h"
#include "core/diag.h"
#include "core/format_error.h"
#include "widgets/animation.h"
#include "widgets/look.h"
#include "widgets/next_frame.h"
#include "widgets/opening_painter.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace zelmo {

namespace {

const QString tag = QStringLiteral("widgets/app_opening");

// Completes once the window has brought its picture up to date: its update
// request runs whether or not any widget of it needed painting, so it also
// ends for a window whose content hides every widget below.
class WindowFrameWatch : public QObject {
public:
    WindowFrameWatch(QWidget *window, Completion<bool> done) : QObject(window), m_done(std::move(done))
    {
        window->installEventFilter(this);
        window->update();
    }
    ~WindowFrameWatch() override { m_done.complete(false); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            // Resumes from the event loop, after this update has run.
            m_done.complete(true);
            deleteLater();
        }
        return false;
    }

private:
    Completion<bool> m_done;
};

} // namespace

AppOpening::AppOpening(QWidget *parent) : QWidget(parent), m_progress(new Animation(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_progress, &Animation::finished, this, [this] {
        if (m_state == State::Opening)
            m_firstWait.complete(true);
        else if (m_state == State::Finishing)
            m_finishWait.complete(true);
    });
}

AppOpening::~AppOpening()
{
    // The sequence wakes up to find the widget gone and stops; whoever waits
    // for the end is not left waiting.
    m_boot.complete(Boot{});
    m_firstWait.complete(false);
    m_finishWait.complete(false);
    end();
    if (m_pendingApp && !m_pendingApp->parent())
        delete m_pendingApp;
}

QCoro::Task<> AppOpening::prepare(QString path)
{
    if (!m_picture.isNull())
        co_return;
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        m_pictureFailure = std::make_exception_ptr(
            FormatError(QStringLiteral("the opening picture could not be read: ") + reader.errorString()));
        logPictureFailure();
        co_return;
    }
    m_picture = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void AppOpening::logPictureFailure()
{
    // Start-up prepares before the log is open: the failure waits for it.
    if (!m_pictureFailure || Diag::filePath().isEmpty())
        return;
    Diag::quiet(tag, std::exchange(m_pictureFailure, nullptr));
}

qreal AppOpening::progress() const
{
    return m_progress->value();
}

void AppOpening::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    start();
}

void AppOpening::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_show || Look::of(this).motion().isOff()) {
        m_state = State::Over;
        return;
    }
    m_running = true;
    m_state = State::Opening;
    m_layer = new OpeningPainter(this);
    m_layer->setGeometry(rect());
    m_layer->setPicture(m_picture);
    connect(m_layer, &OpeningPainter::tapped, this, &AppOpening::skip);
    connect(m_progress, &Animation::valueChanged, m_layer, &OpeningPainter::setValue);
    m_layer->show();
    detach(run(), tag);
}

void AppOpening::deliver(QWidget *app, bool atOnce)
{
    if (m_delivered || !app)
        return;
    m_delivered = true;
    m_pendingApp = app;
    logPictureFailure();
    start();
    if (!m_running) {
        place(app);
        return;
    }
    if (atOnce)
        skip();
    m_boot.complete(Boot{app, atOnce});
}

void AppOpening::skip()
{
    m_firstWait.complete(false);
}

QCoro::Task<> AppOpening::frame()
{
    Completion<bool> done;
    if (m_layer) {
        // The layer is on top of everything: it is painted in every frame.
        auto watch = [](QWidget *layer, Completion<bool> seen) -> QCoro::Task<> {
            co_await nextFrame(layer);
            seen.complete(true);
        };
        detach(watch(m_layer, done), tag);
    } else if (isVisible()) {
        // The app may hide this widget and itself behind its screens.
        new WindowFrameWatch(window(), done);
    } else {
        done.complete(false);
    }
    const auto cap = Look::of(this).clock().after(frameCapMs, this, [done]() mutable { done.complete(false); });
    co_await done;
}

QCoro::Task<> AppOpening::run()
{
    QPointer<AppOpening> self(this);
    co_await frame();
    if (!self)
        co_return;
    m_progress->start(0, OpeningPainter::restValue, firstPhaseMs);
    // A skip ends only this wait: the animation runs on.
    co_await m_firstWait;
    if (!self)
        co_return;
    m_state = State::Waiting;

    const Boot boot = co_await m_boot;
    if (!self || !boot.app)
        co_return;
    place(boot.app);
    // Two frames: the app is laid out and painted under the opening before
    // the opening goes.
    co_await frame();
    if (!self)
        co_return;
    co_await frame();
    if (!self)
        co_return;
    if (boot.atOnce) {
        m_progress->stop();
    } else {
        m_state = State::Finishing;
        m_progress->start(std::max(m_progress->value(), OpeningPainter::restValue), 1, finishMs);
        co_await m_finishWait;
        if (!self)
            co_return;
    }
    end();
}

void AppOpening::place(QWidget *app)
{
    m_app = app;
    m_pendingApp = nullptr;
    app->setParent(this);
    app->setGeometry(rect());
    if (m_layer) {
        app->stackUnder(m_layer);
        m_layer->setAppBelow(true);
    }
    app->show();
}

void AppOpening::end()
{
    if (!m_running)
        return;
    m_running = false;
    m_state = State::Over;
    if (m_layer) {
        m_progress->disconnect(m_layer);
        delete m_layer;
    }
    // Only the layer drew it (a megabyte).
    m_picture = QImage();
    // An action that asks for the end now runs at once: the list is taken
    // first.
    const QList<std::function<void()>> actions = std::exchange(m_waiting, {});
    for (const std::function<void()> &action : actions)
        action();
    Q_EMIT over();
}

QCoro::Task<> AppOpening::started()
{
    QPointer<AppOpening> self(this);
    Completion<bool> done;
    const auto cap = Look::of(this).clock().after(startedCapMs, this, [done]() mutable { done.complete(false); });
    co_await frame();
    if (self)
        whenOver(this, [done]() mutable { done.complete(true); });
    else
        done.complete(true);
    co_await done;
}

AppOpening *AppOpening::runningFor(const QWidget *inside)
{
    for (const QWidget *w = inside; w; w = w->parentWidget()) {
        if (auto *opening = qobject_cast<AppOpening *>(const_cast<QWidget *>(w)))
            return opening;
    }
    if (inside) {
        if (auto *opening = inside->window()->findChild<AppOpening *>())
            return opening;
    }
    // A widget not yet put in its window: the opening running in the app.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *opening = qobject_cast<AppOpening *>(top);
        if (!opening)
            opening = top->findChild<AppOpening *>();
        if (opening && opening->isRunning())
            return opening;
    }
    return nullptr;
}

void AppOpening::whenOver(const QWidget *inside, std::function<void()> action)
{
    AppOpening *opening = runningFor(inside);
    if (opening && opening->m_running)
        opening->m_waiting.append(std::move(action));
    else
        action();
}

void AppOpening::paintEvent(QPaintEvent *)
{
    // The plain box until the app is in place.
    QPainter painter(this);
    painter.fillRect(rect(), OpeningPainter::background(this));
}

void AppOpening::resizeEvent(QResizeEvent *)
{
    if (m_app)
        m_app->setGeometry(rect());
    if (m_layer)
        m_layer->setGeometry(rect());
}

} // namespace zelmo
