/*
 * Turns socket signals into an ordered stream that one reader awaits. Messages pass through two
 * queues: onBinary() fills m_arrived, and drain() moves them to m_incoming, halting at the gate
 * with the first one; next() takes them from there. Errors join m_incoming directly, and the end
 * is a flag beside it, so the reader still gets what was queued before the end.
 */
#include "sync/ws_channel.h"

#include "core/detach.h"

#include <QWebSocket>

namespace zelmo {

WsChannel::WsChannel(QWebSocket *socket, Gate gate, GateSlots *slots, WsLimits limits, QObject *parent)
    : QObject(parent), m_socket(socket), m_gate(std::move(gate)), m_slots(slots), m_limits(limits)
{
    m_socket->setParent(this);
    const qint64 first = m_gate ? m_limits.beforeGate : m_limits.message;
    // Checked against each frame's header, before its payload is read.
    m_socket->setMaxAllowedIncomingFrameSize(quint64(first));
    m_socket->setMaxAllowedIncomingMessageSize(quint64(first));
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, &WsChannel::onBinary);
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &WsChannel::onError);
    connect(m_socket, &QWebSocket::disconnected, this, &WsChannel::onDisconnected);
    connect(m_socket, &QWebSocket::pong, this, [this] { m_pongDue = false; });
    connect(&m_ping, &QTimer::timeout, this, &WsChannel::onPingTick);
    m_ping.start(m_limits.pingMs);
    if (!m_gate)
        return;
    m_gateWait.setSingleShot(true);
    connect(&m_gateWait, &QTimer::timeout, this, [this] {
        // m_gateRan is set when the first message reaches the gate, so a slow gate is not cut off
        // by this timer.
        if (!m_gateRan)
            close();
    });
    m_gateWait.start(m_limits.gateWaitMs);
    m_holdsSlot = !m_slots || m_slots->take();
    if (!m_holdsSlot) {
        // Nothing was taken, so nothing may be given back. Closing waits for the event loop, so
        // the creator can connect to ended() first.
        m_slots = nullptr;
        QTimer::singleShot(0, this, &WsChannel::close);
    }
}

WsChannel::~WsChannel()
{
    if (m_holdsSlot && m_slots)
        m_slots->give();
    // A waiting reader resumes, finds the channel gone and returns.
    if (m_wake)
        m_wake->complete(true);
    if (m_gate)
        m_gateResult.complete(QVariant());
}

QCoro::Task<std::optional<QByteArray>> WsChannel::next()
{
    QPointer<WsChannel> self(this);
    while (m_incoming.isEmpty() && !m_ended) {
        m_wake = std::make_unique<Completion<bool>>();
        // The copy is awaited because wake() and the destructor do away with m_wake itself.
        const Completion<bool> wake = *m_wake;
        co_await wake;
        if (!self)
            co_return std::nullopt;
    }
    if (m_incoming.isEmpty())
        co_return std::nullopt;
    Item item = m_incoming.dequeue();
    if (!item.error.isEmpty())
        throw ChannelError(item.error);
    co_return std::move(item.bytes);
}

QCoro::Task<QVariant> WsChannel::gateResult()
{
    const Completion<QVariant> result = m_gateResult;
    co_return co_await result;
}

void WsChannel::send(const QByteArray &bytes)
{
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->sendBinaryMessage(bytes);
}

void WsChannel::close()
{
    m_socket->close();
    m_arrived.clear();
    endIncoming();
}

void WsChannel::onBinary(const QByteArray &message)
{
    if (m_ended)
        return;
    // Until the gate has passed, a peer cannot make the channel hold more
    // than a few small messages.
    if (m_gate && !m_gateResult.isDone() && m_arrived.size() >= m_limits.waitingAtGate) {
        // The message at the gate has left m_arrived already: with the default of 4, one is
        // checked, four wait, and the sixth closes the channel.
        close();
        return;
    }
    m_arrived.enqueue(message);
    if (!m_draining)
        detach(drain());
}

QCoro::Task<> WsChannel::drain()
{
    QPointer<WsChannel> self(this);
    m_draining = true;
    while (!m_arrived.isEmpty()) {
        QByteArray message = m_arrived.dequeue();
        if (m_gate && !m_gateRan) {
            m_gateRan = true;
            QVariant answer = co_await m_gate(message);
            if (!self)
                co_return;
            finishGate(answer);
            if (!answer.isValid()) {
                close();
                break;
            }
        }
        push({std::move(message), {}});
    }
    m_draining = false;
    // A disconnect during the gate is held back to here, so messages that had arrived go to the
    // reader first.
    if (m_endAfterDrain)
        endIncoming();
}

void WsChannel::finishGate(const QVariant &answer)
{
    m_gateWait.stop();
    m_gateResult.complete(answer);
    if (m_holdsSlot && m_slots) {
        m_slots->give();
        // Cleared so that neither a second call nor the destructor gives the slot back twice.
        m_holdsSlot = false;
    }
    if (answer.isValid()) {
        m_socket->setMaxAllowedIncomingFrameSize(quint64(m_limits.message));
        m_socket->setMaxAllowedIncomingMessageSize(quint64(m_limits.message));
    }
}

void WsChannel::onError()
{
    if (m_gate && !m_gateResult.isDone())
        finishGate(QVariant());
    // The text must not be empty: next() takes an item without one for a message.
    push({{}, m_socket->errorString().isEmpty() ? QStringLiteral("The socket failed") : m_socket->errorString()});
}

void WsChannel::onDisconnected()
{
    if (m_gate && !m_gateResult.isDone())
        finishGate(QVariant());
    if (m_draining)
        m_endAfterDrain = true;
    else
        endIncoming();
}

void WsChannel::onPingTick()
{
    // With the default 25000 ms, a peer that goes silent is dropped 25 to 50 seconds later.
    if (m_pongDue) {
        m_socket->abort();
        return;
    }
    m_pongDue = true;
    m_socket->ping();
}

void WsChannel::push(Item item)
{
    if (m_ended)
        return;
    m_incoming.enqueue(std::move(item));
    wake();
}

void WsChannel::endIncoming()
{
    // close() and the disconnect it causes both come here; ended() goes out once.
    if (m_ended)
        return;
    m_ended = true;
    m_ping.stop();
    m_gateWait.stop();
    wake();
    Q_EMIT ended();
}

void WsChannel::wake()
{
    // Emptied before completing, so a reader that resumes and waits again keeps its new
    // completion.
    if (m_wake)
        std::exchange(m_wake, nullptr)->complete(true);
}

} // namespace zelmo
