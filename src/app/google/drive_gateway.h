#pragma once

#include "core/clock.h"
#include "google/google_endpoints.h"
#include "google/net_timer.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zelmo {

class HttpClient;
class NetTry;
struct HttpReply;
struct HttpRequest;

// One file of the app's Drive folder as the gateway reports it.
struct CloudFile {
    QString id;
    QString name;
    QString md5;
    qint64 size = 0;

    bool operator==(const CloudFile &) const = default;
};

// The app's hidden folder in the user's Google Drive.
class DriveGateway {
public:
    virtual ~DriveGateway() = default;

    virtual QCoro::Task<QList<CloudFile>> list() = 0;
    virtual QCoro::Task<CloudFile> upload(QString name, QByteArray bytes, std::optional<QString> existingId) = 0;
    virtual QCoro::Task<QByteArray> download(QString id) = 0;
    // A file already gone counts as deleted.
    virtual QCoro::Task<> remove(QString id) = 0;
    // Google's clock in UTC; the local clock when it cannot be read.
    virtual QCoro::Task<QDateTime> serverTime() = 0;
};

// Drive v3 over an authorised client, in the "appDataFolder" space. Every
// call but serverTime runs under NetPolicy with Google's errors turned into
// the error kinds.
class GoogleDriveGateway : public DriveGateway {
public:
    static constexpr int callTimeoutMs = 45000;
    static constexpr int downloadTimeoutMs = 300000;
    static constexpr int serverTimeTimeoutMs = 10000;

    GoogleDriveGateway(HttpClient &client, GoogleEndpoints endpoints = {}, NetTimer &timer = NetTimer::system(),
                       const Clock &clock = Clock::system());

    QCoro::Task<QList<CloudFile>> list() override;
    // A create whose answer was lost is not made again: every try of it asks
    // for one id reserved first, and a taken id means the file is there to
    // be updated.
    QCoro::Task<CloudFile> upload(QString name, QByteArray bytes, std::optional<QString> existingId) override;
    QCoro::Task<QByteArray> download(QString id) override;
    QCoro::Task<> remove(QString id) override;
    QCoro::Task<QDateTime> serverTime() override;

private:
    QCoro::Task<QList<CloudFile>> listPages(NetTry &attempt);
    QCoro::Task<CloudFile> uploadOnce(QString name, QByteArray bytes, std::optional<QString> existingId,
                                      std::shared_ptr<QString> reserved, NetTry &attempt);
    QCoro::Task<QString> reserveId(NetTry &attempt);
    // None when the create's id was taken already.
    QCoro::Task<std::optional<CloudFile>> send(QString name, QByteArray bytes, std::optional<QString> existingId,
                                               NetTry &attempt, QString newId = {});
    QCoro::Task<QByteArray> downloadOnce(QString id, NetTry &attempt);
    QCoro::Task<> removeOnce(QString id, NetTry &attempt);
    // Sends through the client; an error status (but alsoAnswer) becomes
    // GoogleApiError and every failure one of the kinds.
    QCoro::Task<HttpReply> call(HttpRequest request, NetTry &attempt, int alsoAnswer = 0);

    QUrl files(const QString &id = {}) const;
    QUrl uploads(const QString &id = {}) const;

    HttpClient &m_client;
    GoogleEndpoints m_endpoints;
    NetTimer &m_timer;
    const Clock &m_clock;
};

} // namespace zelmo
