#pragma once

#include "core/app_error.h"
#include "core/completion.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWebSocket;

namespace zelmo {

// The socket of a channel failed.
class ChannelError : public AppError {
public:
    using AppError::AppError;
};

// How many sockets may wait at their first-message check at once; a socket
// beyond that is closed at once. One is shared by the channels of a server.
class GateSlots {
public:
    explicit GateSlots(int count) : m_free(count) {}
    bool take()
    {
        if (m_free <= 0)
            return false;
        --m_free;
        return true;
    }
    void give() { ++m_free; }
    int free() const { return m_free; }

private:
    int m_free;
};

// What a channel lets a peer send.
struct WsLimits {
    // Until the gate has passed (a greeting is well under this).
    qint64 beforeGate = 64 * 1024;
    // After it, or without a gate: a page of rows or a file chunk.
    qint64 message = 8 * 1024 * 1024;
    // Messages that may wait while the gate runs.
    int waitingAtGate = 4;
    // How long a socket may stay silent before its first message.
    int gateWaitMs = 15000;
    // Keep-alive pings; a socket that misses an answer is dropped.
    int pingMs = 25000;
};

// Carries the sealed messages of one sync conversation over a web socket:
// binary messages in the order they came (text ones are ignored), each
// handled only after the one before it. An optional gate sees the first
// message before anything else does (the server finds the peer's key with
// it); when it answers none the channel closes and delivers nothing.
// Messages are small until the gate has passed, and few may wait for it.
class WsChannel : public QObject {
    Q_OBJECT
public:
    // The gate's answer; an invalid value refuses the socket.
    using Gate = std::function<QCoro::Task<QVariant>(QByteArray)>;

    // Takes the socket over. With a gate and slots, the channel holds a slot
    // until its gate has answered.
    WsChannel(QWebSocket *socket, Gate gate = {}, GateSlots *slots = nullptr, WsLimits limits = {},
              QObject *parent = nullptr);
    ~WsChannel() override;

    // The next message, in order; none once the channel has ended. A socket
    // error arrives as ChannelError in its place. One reader at a time.
    QCoro::Task<std::optional<QByteArray>> next();
    // The gate's answer: invalid when it refused, or when the socket failed
    // or ended before a first message. Never completes without a gate.
    QCoro::Task<QVariant> gateResult();

    // Sends one binary message when the socket is open; drops it otherwise.
    void send(const QByteArray &bytes);
    // Closes the socket and ends the messages.
    void close();
    bool isEnded() const { return m_ended; }
    QWebSocket *socket() const { return m_socket; }

Q_SIGNALS:
    // The messages ended (closed, or the socket went).
    void ended();

private:
    struct Item {
        QByteArray bytes;
        QString error;
    };

    void onBinary(const QByteArray &message);
    void onError();
    void onDisconnected();
    void onPingTick();
    QCoro::Task<> drain();
    void finishGate(const QVariant &answer);
    void push(Item item);
    void endIncoming();
    void wake();

    QWebSocket *m_socket;
    Gate m_gate;
    GateSlots *m_slots;
    bool m_holdsSlot = false;
    WsLimits m_limits;
    bool m_gateRan = false;
    Completion<QVariant> m_gateResult;
    QQueue<QByteArray> m_arrived;
    bool m_draining = false;
    bool m_endAfterDrain = false;
    QQueue<Item> m_incoming;
    bool m_ended = false;
    std::unique_ptr<Completion<bool>> m_wake;
    QTimer m_ping;
    QTimer m_gateWait;
    bool m_pongDue = false;
};

} // namespace zelmo
