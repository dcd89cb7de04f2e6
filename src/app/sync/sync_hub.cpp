/*
 * Takes incoming sockets, admits those whose first message opens with a known key, and runs a
 * session for each. accept() takes a snapshot of the keys and sets up the gate, admit() waits for
 * its answer and creates the session, and onSessionEvent() does the bookkeeping and passes events
 * on. m_all holds the running sessions, m_byPeer the latest one for each greeted peer.
 */
#include "sync/sync_hub.h"

#include "core/detach.h"
#include "sync/sync_log.h"

#include <QWebSocket>

#include <memory>

namespace zelmo {

namespace {

// The index of the first key that opens the message; invalid for none.
QCoro::Task<QVariant> indexOpening(std::shared_ptr<const QList<SyncCipher>> ciphers, QByteArray first)
{
    // Keys are tried in list order and the first that decrypts the message wins.
    for (qsizetype i = 0; i < ciphers->size(); ++i)
        if (ciphers->at(i).decrypt(first))
            co_return QVariant(qlonglong(i));
    co_return QVariant();
}

} // namespace

SyncHub::SyncHub(QString myId, QString myName, SyncSession::Parts parts, QObject *parent)
    : QObject(parent), m_myId(std::move(myId)), m_myName(std::move(myName)), m_parts(parts)
{
}

QList<SyncSession *> SyncHub::sessions() const
{
    // A separate list, so callers can close sessions in a loop while onSessionEvent() takes them
    // out of m_all.
    QList<SyncSession *> out;
    for (const QPointer<SyncSession> &session : m_all)
        if (session)
            out << session;
    return out;
}

void SyncHub::closeAll()
{
    for (SyncSession *session : sessions())
        session->close();
}

void SyncHub::accept(QWebSocket *socket, const QHostAddress &from)
{
    const QString address = from.toString();
    m_parts.log.add(QStringLiteral("incoming connection from %1").arg(address));
    QList<PeerKey> keys = m_keys ? m_keys() : QList<PeerKey>();
    auto ciphers = std::make_shared<QList<SyncCipher>>();
    // Kept in the order of keys, because the gate's answer is used as an index into that list.
    // Without a key source both are empty and no message opens.
    for (const PeerKey &key : keys)
        ciphers->append(SyncCipher(QByteArray::fromBase64(key.key.toLatin1())));
    WsChannel::Gate gate = [ciphers](QByteArray first) { return indexOpening(ciphers, std::move(first)); };
    WsLimits limits;
    limits.gateWaitMs = kGateWaitMs;
    auto *channel = new WsChannel(socket, std::move(gate), &m_slots, limits, this);
    detach(admit(channel, std::move(keys), address));
}

QCoro::Task<> SyncHub::admit(QPointer<WsChannel> channel, QList<PeerKey> keys, QString from)
{
    QPointer<SyncHub> self(this);
    const QVariant answer = co_await channel->gateResult();
    if (!self || !channel)
        co_return;
    if (!answer.isValid()) {
        m_parts.log.add(
            QStringLiteral("dropped connection from %1 (no valid first message, or not a paired device)").arg(from));
        channel->close();
        channel->deleteLater();
        co_return;
    }
    const PeerKey key = keys.at(answer.toLongLong());
    // A key without a device id sets no expected peer; its text goes along with the session's
    // events instead.
    std::optional<QString> expected;
    if (!key.deviceId.isEmpty())
        expected = key.deviceId;
    SyncCipher cipher(QByteArray::fromBase64(key.key.toLatin1()), m_parts.guard);
    auto *session = new SyncSession(channel, std::move(cipher), m_myId, m_myName, m_parts, expected, this);
    m_all.append(session);
    const QString pendingKey = key.deviceId.isEmpty() ? key.key : QString();
    connect(session, &SyncSession::happened, this,
            [this, session, pendingKey](const SyncEvent &event) { onSessionEvent(session, event, pendingKey); });
    session->start();
}

void SyncHub::onSessionEvent(SyncSession *session, const SyncEvent &event, const QString &pendingKey)
{
    switch (event.kind) {
    case SyncEvent::Kind::PeerReady:
        // The older session is closed before the new one is entered, so a SessionClosed raised
        // during close() can't remove the new entry.
        if (SyncSession *older = m_byPeer.value(event.id); older && older != session)
            older->close(QStringLiteral("replaced by a newer session"));
        m_byPeer.insert(event.id, session);
        break;
    case SyncEvent::Kind::Synced:
        if (event.count > 0)
            for (SyncSession *other : sessions())
                if (other != session && other->helloed() && !other->isClosed())
                    other->announceChanged();
        break;
    case SyncEvent::Kind::SessionClosed:
        // A replaced session may end after its successor was entered, so the entry goes only if it
        // is still this one.
        if (m_byPeer.value(event.id) == session)
            m_byPeer.remove(event.id);
        m_all.removeAll(session);
        session->deleteLater();
        break;
    default:
        break;
    }
    Q_EMIT happened(event, pendingKey);
}

} // namespace zelmo
