/*
 * Stacks pages, overlays, a message bar, effects and a cover as child widgets of one widget, and
 * keeps input from the layers that are covered. Pushing or popping changes m_pages at once; one
 * shared slide then moves the pages, and finishSlide hides or deletes what it leaves behind.
 * Callers await a result that pop or the overlay completes. restack sets the drawing order, while
 * activeLayer and isCovered decide who may have the focus and the input, which an application-wide
 * event filter enforces.
 */
#include "widgets/navigator.h"

#include "core/curves.h"
#include "widgets/accessible.h"
#include "widgets/animation.h"
#include "widgets/cover_guard.h"
#include "widgets/effect_layer.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/overlay.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace zelmo {

namespace {

// Picks the events a covered layer is denied; paint and resize events are not among them, so it
// still draws and lays itself out.
bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

Navigator::Navigator(QWidget *parent)
    : QWidget(parent),
      m_guard(new CoverGuard(this)),
      m_messages(new MessageHost(this)),
      m_effects(new EffectLayer(this)),
      m_slide(new Animation(this, Curves::easeOutCubic()))
{
    Accessible::install();
    connect(m_slide, &Animation::valueChanged, this, &Navigator::slide);
    connect(m_slide, &Animation::finished, this, &Navigator::finishSlide);
    // A filter on the application sees a widget's events before the widget does, wherever it sits
    // in the tree, so new children need no filter of their own.
    qApp->installEventFilter(this);
}

Navigator::~Navigator()
{
    qApp->removeEventFilter(this);
    // Pages and overlays go with their widgets; awaiting callers get nothing.
    for (Page &page : m_pages)
        page.result.complete(QVariant());
}

Navigator *Navigator::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<const Navigator *>(w))
            return const_cast<Navigator *>(navigator);
    }
    return nullptr;
}

// Ownership of handed passes in whatever the outcome: with no navigator it is deleted here, so a
// caller that gets null must not touch it again.
Navigator *Navigator::takerOf(const QWidget *near, QWidget *handed)
{
    Navigator *navigator = of(near);
    if (!navigator)
        delete handed;
    return navigator;
}

QCoro::Task<QVariant> Navigator::dialogFrom(const QWidget *near, QWidget *content, DialogOverlay::Options options)
{
    Navigator *navigator = takerOf(near, content);
    if (!navigator)
        co_return QVariant();
    co_return co_await navigator->showDialog(content, options);
}

QCoro::Task<QVariant> Navigator::overlayFrom(const QWidget *near, Overlay *overlay)
{
    Navigator *navigator = takerOf(near, overlay);
    if (!navigator)
        co_return QVariant();
    co_return co_await navigator->showOverlay(overlay);
}

void Navigator::setRootPage(QWidget *page)
{
    for (Page &old : m_pages) {
        old.result.complete(QVariant());
        if (old.widget)
            old.widget->deleteLater();
    }
    m_pages.clear();
    page->setParent(this);
    page->setAutoFillBackground(true);
    page->setGeometry(rect());
    m_pages.append(Page{page, {}, {}});
    page->show();
    restack();
    Q_EMIT stackChanged();
}

void Navigator::push(QWidget *page)
{
    // Pages are opaque, so a page sliding over another hides it.
    page->setAutoFillBackground(true);
    // m_entering, m_below and m_leaving describe one slide, so a slide still running is brought to
    // its end before they are set anew.
    if (m_slide->isRunning())
        finishSlide();
    QWidget *below = topPage();
    // Saved before the append, while last() is still the page below, and before focusInto moves
    // the focus; pop gives it back.
    if (below)
        m_pages.last().focus = focusOutsideCover();
    page->setParent(this);
    page->setGeometry(rect());
    m_pages.append(Page{page, {}, {}});
    page->show();
    restack();
    m_entering = page;
    m_below = below;
    m_leaving = nullptr;
    // Under the cover the page gets the focus once the cover goes.
    if (!m_cover)
        focusInto(page);
    m_slide->start(0, 1, Look::of(this).motion().ms(pageSlideMs));
    Q_EMIT stackChanged();
}

QCoro::Task<QVariant> Navigator::pushForResult(QWidget *page)
{
    push(page);
    // Copied before waiting, as pop takes the page's entry off the list; the copy has to share its
    // state with that entry, whose completion wakes this caller.
    Completion<QVariant> result = m_pages.last().result;
    co_return co_await result;
}

void Navigator::pop(const QVariant &result)
{
    if (m_pages.size() < 2)
        return;
    if (m_slide->isRunning())
        finishSlide();
    Page page = m_pages.takeLast();
    page.result.complete(result);
    m_leaving = page.widget;
    m_entering = nullptr;
    m_below = topPage();
    if (m_below) {
        // finishSlide hid this page after another was pushed over it, so it has to be shown before
        // it can slide back in.
        m_below->show();
        m_below->setGeometry(rect());
    }
    restack();
    if (m_leaving)
        m_leaving->raise();
    if (m_pages.last().focus && !isCovered(m_pages.last().focus))
        m_pages.last().focus->setFocus();
    else
        focusInto(m_below);
    m_slide->start(1, 0, Look::of(this).motion().ms(pageSlideMs));
    Q_EMIT stackChanged();
}

