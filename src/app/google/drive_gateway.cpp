#include "google/drive_gateway.h"

#include "core/aead_seal.h"
#include "core/diag.h"
#include "google/google_errors.h"
#include "google/google_http.h"
#include "google/net_policy.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTimeZone>
#include <QUrlQuery>

namespace zelmo {

namespace {

const QString appData = QStringLiteral("appDataFolder");
const QString fileFields = QStringLiteral("id,name,md5Checksum,size,modifiedTime");

CloudFile fileOf(const QJsonObject &json)
{
    bool ok = false;
    const qint64 size = json.value(QLatin1String("size")).toString().toLongLong(&ok);
    return {json.value(QLatin1String("id")).toString(), json.value(QLatin1String("name")).toString(),
            json.value(QLatin1String("md5Checksum")).toString(), ok ? size : 0};
}

QJsonObject objectOf(const HttpReply &reply)
{
    return QJsonDocument::fromJson(reply.body).object();
}

bool rateLimited(const GoogleApiError &error)
{
    for (const QString &reason : error.reasons())
        if (reason.toLower().contains(QLatin1String("ratelimit")))
            return true;
    return error.apiMessage().toLower().contains(QLatin1String("rate limit"));
}

[[noreturn]] void rethrowForbidden(const GoogleApiError &error)
{
    const QString message = error.apiMessage();
    const QString lower = message.toLower();
    if (rateLimited(error))
        throw GoogleBusy(QStringLiteral("Google asked Zelmo to slow down. It will try again soon."));
    if (message.contains(QLatin1String("has not been used")) || message.contains(QLatin1String("is disabled")))
        throw GoogleFailure(QStringLiteral("The Google Drive API is not turned on for this app in Google Cloud."));
    if (lower.contains(QLatin1String("quota")) || lower.contains(QLatin1String("storage")))
        throw GoogleFailure(QStringLiteral("Your Google Drive is full, so Zelmo could not save your data."));
    throw GoogleFailure(QStringLiteral("Google did not allow Zelmo to use its folder. Please sign in again."));
}

[[noreturn]] void rethrowDrive(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const GoogleApiError &error) {
        if (error.status() == 403)
            rethrowForbidden(error);
    } catch (const TryTimedOut &) {
        throw;
    } catch (...) {
    }
    GoogleKinds::rethrowShared(failure);
}

QString quoted(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QByteArray multipart(const QByteArray &boundary, const QJsonObject &metadata, const QByteArray &bytes)
{
    QByteArray body;
    body += "--" + boundary + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n";
    body += QJsonDocument(metadata).toJson(QJsonDocument::Compact);
    body += "\r\n--" + boundary + "\r\nContent-Type: application/octet-stream\r\n";
    body += "Content-Length: " + QByteArray::number(bytes.size()) + "\r\n\r\n";
    body += bytes;
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

QDateTime httpDate(const QByteArray &text)
{
    QDateTime time = QLocale::c().toDateTime(QString::fromLatin1(text).trimmed(),
                                             QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    time.setTimeSpec(Qt::UTC);
    return time;
}

} // namespace

GoogleDriveGateway::GoogleDriveGateway(HttpClient &client, GoogleEndpoints endpoints, NetTimer &timer,
                                       const Clock &clock)
    : m_client(client), m_endpoints(std::move(endpoints)), m_timer(timer), m_clock(clock)
{
}

QUrl GoogleDriveGateway::files(const QString &id) const
{
    QString path = QStringLiteral("drive/v3/files");
    if (!id.isEmpty())
        path += QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(id));
    return m_endpoints.apiRoot.resolved(QUrl(path, QUrl::StrictMode));
}

QUrl GoogleDriveGateway::uploads(const QString &id) const
{
    QString path = QStringLiteral("upload/drive/v3/files");
    if (!id.isEmpty())
        path += QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(id));
    return m_endpoints.apiRoot.resolved(QUrl(path, QUrl::StrictMode));
}

QCoro::Task<HttpReply> GoogleDriveGateway::call(HttpRequest request, NetTry &attempt)
{
    std::exception_ptr failure;
    try {
        HttpReply reply = co_await m_client.send(std::move(request), attempt);
        if (reply.status < 200 || reply.status >= 300)
            throw GoogleApiError::fromAnswer(reply.status, reply.body);
        co_return reply;
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowDrive(failure);
}

QCoro::Task<QList<CloudFile>> GoogleDriveGateway::list()
{
    const NetPolicy::Call<QList<CloudFile>> pages = [this](NetTry &attempt) { return listPages(attempt); };
    co_return co_await NetPolicy::run(pages, callTimeoutMs, m_timer);
}

QCoro::Task<QList<CloudFile>> GoogleDriveGateway::listPages(NetTry &attempt)
{
    QList<CloudFile> out;
    QString pageToken;
    do {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("spaces"), appData);
        query.addQueryItem(QStringLiteral("pageSize"), QStringLiteral("1000"));
        query.addQueryItem(QStringLiteral("fields"), QStringLiteral("nextPageToken,files(") + fileFields + ')');
        if (!pageToken.isEmpty())
            query.addQueryItem(QStringLiteral("pageToken"), pageToken);
        QUrl url = files();
        url.setQuery(query);
        const HttpReply reply = co_await call({QByteArrayLiteral("GET"), url, {}, {}}, attempt);
        const QJsonObject page = objectOf(reply);
        for (const QJsonValue &file : page.value(QLatin1String("files")).toArray())
            out << fileOf(file.toObject());
        pageToken = page.value(QLatin1String("nextPageToken")).toString();
    } while (!pageToken.isEmpty());
    co_return out;
}

QCoro::Task<CloudFile> GoogleDriveGateway::upload(QString name, QByteArray bytes, std::optional<QString> existingId)
{
    const NetPolicy::Call<CloudFile> once = [this, name, bytes, existingId](NetTry &attempt) {
        return uploadOnce(name, bytes, existingId, attempt);
    };
    co_return co_await NetPolicy::run(once, NetPolicy::forBytes(bytes.size()), m_timer);
}

QCoro::Task<std::optional<QString>> GoogleDriveGateway::findByName(QString name, NetTry &attempt)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("spaces"), appData);
    query.addQueryItem(QStringLiteral("q"),
                       QStringLiteral("name = %1 and '%2' in parents and trashed = false").arg(quoted(name), appData));
    query.addQueryItem(QStringLiteral("fields"), QStringLiteral("files(id,name)"));
    QUrl url = files();
    url.setQuery(query);
    const HttpReply reply = co_await call({QByteArrayLiteral("GET"), url, {}, {}}, attempt);
    for (const QJsonValue &file : objectOf(reply).value(QLatin1String("files")).toArray()) {
        const CloudFile found = fileOf(file.toObject());
        if (found.name == name && !found.id.isEmpty())
            co_return found.id;
    }
    co_return std::nullopt;
}

