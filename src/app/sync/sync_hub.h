#pragma once

#include "sync/sync_event.h"
#include "sync/sync_session.h"
#include "sync/ws_channel.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWebSocket;

namespace zelmo {

// A key an incoming "/sync" socket may be sealed with: a paired device's,
// or the pending pairing key (no device id).
struct PeerKey {
    QString deviceId;
    QString key;
};

// Takes the computer's "/sync" sockets: finds the key that opens a socket's
// first message among the paired devices' and the pending pairing key, then
// runs a session over it. One session per device at a time: a newer one
// replaces the older only once its greeting has passed. Rows that arrived
// from one device are announced to the others with "changed".
class SyncHub : public QObject {
    Q_OBJECT
public:
    // Sockets waiting for their first message at once.
    static constexpr int kGateSlots = 4;
    static constexpr int kGateWaitMs = 8000;

    SyncHub(QString myId, QString myName, SyncSession::Parts parts, QObject *parent = nullptr);

    // The keys to try, taken anew for every socket: the paired devices in
    // the order of the peer list, then the pending pairing key if any.
    void setKeys(std::function<QList<PeerKey>()> keys) { m_keys = std::move(keys); }
    // Takes the socket over.
    void accept(QWebSocket *socket, const QHostAddress &from);

    // The greeted session of a device, if any.
    SyncSession *session(const QString &peerId) const { return m_byPeer.value(peerId); }
    QList<SyncSession *> sessions() const;
    void closeAll();

Q_SIGNALS:
    // A session's event; pendingKey is the pairing key when the session was
    // opened with it.
    void happened(const zelmo::SyncEvent &event, const QString &pendingKey);

private:
    QCoro::Task<> admit(QPointer<WsChannel> channel, QList<PeerKey> keys, QString from);
    void onSessionEvent(SyncSession *session, const SyncEvent &event, const QString &pendingKey);

    QString m_myId;
    QString m_myName;
    SyncSession::Parts m_parts;
    std::function<QList<PeerKey>()> m_keys;
    GateSlots m_slots{kGateSlots};
    QHash<QString, QPointer<SyncSession>> m_byPeer;
    QList<QPointer<SyncSession>> m_all;
};

} // namespace zelmo
