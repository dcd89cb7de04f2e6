#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QWebSocket>

#include <functional>
#include <optional>

namespace zelmo {

// A phone as the computer meets it on the network, written from the wire
// rules alone and sharing no code with the computer's side: it finds the
// hub by a discovery datagram to 127.0.0.1, connects to "/sync", seals its
// frames with AES-256-GCM itself, greets, pulls, serves pulls in pages of
// 250, merges what it gets (newer time wins after the clock offset, a tie
// keeps its own), and sends and takes vault files in chunks. Its rows live
// in memory, each with its own change number. What it received and sent is
// kept for the tests to read, and each step can be driven by hand.
class PhoneSim : public QObject {
    Q_OBJECT
public:
    // Runs the event loop until done() holds or the time is up; whether it
    // holds. The phone keeps its own, as it shares no code with the app.
    static bool waitFor(const std::function<bool()> &done, int ms = 5000);

    struct Options {
        QString id;
        QString name = QStringLiteral("Test phone");
        // The pairing key, 32 bytes.
        QByteArray key;
        // Added to this computer's clock for the phone's own.
        qint64 clockSkewMs = 0;
        bool fresh = false;
        // Pull right after the hub's greeting and after "changed".
        bool autoPull = true;
        // Leave the hub's pulls unanswered until answerPull().
        bool holdPulls = false;
    };

    struct Stored {
        QJsonObject row;
        qint64 seq = 0;
        // Who the row came from; empty for the phone's own edits.
        QString src;
    };

    explicit PhoneSim(Options options, QObject *parent = nullptr);

    static QByteArray seal(const QByteArray &key, const QByteArray &plain);
    static std::optional<QByteArray> open(const QByteArray &key, const QByteArray &sealed);

    // Asks 127.0.0.1 on the port for the hub's HTTP port; none without an
    // answer in time.
    static std::optional<quint16> discover(quint16 discoveryPort, const QString &idOrToken, int waitMs = 2500);

    // Connects and, for "/sync", greets.
    bool connectTo(quint16 port, const QString &path = QStringLiteral("/sync"), bool greet = true, int waitMs = 3000);
    void disconnectNow();
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

    // An edit of the phone's own: stamped with its time, a new change number.
    void edit(const QString &table, QJsonObject row, bool deleted = false);
    // Rows as another device stored them ("tables" of a delta), times kept.
    void load(const QJsonObject &tables);
    const Stored *find(const QString &table, const QString &key) const;
    int rowCount() const;
    qint64 top() const { return m_seq; }

    void addFile(const QString &id, const QByteArray &bytes) { m_files.insert(id, bytes); }
    // Bytes to send for a file instead of its own (a cut or padded file).
    void serveInstead(const QString &id, const QByteArray &bytes) { m_instead.insert(id, bytes); }

    // Answers the pull held last.
    void answerPull();
    void sendHello();
    void pull();
    void sendChanged();
    void getFile(const QString &id);
    void sendJson(const QJsonObject &message);
    void sendPlain(const QByteArray &plain);
    void sendSealed(const QByteArray &sealed);

    // The hub's greeting and what it said since.
    QString hubId;
    QString hubName;
    qint64 since = 0;
    QList<QJsonObject> messages;
    // Rows per delta page received, in order.
    QList<int> pageRows;
    int syncs = 0;
    int changedSeen = 0;
    QHash<QString, QByteArray> received;
    QList<QByteArray> sent;
    bool closed = false;

    int count(const QString &kind) const;
    static QString keyOf(const QString &table, const QJsonObject &row);

Q_SIGNALS:
    void messageArrived(const QJsonObject &message);

private:
    qint64 now() const;
    void onBinary(const QByteArray &sealed);
    void onMessage(const QJsonObject &message);
    void servePull(qint64 sinceNumber);
    void mergeDelta(const QJsonObject &message);
    void serveFile(const QString &id);

    Options m_options;
    QWebSocket m_socket;
    qint64 m_seq = 0;
    qint64 m_offset = 0;
    // Table, then key text.
    QMap<QString, QMap<QString, Stored>> m_rows;
    QHash<QString, QByteArray> m_files;
    QHash<QString, QByteArray> m_instead;
    QHash<QString, QByteArray> m_arriving;
    std::optional<qint64> m_heldPull;
};

} // namespace zelmo
