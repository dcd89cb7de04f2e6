/*
 * Each public operation but serverTime wraps a one-try coroutine in NetPolicy::run, and that
 * coroutine builds a Drive v3 request and sends it under the NetTry it is handed. Most requests go
 * through call, which turns an unwanted status into GoogleApiError and hands every failure to
 * rethrowDrive, so callers meet the app's own error kinds. Tries share nothing except the reserved
 * id of a create, which upload keeps outside them. serverTime stands apart: it makes one probe
 * over its own plain client and falls back on the local clock.
 */
#include "google/drive_gateway.h"

#include "core/aead_seal.h"
#include "core/diag.h"
#include "data/log_tags.h"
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

// Used both as the space that list searches and as the parent of a created file; the two must
// agree, or list would not find what upload made.
const QString appData = QStringLiteral("appDataFolder");
// Asked for by list and upload alike. fileOf reads its values from these fields, and Drive leaves
// out what is not asked for, so a name dropped here turns into an empty string or a size of 0
// without an error.
const QString fileFields = QStringLiteral("id,name,md5Checksum,size,modifiedTime");

// Drive sends the size as a JSON string, so it is read as text and then parsed: "2048" gives 2048,
// while a missing or unreadable size gives 0.
CloudFile fileOf(const QJsonObject &json)
{
    bool ok = false;
    const qint64 size = json.value(QLatin1String("size")).toString().toLongLong(&ok);
    return {json.value(QLatin1String("id")).toString(), json.value(QLatin1String("name")).toString(),
            json.value(QLatin1String("md5Checksum")).toString(), ok ? size : 0};
}

// A body that is not a JSON object gives an empty object, so readers meet absent fields and no
// parse error.
QJsonObject objectOf(const HttpReply &reply)
{
    return QJsonDocument::fromJson(reply.body).object();
}

// Reasons are compared in lower case without a space, so "userRateLimitExceeded" matches
// "ratelimit"; the message is the fallback and is searched for the spaced form.
bool rateLimited(const GoogleApiError &error)
{
    for (const QString &reason : error.reasons())
        if (reason.toLower().contains(QLatin1String("ratelimit")))
            return true;
    return error.apiMessage().toLower().contains(QLatin1String("rate limit"));
}

// Sorts a 403 by its text, and the order matters: the rate limit comes first because such an
// answer may also mention a quota, which would otherwise be reported as a full Drive. What matches
// nothing ends as a request to sign in again.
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

// Rethrows the stored failure to learn its type. A 403 leaves through rethrowForbidden and a
// timeout passes on unchanged; any other status or exception falls out of the handlers and is left
// to rethrowShared, which must throw because this function may not return.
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

// Builds the two parts Drive expects in this order: the JSON metadata, then the raw bytes. The
// line break before each later boundary belongs to the boundary, so the content is stored without
// extra bytes. The boundary must be the one named in the request's Content-Type header.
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
    // The C locale is needed because HTTP dates use English day and month names. The quoted GMT is
    // matched as plain text and sets no zone, so the next step marks the same digits as UTC
    // without shifting them. Unreadable text gives an invalid time, which serverTime checks for.
    QDateTime time = QLocale::c().toDateTime(QString::fromLatin1(text).trimmed(),
                                             QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    time.setTimeSpec(Qt::UTC);
    return time;
}

} // namespace

// The client, timer and clock are held by reference, and running tasks use this object, so all of
// them must outlive every call in progress.
GoogleDriveGateway::GoogleDriveGateway(HttpClient &client, GoogleEndpoints endpoints, NetTimer &timer,
                                       const Clock &clock)
    : m_client(client), m_endpoints(std::move(endpoints)), m_timer(timer), m_clock(clock)
{
}

// An empty id gives the collection itself. Encoding keeps an id within one path segment: "a/b"
// becomes "a%2Fb". The path has no leading slash, so it is resolved relative to any path in
// apiRoot.
QUrl GoogleDriveGateway::files(const QString &id) const
{
    QString path = QStringLiteral("drive/v3/files");
    if (!id.isEmpty())
        path += QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(id));
    return m_endpoints.apiRoot.resolved(QUrl(path, QUrl::StrictMode));
}

