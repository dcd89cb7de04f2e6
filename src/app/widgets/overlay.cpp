/*
 * Runs the life of a modal layer: animateIn() plays the entrance from 0 to 1, done() stores the
 * result and plays it back to 0, and finish() hides the layer, hands the result out and has it
 * deleted. Each animation step goes through the subclass's place() and a repaint of the scrim.
 * Both runs end in the same finished signal, and m_closing tells them apart.
 */
#include "widgets/overlay.h"

#include "core/curves.h"
#include "widgets/animation.h"
#include "widgets/look.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zelmo {

Overlay::Overlay(QWidget *parent) : QWidget(parent), m_entrance(new Animation(this, Curves::easeOutCubic()))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoMousePropagation);
    connect(m_entrance, &Animation::valueChanged, this, [this](qreal v) {
        place(v);
        update();
    });
    connect(m_entrance, &Animation::finished, this, [this] {
        if (m_closing)
            finish();
    });
}

Overlay::~Overlay()
{
    // Covers an overlay that goes without finish(), for example with its parent: the result is the
    // chosen value if closing had begun, else an invalid one.
    m_result.complete(m_closing ? m_value : QVariant());
}

Overlay *Overlay::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *overlay = qobject_cast<const Overlay *>(w))
            return const_cast<Overlay *>(overlay);
    }
    return nullptr;
}

QCoro::Task<QVariant> Overlay::result()
{
    // The copy lives in the coroutine's frame, so the wait does not go through a member of an
    // overlay that finish() has deleted.
    Completion<QVariant> result = m_result;
    co_return co_await result;
}

qreal Overlay::shown() const
{
    return m_entrance->value();
}

void Overlay::animateIn()
{
    place(0);
    m_entrance->start(0, 1, Look::of(this).motion().ms(entranceMs()));
}

void Overlay::done(const QVariant &result)
{
    if (m_closing)
        return;
    m_closing = true;
    m_value = result;
    // Closed overlays take no more input while they fade out.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_entrance->setCurve(Curves::easeInCubic());
    // Starts from the share reached so far, so closing halfway through the entrance does not jump.
    // It is given three quarters of the entrance's time: 220 becomes 165.
    m_entrance->start(m_entrance->value(), 0, Look::of(this).motion().ms(entranceMs() * 3 / 4));
}

void Overlay::finish()
{
    hide();
    m_result.complete(m_value);
    Q_EMIT closed(m_value);
    // Deferred, because this runs inside a signal of m_entrance and the overlay is still in use
    // further up the stack.
    deleteLater();
}

void Overlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (const qreal dark = scrimOpacity(); dark > 0) {
        QColor scrim(0, 0, 0);
        // setAlphaF() takes 0 to 1 only, hence the clamp. Halfway in, the default 0.35 gives
        // 0.175.
        scrim.setAlphaF(float(dark * std::clamp(shown(), 0.0, 1.0)));
        painter.fillRect(rect(), scrim);
    }
    paintUnder(painter);
}

void Overlay::mousePressEvent(QMouseEvent *event)
{
    if (!contentRect().contains(event->position().toPoint()) && m_dismissible)
        dismiss();
    event->accept();
}

void Overlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_dismissible) {
        dismiss();
        return;
    }
    event->accept();
}

void Overlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Placed at the present share, so a resize in the middle of the animation keeps its progress.
    place(shown());
}

bool Overlay::focusNextPrevChild(bool next)
{
    // Tab cycles through the overlay's own controls only.
    QList<QWidget *> chain;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            chain.append(w);
    }
    // True even with nothing to focus: false would report that the Tab key found no use here.
    if (chain.isEmpty())
        return true;
    const qsizetype at = chain.indexOf(focusWidget());
    // Adding the size keeps the remainder from going negative: Backtab on the first of three gives
    // (0 - 1 + 3) % 3 = 2. If none of them has the focus, Tab takes the first and Backtab the
    // last.
    qsizetype to = at < 0 ? (next ? 0 : chain.size() - 1) : (at + (next ? 1 : -1) + chain.size()) % chain.size();
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void Overlay::focusFirst()
{
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::PopupFocusReason);
            return;
        }
    }
    // With no control to take it, the overlay holds the focus itself, so Escape still reaches
    // keyPressEvent().
    setFocus(Qt::PopupFocusReason);
}

bool Overlay::event(QEvent *event)
{
    if (event->type() == Look::changeEvent())
        update();
    return QWidget::event(event);
}

} // namespace zelmo