QCoro::Task<CloudFile> GoogleDriveGateway::uploadOnce(QString name, QByteArray bytes, std::optional<QString> existingId,
                                                      NetTry &attempt)
{
    // An earlier try's create may have gone through with its answer lost:
    // another create would leave two files of one name.
    if (!existingId && attempt.number() > 1)
        existingId = co_await findByName(name, attempt);
    QJsonObject metadata;
    if (!existingId) {
        metadata.insert(QStringLiteral("name"), name);
        metadata.insert(QStringLiteral("parents"), QJsonArray{appData});
    }
    const QByteArray boundary = "zelmo-" + AeadSeal::randomBytes(12).toHex();
    QUrl url = existingId ? uploads(*existingId) : uploads();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("uploadType"), QStringLiteral("multipart"));
    query.addQueryItem(QStringLiteral("fields"), fileFields);
    url.setQuery(query);
    HttpRequest request{existingId ? QByteArrayLiteral("PATCH") : QByteArrayLiteral("POST"),
                        url,
                        {{QByteArrayLiteral("Content-Type"), "multipart/related; boundary=" + boundary}},
                        multipart(boundary, metadata, bytes)};
    const HttpReply reply = co_await call(std::move(request), attempt);
    co_return fileOf(objectOf(reply));
}

QCoro::Task<QByteArray> GoogleDriveGateway::download(QString id)
{
    const NetPolicy::Call<QByteArray> once = [this, id](NetTry &attempt) { return downloadOnce(id, attempt); };
    co_return co_await NetPolicy::run(once, downloadTimeoutMs, m_timer);
}

QCoro::Task<QByteArray> GoogleDriveGateway::downloadOnce(QString id, NetTry &attempt)
{
    QUrl url = files(id);
    url.setQuery(QStringLiteral("alt=media"));
    HttpReply reply = co_await call({QByteArrayLiteral("GET"), url, {}, {}}, attempt);
    co_return std::move(reply.body);
}

QCoro::Task<> GoogleDriveGateway::remove(QString id)
{
    const NetPolicy::Call<void> once = [this, id](NetTry &attempt) { return removeOnce(id, attempt); };
    co_await NetPolicy::run(once, callTimeoutMs, m_timer);
}

QCoro::Task<> GoogleDriveGateway::removeOnce(QString id, NetTry &attempt)
{
    std::exception_ptr failure;
    try {
        const HttpReply reply = co_await m_client.send({QByteArrayLiteral("DELETE"), files(id), {}, {}}, attempt);
        // Already gone is as good as deleted.
        if (reply.status == 404 || (reply.status >= 200 && reply.status < 300))
            co_return;
        throw GoogleApiError::fromAnswer(reply.status, reply.body);
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowDrive(failure);
}

QCoro::Task<QDateTime> GoogleDriveGateway::serverTime()
{
    // Over a plain client: the clock needs no token.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(m_clock.nowMs(), Qt::UTC);
    GoogleHttp plain;
    try {
        NetTry probe(m_timer, serverTimeTimeoutMs);
        const HttpReply reply = co_await plain.send({QByteArrayLiteral("HEAD"), m_endpoints.apiRoot, {}, {}}, probe);
        const QByteArray date = reply.header(QByteArrayLiteral("Date"));
        const QDateTime server = httpDate(date);
        co_return server.isValid() ? server : local;
    } catch (const std::exception &error) {
        Diag::quiet(QStringLiteral("google/drive_gateway:109"), error);
    }
    co_return local;
}

} // namespace zelmo
