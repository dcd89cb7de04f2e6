#include "widgets/cover_guard.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace zelmo {

namespace {

bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::InputMethodQuery:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
    case QEvent::QueryWhatsThis:
        return true;
    default:
        return false;
    }
}

bool isTabKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
}

// Pop-ups are windows of their own above the window: none outlives the
// cover's coming. A pop-up that refuses to close is hidden.
void closePopups()
{
    QToolTip::hideText();
    for (int i = 0; i < 64; ++i) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        if (!popup->close())
            popup->hide();
    }
}

} // namespace

CoverGuard::CoverGuard(QWidget *host) : QObject(host), m_host(host) {}

CoverGuard::~CoverGuard()
{
    qApp->removeEventFilter(this);
}

CoverGuard *CoverGuard::of(const QObject *host)
{
    return host ? host->findChild<CoverGuard *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void CoverGuard::engage(QWidget *cover)
{
    // Closing a pop-up gives the focus back to where it was before it.
    closePopups();
    closeWindows();
    if (!m_cover)
        m_focusBefore = QApplication::focusWidget();
    m_cover = cover;
    if (m_disabled.removeAll(cover) > 0)
        cover->setEnabled(true);
    qApp->installEventFilter(this);
    // Into the cover first: a disabled layer would hand its focus on.
    moveFocus(0);
    const QList<QWidget *> layers = m_host->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *layer : layers)
        disable(layer);
}

void CoverGuard::release()
{
    qApp->removeEventFilter(this);
    m_cover = nullptr;
    const QList<QPointer<QWidget>> layers = std::exchange(m_disabled, {});
    for (const QPointer<QWidget> &layer : layers) {
        if (layer)
            layer->setEnabled(true);
    }
}

bool CoverGuard::covers(const QObject *object) const
{
    if (!m_cover)
        return false;
    while (object && !object->isWidgetType())
        object = object->parent();
    const auto *widget = static_cast<const QWidget *>(object);
    if (const QWidget *layer = layerOf(widget))
        return layer != m_cover;
    return opensFromHostWindow(widget);
}

bool CoverGuard::hides(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (!w->isWindow())
            continue;
        const QList<CoverGuard *> guards = w->findChildren<CoverGuard *>();
        for (const CoverGuard *guard : guards) {
            if (guard->covers(widget))
                return true;
        }
    }
    return false;
}

bool CoverGuard::opensFromHostWindow(const QWidget *widget) const
{
    const QWidget *hostWindow = m_host->window();
    if (!widget || widget->window() == hostWindow)
        return false;
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (w == hostWindow)
            return true;
    }
    return false;
}

void CoverGuard::closeWindows()
{
    QList<QPointer<QWidget>> open;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && opensFromHostWindow(window))
            open.append(window);
    }
    // The innermost first: a question a dialog waits on ends before it.
    auto depth = [](const QWidget *w) {
        int n = 0;
        for (; w; w = w->parentWidget())
            ++n;
        return n;
    };
    std::sort(open.begin(), open.end(),
              [&depth](const QPointer<QWidget> &a, const QPointer<QWidget> &b) { return depth(a) > depth(b); });
    for (const QPointer<QWidget> &window : std::as_const(open)) {
        if (window && window->isVisible() && !window->close() && window)
            window->hide();
    }
}

QWidget *CoverGuard::layerOf(const QWidget *widget) const
{
    // Through window borders too: a menu opened from a covered field is
    // covered with it.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->parentWidget() == m_host)
            return const_cast<QWidget *>(w);
    }
    return nullptr;
}

void CoverGuard::disable(QWidget *layer)
{
    // A layer disabled on its own account stays so after the cover.
    if (layer == m_cover || layer->isWindow() || layer->testAttribute(Qt::WA_ForceDisabled))
        return;
    layer->setEnabled(false);
    m_disabled.append(layer);
}

bool CoverGuard::holdsFocus() const
{
    // The window's focus widget, also while the window is not active.
    const QWidget *focus = m_cover->window()->focusWidget();
    return focus && (focus == m_cover || m_cover->isAncestorOf(focus));
}

void CoverGuard::moveFocus(int step)
{
    // The cover names its first control through its focus proxy.
    if (step == 0 && m_cover->focusProxy() && m_cover->focusProxy()->isEnabled()) {
        m_cover->setFocus(Qt::OtherFocusReason);
        return;
    }
    QList<QWidget *> chain;
    for (QWidget *w = m_cover->nextInFocusChain(); w && w != m_cover; w = w->nextInFocusChain()) {
        if (m_cover->isAncestorOf(w) && w->isVisibleTo(m_cover) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    }
    if (chain.isEmpty()) {
        if (m_cover->focusPolicy() != Qt::NoFocus)
            m_cover->setFocus(Qt::OtherFocusReason);
        else if (QWidget *focus = QApplication::focusWidget(); focus && covers(focus))
            focus->clearFocus();
        return;
    }
    const qsizetype at = step == 0 ? -1 : chain.indexOf(QApplication::focusWidget());
    const qsizetype n = chain.size();
    const qsizetype to = at < 0 ? (step < 0 ? n - 1 : 0) : ((at + step) % n + n) % n;
    const Qt::FocusReason reason = step == 0  ? Qt::OtherFocusReason
                                   : step > 0 ? Qt::TabFocusReason
                                              : Qt::BacktabFocusReason;
    chain[to]->setFocus(reason);
}

bool CoverGuard::dropInput(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Refused, so that the drag shows it cannot land here.
        static_cast<QDropEvent *>(event)->setDropAction(Qt::IgnoreAction);
        event->ignore();
        break;
    default:
        event->accept();
        break;
    }
    return true;
}

bool CoverGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_cover)
        return false;
    if (watched == m_host && event->type() == QEvent::ChildAdded) {
        // A layer that comes while the cover is up is covered at once.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType())
            disable(static_cast<QWidget *>(child));
        return false;
    }
    if (watched == m_cover && event->type() == QEvent::Show && !holdsFocus()) {
        // A cover put up before its window showed takes the focus now.
        moveFocus(0);
        return false;
    }
    if (event->type() == QEvent::Show && watched->isWidgetType() && covers(watched)) {
        // A pop-up or tooltip a covered widget opens meanwhile closes on the
        // next turn: one hidden at once would leave QMenu::exec() waiting.
        auto *shown = static_cast<QWidget *>(watched);
        if (shown->isWindow())
            QTimer::singleShot(0, shown, [shown] { shown->close(); });
        return false;
    }
    if (isTabKey(event) && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget == m_cover || m_cover->isAncestorOf(widget)) {
            const auto *key = static_cast<const QKeyEvent *>(event);
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            moveFocus(back ? -1 : 1);
            event->accept();
            return true;
        }
    }
    if (isInputEvent(event->type()) && covers(watched))
        return dropInput(event);
    return false;
}

} // namespace zelmo