void Navigator::slide(qreal value)
{
    // The new page slides in from the right; the page under it moves a
    // third of the way to the left.
    const int w = width();
    // With a width of 390, a push at value 0.5 has the new page at x 195 and the page below at
    // -65; at 1 they stand at 0 and -130. A pop runs the same path from 1 to 0 with the leaving
    // page.
    QWidget *moving = m_entering ? m_entering.data() : m_leaving.data();
    if (moving)
        moving->move(int((1 - value) * w), 0);
    if (m_below)
        m_below->move(int(-value * w / 3), 0);
}

// Runs when the slide ends and also when a push or pop cuts it short, in which case it first jumps
// to its target. Pages under the top one are hidden only here, because the slide still shows the
// one below.
void Navigator::finishSlide()
{
    if (m_slide->isRunning())
        m_slide->jumpTo(m_slide->target());
    if (m_leaving) {
        m_leaving->hide();
        m_leaving->deleteLater();
    }
    m_leaving = nullptr;
    for (int i = 0; i + 1 < m_pages.size(); ++i) {
        if (m_pages[i].widget)
            m_pages[i].widget->hide();
    }
    if (QWidget *top = topPage())
        top->setGeometry(rect());
    m_entering = nullptr;
    m_below = nullptr;
}

QWidget *Navigator::topPage() const
{
    return m_pages.isEmpty() ? nullptr : m_pages.last().widget.data();
}

bool Navigator::isTopmost(const QWidget *page) const
{
    return page && page == topPage() && !m_cover && overlays().isEmpty();
}

QCoro::Task<QVariant> Navigator::showDialog(QWidget *content, DialogOverlay::Options options)
{
    return showOverlay(new DialogOverlay(content, options, this));
}

QCoro::Task<QVariant> Navigator::showSheet(QWidget *content, SheetOverlay::Options options)
{
    return showOverlay(new SheetOverlay(content, options, this));
}

QCoro::Task<QVariant> Navigator::showOverlay(Overlay *overlay)
{
    // Taken before the overlay shows and moves the focus, and held weakly because the control may
    // be deleted while the overlay is open.
    QPointer<QWidget> focus = opener();
    overlay->setParent(this);
    overlay->setGeometry(rect());
    m_overlays.append(overlay);
    connect(overlay, &Overlay::closed, this, [this, focus](const QVariant &) {
        m_overlays.removeAll(nullptr);
        // An overlay that is closing but not yet hidden stays listed, so restack and layoutLayers
        // go on placing it.
        m_overlays.removeIf([](const QPointer<Overlay> &o) { return o->isClosing() && o->isHidden(); });
        if (focus && !isCovered(focus))
            focus->setFocus();
        else
            focusInto(activeLayer());
        Q_EMIT stackChanged();
    });
    overlay->show();
    restack();
    overlay->animateIn();
    // Under a cover the overlay waits: uncover finds the earlier focus covered by it and focuses
    // the overlay instead.
    if (!m_cover)
        overlay->focusFirst();
    Q_EMIT stackChanged();
    co_return co_await overlay->result();
}

QList<Overlay *> Navigator::overlays() const
{
    QList<Overlay *> list;
    for (const QPointer<Overlay> &overlay : m_overlays) {
        if (overlay && !overlay->isClosing())
            list.append(overlay);
    }
    return list;
}

Overlay *Navigator::topOverlay() const
{
    const QList<Overlay *> list = overlays();
    return list.isEmpty() ? nullptr : list.last();
}

void Navigator::close(const QWidget *inside, const QVariant &result)
{
    if (Overlay *overlay = Overlay::of(inside))
        overlay->done(result);
}

void Navigator::setCover(QWidget *cover)
{
    if (cover == m_cover)
        return;
    if (m_cover)
        m_cover->deleteLater();
    m_cover = cover;
    // m_cover is already null here, which uncover needs: isCovered and activeLayer read it to
    // choose where the focus goes.
    if (!cover) {
        uncover();
        return;
    }
    cover->setParent(this);
    cover->setGeometry(rect());
    cover->show();
    restack();
    m_guard->engage(cover);
    Q_EMIT stackChanged();
}

QWidget *Navigator::takeCover()
{
    QWidget *cover = m_cover;
    if (!cover)
        return nullptr;
    m_cover = nullptr;
    // Set before uncover, whose restack then raises the old cover over the other layers.
    m_coverLeaving = cover;
    uncover();
    // After the focus has left it: a disabled widget hands its focus on.
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    cover->setEnabled(false);
    return cover;
}

void Navigator::uncover()
{
    m_guard->release();
    restack();
    if (QWidget *focus = m_guard->focusBefore(); focus && !isCovered(focus))
        focus->setFocus();
    else
        focusInto(activeLayer());
    Q_EMIT stackChanged();
}