// The counterpart of files for requests that carry content, which Drive takes under a separate
// upload path.
QUrl GoogleDriveGateway::uploads(const QString &id) const
{
    QString path = QStringLiteral("upload/drive/v3/files");
    if (!id.isEmpty())
        path += QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(id));
    return m_endpoints.apiRoot.resolved(QUrl(path, QUrl::StrictMode));
}

// The default alsoAnswer of 0 matches no HTTP status, so then only 2xx comes back as a reply. The
// GoogleApiError thrown inside the try is caught just below on purpose, so that bad statuses and
// network failures take the same way through rethrowDrive.
QCoro::Task<HttpReply> GoogleDriveGateway::call(HttpRequest request, NetTry &attempt, int alsoAnswer)
{
    std::exception_ptr failure;
    try {
        HttpReply reply = co_await m_client.send(std::move(request), attempt);
        if ((reply.status < 200 || reply.status >= 300) && reply.status != alsoAnswer)
            throw GoogleApiError::fromAnswer(reply.status, reply.body);
        co_return reply;
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowDrive(failure);
}

QCoro::Task<QList<CloudFile>> GoogleDriveGateway::list()
{
    // One try covers all pages; a further try starts again at the first page with an empty list,
    // so no file is gathered twice.
    const NetPolicy::Call<QList<CloudFile>> pages = [this](NetTry &attempt) { return listPages(attempt); };
    co_return co_await NetPolicy::run(pages, callTimeoutMs, m_timer);
}

QCoro::Task<QList<CloudFile>> GoogleDriveGateway::listPages(NetTry &attempt)
{
    QList<CloudFile> out;
    QString pageToken;
    // The first request has no page token, and an answer without one ends the loop. With full
    // pages, 2300 files take three requests.
    do {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("spaces"), appData);
        query.addQueryItem(QStringLiteral("pageSize"), QStringLiteral("1000"));
        // nextPageToken has to be named here, or Drive would omit it and the loop would stop after
        // the first page.
        query.addQueryItem(QStringLiteral("fields"), QStringLiteral("nextPageToken,files(") + fileFields + ')');
        if (!pageToken.isEmpty())
            query.addQueryItem(QStringLiteral("pageToken"), pageToken);
        QUrl url = files();
        url.setQuery(query);
        HttpRequest request{QByteArrayLiteral("GET"), url, {}, {}};
        const HttpReply reply = co_await call(std::move(request), attempt);
        const QJsonObject page = objectOf(reply);
        for (const QJsonValue &file : page.value(QLatin1String("files")).toArray())
            out << fileOf(file.toObject());
        pageToken = page.value(QLatin1String("nextPageToken")).toString();
    } while (!pageToken.isEmpty());
    co_return out;
}

QCoro::Task<CloudFile> GoogleDriveGateway::upload(QString name, QByteArray bytes, std::optional<QString> existingId)
{
    // The id a create asks for, kept across tries.
    auto reserved = std::make_shared<QString>();
    // The lambda holds its own copies of the name and bytes for use by every try, while the shared
    // pointer lets a later try see the id an earlier one stored.
    const NetPolicy::Call<CloudFile> once = [this, name, bytes, existingId, reserved](NetTry &attempt) {
        return uploadOnce(name, bytes, existingId, reserved, attempt);
    };
    // The time limit is derived from the size of the content, unlike the fixed limits of the other
    // calls.
    co_return co_await NetPolicy::run(once, NetPolicy::forBytes(bytes.size()), m_timer);
}

QCoro::Task<QString> GoogleDriveGateway::reserveId(NetTry &attempt)
{
    // "generateIds" takes the place of an id in the path. The space in the query must be the
    // folder the file will go into, as ids are handed out for one space.
    QUrl url = files(QStringLiteral("generateIds"));
    url.setQuery(QStringLiteral("count=1&space=appDataFolder&type=files"));
    HttpRequest request{QByteArrayLiteral("GET"), url, {}, {}};
    const HttpReply reply = co_await call(std::move(request), attempt);
    const QString id = objectOf(reply).value(QLatin1String("ids")).toArray().first().toString();
    if (id.isEmpty())
        throw GoogleFailure(QStringLiteral("Google said: no file id was handed out"));
    co_return id;
}