QWidget *Navigator::opener() const
{
    // A sheet opens after its click's own turn of the event loop, often
    // after a write: a second is ample and a later one is not its click.
    constexpr qint64 clickOpensWithinMs = 1000;
    // A click 300 ms ago gives the clicked control; after 1500 ms, or when that control is hidden,
    // disabled or covered, the focus is used instead.
    if (!m_cover && m_clicked && m_sinceClick.isValid() && m_sinceClick.elapsed() < clickOpensWithinMs &&
        m_clicked->isVisible() && m_clicked->isEnabled() && !isCovered(m_clicked))
        return m_clicked;
    return focusOutsideCover();
}

QWidget *Navigator::focusOutsideCover() const
{
    return m_cover ? m_guard->focusBefore() : QApplication::focusWidget();
}

// Each raise puts its widget on top, so the calls run from the bottom layer up. m_leaving needs
// its own call because pop has taken it off m_pages.
void Navigator::restack()
{
    for (const Page &page : std::as_const(m_pages)) {
        if (page.widget)
            page.widget->raise();
    }
    if (m_leaving)
        m_leaving->raise();
    m_messages->raiseBar();
    for (const QPointer<Overlay> &overlay : std::as_const(m_overlays)) {
        if (overlay)
            overlay->raise();
    }
    m_effects->raise();
    if (m_coverLeaving)
        m_coverLeaving->raise();
    if (m_cover)
        m_cover->raise();
}

QWidget *Navigator::layerOf(const QWidget *widget) const
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->parentWidget() == this)
            return const_cast<QWidget *>(w);
    }
    return nullptr;
}

// The cover wins over overlays and overlays over pages. topOverlay skips a closing overlay, so the
// layer under it becomes active before the overlay is gone.
QWidget *Navigator::activeLayer() const
{
    if (m_cover)
        return m_cover;
    if (Overlay *overlay = topOverlay())
        return overlay;
    return topPage();
}

// With two pages and a dialog, widgets on both pages are covered and the dialog's are not. A
// widget in no layer counts as uncovered, so the navigator itself keeps its input.
bool Navigator::isCovered(const QWidget *widget) const
{
    QWidget *layer = layerOf(widget);
    if (!layer)
        return false;
    QWidget *active = activeLayer();
    if (layer == active)
        return false;
    // The message bar takes input while only pages are under it.
    if (m_messages->owns(layer))
        return m_cover || topOverlay();
    return true;
}

void Navigator::focusInto(QWidget *layer)
{
    if (!layer)
        return;
    if (auto *overlay = qobject_cast<Overlay *>(layer)) {
        overlay->focusFirst();
        return;
    }
    // The focus chain is a ring through the whole window, so each widget is tested for lying in
    // the layer, and the walk ends on coming back to it.
    for (QWidget *w = layer->nextInFocusChain(); w && w != layer; w = w->nextInFocusChain()) {
        if (layer->isAncestorOf(w) && w->isVisibleTo(layer) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (layer->focusPolicy() != Qt::NoFocus)
        layer->setFocus(Qt::OtherFocusReason);
    else if (QWidget *focus = QApplication::focusWidget(); focus && isCovered(focus))
        focus->clearFocus();
}

void Navigator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Look::of(this).ios().groupedBackground);
}

void Navigator::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !m_cover && !topOverlay() &&
        m_pages.size() > 1) {
        pop();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Navigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
}

void Navigator::layoutLayers()
{
    // This puts sliding pages back at x 0 as well, so it has to come before the slide's offsets
    // are applied again.
    for (const Page &page : std::as_const(m_pages)) {
        if (page.widget)
            page.widget->setGeometry(rect());
    }
    if (m_leaving)
        m_leaving->setGeometry(rect());
    // A slide under way goes on at the new width.
    if (m_slide->isRunning())
        slide(m_slide->value());
    for (const QPointer<Overlay> &overlay : std::as_const(m_overlays)) {
        if (overlay)
            overlay->setGeometry(rect());
    }
    m_effects->setGeometry(rect());
    if (m_coverLeaving)
        m_coverLeaving->setGeometry(rect());
    if (m_cover)
        m_cover->setGeometry(rect());
    m_messages->relayout();
}

bool Navigator::eventFilter(QObject *watched, QEvent *event)
{
    if (isInputEvent(event->type()) && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget != this && isAncestorOf(widget) && isCovered(widget)) {
            // Accepting matters as well as returning true: an event left ignored would be offered
            // to the parent widgets next.
            event->accept();
            return true;
        }
        // A release a child left goes on to its parents: the child's
        // control stands.
        const bool passedOn = m_clicked && widget->isAncestorOf(m_clicked) && m_sinceClick.elapsed() < 50;
        if (event->type() == QEvent::MouseButtonRelease && widget != this && isAncestorOf(widget) && !passedOn) {
            // The control clicked: itself, or the nearest one holding it.
            for (QWidget *w = widget; w && w != this; w = w->parentWidget()) {
                // A click on a plain label inside a focusable row records the row. If nothing up
                // to the navigator takes tab focus, the earlier m_clicked stays.
                if (w->focusPolicy() & Qt::TabFocus) {
                    m_clicked = w;
                    m_sinceClick.start();
                    break;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zelmo