QCoro::Task<CloudFile> GoogleDriveGateway::uploadOnce(QString name, QByteArray bytes, std::optional<QString> existingId,
                                                      std::shared_ptr<QString> reserved, NetTry &attempt)
{
    // With an id given, send does not accept a 409, so it either returns a file or throws, and the
    // result can be dereferenced.
    if (existingId) {
        const std::optional<CloudFile> updated = co_await send(name, bytes, existingId, attempt);
        co_return *updated;
    }
    // A create goes out under an id of its own asking: a create whose answer
    // was lost (or that the network layer sent again) then finds its id
    // taken instead of making a second file of the name.
    if (reserved->isEmpty())
        *reserved = co_await reserveId(attempt);
    // Say the first try reserves "A" and its create succeeds but the answer is lost. The next try
    // finds "A" already stored, gets none from the create, and goes on to update "A" with the same
    // bytes.
    const QString id = *reserved;
    const std::optional<CloudFile> made = co_await send(name, bytes, std::nullopt, attempt, id);
    if (made)
        co_return *made;
    const std::optional<CloudFile> updated = co_await send(name, bytes, id, attempt);
    co_return *updated;
}

QCoro::Task<std::optional<CloudFile>> GoogleDriveGateway::send(QString name, QByteArray bytes,
                                                               std::optional<QString> existingId, NetTry &attempt,
                                                               QString newId)
{
    // For an update the metadata stays an empty object, so the file keeps its name and folder and
    // only its content changes.
    QJsonObject metadata;
    if (!existingId) {
        if (!newId.isEmpty())
            metadata.insert(QStringLiteral("id"), newId);
        metadata.insert(QStringLiteral("name"), name);
        metadata.insert(QStringLiteral("parents"), QJsonArray{appData});
    }
    // Twelve random bytes become 24 hex digits, new for each request, which makes it very unlikely
    // that the content contains the boundary.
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
    // 409: the id asked for is taken, by this very file's earlier create.
    const HttpReply reply = co_await call(std::move(request), attempt, existingId ? 0 : 409);
    // Only a create gets here with a 409; for an update call has already thrown.
    if (reply.status == 409)
        co_return std::nullopt;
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
    // Without alt=media Drive would answer with the file's metadata instead of its content.
    url.setQuery(QStringLiteral("alt=media"));
    HttpRequest request{QByteArrayLiteral("GET"), url, {}, {}};
    HttpReply reply = co_await call(std::move(request), attempt);
    co_return std::move(reply.body);
}

QCoro::Task<> GoogleDriveGateway::remove(QString id)
{
    const NetPolicy::Call<void> once = [this, id](NetTry &attempt) { return removeOnce(id, attempt); };
    co_await NetPolicy::run(once, callTimeoutMs, m_timer);
}

// Sends through the client directly, since call would turn a 404 into an error. This also lets a
// repeated delete succeed when the first one worked but its answer was lost.
QCoro::Task<> GoogleDriveGateway::removeOnce(QString id, NetTry &attempt)
{
    std::exception_ptr failure;
    try {
        HttpRequest request{QByteArrayLiteral("DELETE"), files(id), {}, {}};
        const HttpReply reply = co_await m_client.send(std::move(request), attempt);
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
        // The probe runs outside NetPolicy, so there is a single try with its own limit.
        NetTry probe(m_timer, serverTimeTimeoutMs);
        HttpRequest request{QByteArrayLiteral("HEAD"), m_endpoints.apiRoot, {}, {}};
        const HttpReply reply = co_await plain.send(std::move(request), probe);
        // Only the Date header matters, so the status is not checked and HEAD spares the body. A
        // missing or unreadable date falls back on the local time.
        const QByteArray date = reply.header(QByteArrayLiteral("Date"));
        const QDateTime server = httpDate(date);
        co_return server.isValid() ? server : local;
    } catch (const std::exception &error) {
        Diag::quiet(LogTags::driveFailure, error);
    }
    co_return local;
}

} // namespace zelmo
