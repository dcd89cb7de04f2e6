/*
 * Plays the sign-in, Drive and Sheets services on a loopback port, keeping files, spreadsheets and
 * tokens in memory for tests to set up and inspect. Each request passes through handle, which logs
 * it and looks for a planned fault before answer routes it by method and path. Sign-in runs in
 * order: authorize issues a code, token trades it for tokens, and the Drive and Sheets routes
 * accept only access tokens on the list. One counter supplies the numbers for file, spreadsheet
 * and tab ids, so they don't repeat across kinds.
 */
#include "support/fake_google.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

namespace zelmo {

namespace {

using Answer = FakeGoogle::Answer;

Answer json(const QJsonObject &object, int status = 200)
{
    return {status,
            {{"Content-Type", "application/json; charset=UTF-8"}},
            QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

// The status goes out twice, as the HTTP status and as the code inside the body. The errors list
// is added only when a reason is given, so a client must cope without it.
Answer apiError(int status, const QString &message, const QString &reason = {})
{
    QJsonObject error{{QStringLiteral("code"), status}, {QStringLiteral("message"), message}};
    if (!reason.isEmpty())
        error.insert(QStringLiteral("errors"),
                     QJsonArray{QJsonObject{{QStringLiteral("reason"), reason}, {QStringLiteral("message"), message}}});
    return json({{QStringLiteral("error"), error}}, status);
}

QString methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    default:
        return QStringLiteral("OTHER");
    }
}

// The URL alphabet without padding is what both the code challenge and the parts of an id token
// use; ordinary Base64 would make the challenge comparison in exchangeCode fail.
QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QUrlQuery formOf(const QByteArray &body)
{
    QByteArray text = body;
    // In a form body a plus stands for a blank, but QUrlQuery leaves it as a plus. A real plus
    // arrives as %2B and is not touched here, so "a+b%2Bc" comes out as "a b+c".
    text.replace('+', "%20");
    return QUrlQuery(QString::fromLatin1(text));
}

QJsonObject fileJson(const FakeGoogle::File &file)
{
    return {{QStringLiteral("id"), file.id},
            {QStringLiteral("name"), file.name},
            {QStringLiteral("md5Checksum"),
             QString::fromLatin1(QCryptographicHash::hash(file.bytes, QCryptographicHash::Md5).toHex())},
            {QStringLiteral("size"), QString::number(file.bytes.size())},
            {QStringLiteral("modifiedTime"), QStringLiteral("2026-03-03T08:15:30.000Z")}};
}

// The metadata and the content of a multipart upload.
std::optional<std::pair<QJsonObject, QByteArray>> multipartOf(const QByteArray &contentType, const QByteArray &body)
{
    const int at = contentType.indexOf("boundary=");
    if (!contentType.startsWith("multipart/related") || at < 0)
        return std::nullopt;
    // Everything after "boundary=", which is nine characters long, is taken as the boundary, so it
    // must be the last parameter and stand without quotes. In the body each boundary line begins
    // with two more dashes.
    const QByteArray boundary = "--" + contentType.mid(at + 9).trimmed();
    QList<QByteArray> parts;
    qsizetype from = body.indexOf(boundary);
    while (from >= 0) {
        from += boundary.size();
        // Two dashes straight after a boundary mark the end of the body.
        if (body.mid(from, 2) == "--")
            break;
        const qsizetype next = body.indexOf(boundary, from);
        // A body that stops before its closing boundary is refused rather than read in part.
        if (next < 0)
            return std::nullopt;
        QByteArray part = body.mid(from, next - from);
        // The first empty line parts the headers from the content; the headers themselves are
        // dropped.
        const qsizetype split = part.indexOf("\r\n\r\n");
        if (split < 0)
            return std::nullopt;
        part = part.mid(split + 4);
        // The last line break belongs to the boundary that follows, not to the content. Just one
        // is cut, so content that ends in a line break of its own keeps it and its checksum still
        // fits.
        if (part.endsWith("\r\n"))
            part.chop(2);
        parts << part;
        from = next;
    }
    // An upload is exactly the metadata followed by the content.
    if (parts.size() != 2)
        return std::nullopt;
    return std::make_pair(QJsonDocument::fromJson(parts[0]).object(), parts[1]);
}

} // namespace

FakeGoogle::FakeGoogle()
{
    m_server = std::make_unique<LoopbackServer>(
        [this](const QHttpServerRequest &request, QTcpSocket *socket) { return handle(request, socket); });
    m_port = m_server->start();
}

FakeGoogle::~FakeGoogle() = default;

QString FakeGoogle::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// Puts a file straight into the store, as if it had been uploaded earlier; nothing is added to the
// request log.
QString FakeGoogle::addFile(const QString &name, const QByteArray &bytes)
{
    const QString id = QStringLiteral("file%1").arg(++m_nextId);
    files.insert(id, {id, name, bytes, {QStringLiteral("appDataFolder")}});
    return id;
}

QByteArray FakeGoogle::idToken() const
{
    const QJsonObject claims{{QStringLiteral("iss"), QStringLiteral("https://accounts.google.com")},
                             {QStringLiteral("aud"), clientId},
                             {QStringLiteral("sub"), user.sub},
                             {QStringLiteral("email"), user.email},
                             {QStringLiteral("name"), user.name}};
    // The three parts are joined by dots as in any signed token, but the last is a fixed text not
    // worked out from the claims. The token therefore suits a client that reads the claims and
    // does not verify the signature.
    return base64Url(R"({"alg":"RS256","typ":"JWT"})").toLatin1() + '.' +
           base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact)).toLatin1() + ".c2lnbmF0dXJl";
}

// Counts by the start of the logged line, so "GET /drive" takes in every path below it. Requests
// that met a fault are counted too, which lets a test count retries.
int FakeGoogle::count(const QString &prefix) const
{
    int n = 0;
    for (const QString &line : requests)
        n += line.startsWith(prefix) ? 1 : 0;
    return n;
}

// Finds the first fault, in list order, whose text begins the request line, and uses up one of its
// turns. With times at 2 it strikes twice and is then removed; at 1 or less it strikes once. The
// copy is made first because the entry may be gone by the return.
std::optional<FakeGoogle::Fault> FakeGoogle::takeFault(const QString &line)
{
    for (int i = 0; i < faults.size(); ++i) {
        if (!line.startsWith(faults[i].match))
            continue;
        Fault fault = faults[i];
        if (--faults[i].times <= 0)
            faults.removeAt(i);
        return fault;
    }
    return std::nullopt;
}

bool FakeGoogle::handle(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // The line holds the method and the path without the query, for example "GET /drive/v3/files",
    // so neither faults nor counts can tell apart requests that differ only in their query.
    const QString line = methodName(request.method()) + QLatin1Char(' ') + request.url().path();
    requests << line;
    const std::optional<Fault> fault = takeFault(line);
    if (!fault) {
        const Answer out = answer(request);
        writeHttpAnswer(socket, out.status, out.headers, out.body);
        return true;
    }
    // A delayed answer may come due after the client has hung up and the socket is deleted; this
    // pointer then reads as null.
    QPointer<QTcpSocket> held(socket);
    switch (fault->kind) {
    case Fault::Status: {
        // The request never reaches answer, so the stored files and spreadsheets stay as they were
        // and a retry starts from the same state.
        const Answer out = apiError(fault->status, fault->message, fault->reason);
        writeHttpAnswer(socket, out.status, out.headers, out.body);
        break;
    }
    case Fault::Drop:
        socket->abort();
        break;
    case Fault::Redirect:
        // For a redirect the fault's message holds the target address.
        writeHttpAnswer(socket, 302, {{"Location", fault->message.toUtf8()}}, {});
        break;
    case Fault::CutShort:
        // The header promises 400 bytes but only ten follow before the connection closes, so the
        // client sees a good status and a body that breaks off.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 400\r\n\r\n{\"files\":[");
        socket->flush();
        socket->disconnectFromHost();
        break;
    case Fault::Delay: {
        // The answer is made now and sent later, as a slow server would.
        QTimer::singleShot(fault->delayMs, socket, [held, out = answer(request)] {
            if (held)
                writeHttpAnswer(held, out.status, out.headers, out.body);
        });
        break;
    }
    case Fault::LoseAnswer:
        // The work is done; the answer breaks off after its first bytes, so
        // that nobody below the app sends the request again.
        answer(request);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: appli");
        socket->flush();
        socket->abort();
        break;
    }
    return true;
}

// Sends a request to its handler by method and path. The Drive and Sheets routes check the access
// token before anything else, so a bad token gives 401 even for an id that does not exist. A path
// nobody handles gets a bare 404.
Answer FakeGoogle::answer(const QHttpServerRequest &request)
{
    const QString path = request.url().path();
    const auto method = request.method();
    if (method == QHttpServerRequest::Method::Get && path == QLatin1String("/o/oauth2/v2/auth"))
        return authorize(request);
    if (method == QHttpServerRequest::Method::Post && path == QLatin1String("/token"))
        return token(request);
    // Lets a test choose the time the server claims to have, through the Date header.
    if (method == QHttpServerRequest::Method::Head && path == QLatin1String("/"))
        return {200, {{"Date", dateHeader}}, {}};
    if (path.startsWith(QLatin1String("/v4/spreadsheets"))) {
        if (!authorised(request))
            return apiError(401, QStringLiteral("Request had invalid authentication credentials."));
        return sheets(request);
    }
    if (path.startsWith(QLatin1String("/drive/v3/files")) || path.startsWith(QLatin1String("/upload/drive/v3/files"))) {
        if (!authorised(request))
            return apiError(401, QStringLiteral("Request had invalid authentication credentials."));
        return path.startsWith(QLatin1String("/upload/")) ? upload(request) : drive(request);
    }
    return {404, {}, {}};
}

Answer FakeGoogle::authorize(const QHttpServerRequest &request)
{
    const QUrlQuery query = request.query();
    // Kept before the checks, so that a test can look at a refused request as well.
    lastAuthorize = query;
    const QUrl redirect(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    if (query.queryItemValue(QStringLiteral("client_id")) != clientId || !redirect.isValid() ||
        query.queryItemValue(QStringLiteral("response_type")) != QLatin1String("code") ||
        query.queryItemValue(QStringLiteral("code_challenge_method")) != QLatin1String("S256"))
        return {400, {}, "bad authorization request"};
    QUrlQuery back;
    // The state goes back unchanged whether consent is given or refused, since the client uses it
    // to match the answer to its own request.
    back.addQueryItem(QStringLiteral("state"), query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
    if (!consentError.isEmpty()) {
        back.addQueryItem(QStringLiteral("error"), consentError);
    } else {
        const QStringList asked = query.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded)
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString code = QStringLiteral("4/0Ab") + QUuid::createUuid().toString(QUuid::Id128);
        // What the exchange must prove later is stored with the code: the challenge and the
        // redirect address. The scopes are those asked for unless grantOnly is set, which stands
        // for a user who ticks only some of the boxes.
        m_codes.insert(code, {query.queryItemValue(QStringLiteral("code_challenge")), redirect.toString(),
                              grantOnly.value_or(asked)});
        issuedCodes << code;
        back.addQueryItem(QStringLiteral("code"), code);
    }
    QUrl target = redirect;
    target.setQuery(back);
    return {302, {{"Location", target.toEncoded()}}, {}};
}

QString FakeGoogle::newAccessToken()
{
    const QString token = QStringLiteral("ya29.a0") + QUuid::createUuid().toString(QUuid::Id128);
    accessTokens << token;
    return token;
}

Answer FakeGoogle::token(const QHttpServerRequest &request)
{
    const QUrlQuery form = formOf(request.body());
    lastTokenForm = form;
    if (form.queryItemValue(QStringLiteral("client_id")) != clientId ||
        form.queryItemValue(QStringLiteral("client_secret"), QUrl::FullyDecoded) != clientSecret)
        return json({{QStringLiteral("error"), QStringLiteral("invalid_client")}}, 401);
    const QString grant = form.queryItemValue(QStringLiteral("grant_type"));
    if (grant == QLatin1String("authorization_code"))
        return exchangeCode(form);
    if (grant == QLatin1String("refresh_token"))
        return refresh(form);
    return json({{QStringLiteral("error"), QStringLiteral("unsupported_grant_type")}}, 400);
}

Answer FakeGoogle::exchangeCode(const QUrlQuery &form)
{
    ++codeExchanges;
    const QString code = form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    // The code is taken out before it is checked, so it is spent even when the exchange fails. An
    // unknown or used code yields an empty grant, which the test for an empty challenge below
    // turns into invalid_grant.
    const Grant grant = m_codes.take(code);
    const QByteArray verifier = form.queryItemValue(QStringLiteral("code_verifier")).toLatin1();
    // The client sent only this hash at the start and now shows the verifier behind it. Hashing
    // the verifier again must give the stored challenge.
    const QString challenge = base64Url(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256));
    if (grant.challenge.isEmpty() || challenge != grant.challenge ||
        form.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded) != grant.redirect)
        return json({{QStringLiteral("error"), QStringLiteral("invalid_grant")}}, 400);
    QJsonObject out{{QStringLiteral("access_token"), newAccessToken()},
                    {QStringLiteral("expires_in"), expiresIn},
                    {QStringLiteral("scope"), grant.scopes.join(QLatin1Char(' '))},
                    {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                    {QStringLiteral("id_token"), QString::fromLatin1(idToken())}};
    // With omitRefreshToken set the sign-in still succeeds, and the client has to manage with an
    // access token alone.
    if (!omitRefreshToken) {
        const QString refreshToken = QStringLiteral("1//0g") + QUuid::createUuid().toString(QUuid::Id128);
        refreshTokens << refreshToken;
        out.insert(QStringLiteral("refresh_token"), refreshToken);
    }
    return json(out);
}

Answer FakeGoogle::refresh(const QUrlQuery &form)
{
    // Counted before any refusal, so failed attempts show up too. A refreshStatus other than 200
    // wins over refuseRefresh. A successful refresh hands out a new access token but no new
    // refresh token, and the old one goes on working.
    ++refreshes;
    if (refreshStatus != 200)
        return json({{QStringLiteral("error"), QStringLiteral("rate_limit_exceeded")}}, refreshStatus);
    if (refuseRefresh ||
        !refreshTokens.contains(form.queryItemValue(QStringLiteral("refresh_token"), QUrl::FullyDecoded)))
        return json({{QStringLiteral("error"), QStringLiteral("invalid_grant")},
                     {QStringLiteral("error_description"), QStringLiteral("Token has been expired or revoked.")}},
                    400);
    return json({{QStringLiteral("access_token"), newAccessToken()},
                 {QStringLiteral("expires_in"), expiresIn},
                 {QStringLiteral("token_type"), QStringLiteral("Bearer")}});
}

bool FakeGoogle::authorised(const QHttpServerRequest &request) const
{
    const QByteArray header = request.value(QByteArrayLiteral("authorization"));
    // The scheme name and its blank are seven characters. Nothing here measures a token's age:
    // expires_in is only told to the client, and a token works as long as it is in accessTokens. A
    // test can end one early by removing it from there.
    return header.startsWith("Bearer ") && accessTokens.contains(QString::fromLatin1(header.mid(7)));
}

Answer FakeGoogle::drive(const QHttpServerRequest &request)
{
    const QString path = request.url().path();
    const QUrlQuery query = request.query();
    // Listing the app's files and looking up spreadsheets share one path; the search text in q
    // tells them apart.
    if (path == QLatin1String("/drive/v3/files") && request.method() == QHttpServerRequest::Method::Get)
        return query.hasQueryItem(QStringLiteral("q")) ? findSpreadsheets(query) : list(query);
    // This has to come before the lookup by id, which would otherwise take "generateIds" for a
    // file's id and answer 404.
    if (path == QLatin1String("/drive/v3/files/generateIds")) {
        if (query.queryItemValue(QStringLiteral("space")) != QLatin1String("appDataFolder"))
            return apiError(400, QStringLiteral("Ids are handed out for the app-data space here."));
        // The id is only handed out and no file is stored under it. The client may name it in a
        // later upload.
        return json({{QStringLiteral("ids"), QJsonArray{QStringLiteral("gen%1").arg(++m_nextId)}}});
    }
    const QString id = QUrl::fromPercentEncoding(path.mid(QStringLiteral("/drive/v3/files/").size()).toUtf8());
    if (!files.contains(id))
        return apiError(404, QStringLiteral("File not found: ") + id + '.', QStringLiteral("notFound"));
    if (request.method() == QHttpServerRequest::Method::Delete) {
        files.remove(id);
        return {204, {}, {}};
    }
    if (request.method() == QHttpServerRequest::Method::Get && query.queryItemValue(QStringLiteral("alt")) == "media")
        return {200, {{"Content-Type", "application/octet-stream"}}, files.value(id).bytes};
    // Whatever is neither a delete nor a download gets the file's metadata.
    return json(fileJson(files.value(id)));
}

Answer FakeGoogle::list(const QUrlQuery &query)
{
    if (!query.queryItemValue(QStringLiteral("spaces")).split(QLatin1Char(',')).contains("appDataFolder"))
        return apiError(400, QStringLiteral("The app-data space was not asked for."));
    QList<File> chosen = files.values();
    // The page token is simply the offset of the next file, and a missing one reads as 0. With
    // five files and a pageSize of 2, the pages start at 0, 2 and 4; the last has no token because
    // 4 + 2 is past the end. The offset holds only if the files do not change between pages.
    const int from = query.queryItemValue(QStringLiteral("pageToken")).toInt();
    const QString asked = query.queryItemValue(QStringLiteral("pageSize"));
    const int size = std::min(pageSize, asked.isEmpty() ? 100 : asked.toInt());
    QJsonArray page;
    for (int i = from; i < std::min<int>(from + size, chosen.size()); ++i)
        page.append(fileJson(chosen[i]));
    QJsonObject out{{QStringLiteral("files"), page}};
    if (from + size < chosen.size())
        out.insert(QStringLiteral("nextPageToken"), QString::number(from + size));
    return json(out);
}

// A POST to the collection creates a file and a PATCH to an id replaces its content. Both need a
// multipart body, so a body that cannot be read is refused with 400 before the id is looked at.
Answer FakeGoogle::upload(const QHttpServerRequest &request)
{
    const QUrlQuery query = request.query();
    if (query.queryItemValue(QStringLiteral("uploadType")) != QLatin1String("multipart"))
        return apiError(400, QStringLiteral("Only multipart uploads here."));
    const auto parts = multipartOf(request.value(QByteArrayLiteral("content-type")), request.body());
    if (!parts)
        return apiError(400, QStringLiteral("The multipart body could not be read."));
    const QString path = request.url().path();
    const auto &[metadata, bytes] = *parts;
    if (request.method() == QHttpServerRequest::Method::Post && path == QLatin1String("/upload/drive/v3/files")) {
        QStringList parents;
        for (const QJsonValue &parent : metadata.value(QLatin1String("parents")).toArray())
            parents << parent.toString();
        QString id = metadata.value(QLatin1String("id")).toString();
        // An id chosen beforehand makes a repeated create recognisable: if the first answer was
        // lost after the file was stored, the second try gets 409 instead of making a twin.
        if (files.contains(id))
            return apiError(409, QStringLiteral("A file already exists with the provided ID."),
                            QStringLiteral("duplicate"));
        if (id.isEmpty())
            id = QStringLiteral("file%1").arg(++m_nextId);
        files.insert(id, {id, metadata.value(QLatin1String("name")).toString(), bytes, parents});
        return json(fileJson(files.value(id)));
    }
    const QString id = QUrl::fromPercentEncoding(path.mid(QStringLiteral("/upload/drive/v3/files/").size()).toUtf8());
    if (request.method() != QHttpServerRequest::Method::Patch || !files.contains(id))
        return apiError(404, QStringLiteral("File not found: ") + id + '.', QStringLiteral("notFound"));
    // Only the content changes. The name and parents stay, whatever the metadata part says.
    files[id].bytes = bytes;
    return json(fileJson(files.value(id)));
}

namespace {

// "'It''s'!A5" as the title and the row number (1 when none is given).
std::optional<std::pair<QString, int>> rangeOf(const QString &range)
{
    // Only quoted titles are understood, so a client that leaves out the quotes is turned away.
    if (!range.startsWith(QLatin1Char('\'')))
        return std::nullopt;
    QString title;
    qsizetype at = 1;
    for (; at < range.size(); ++at) {
        if (range[at] != QLatin1Char('\'')) {
            title += range[at];
            continue;
        }
        // A doubled apostrophe stands for one within the title, while a single one ends it. In
        // 'It''s'!A5 the pair at 3 and 4 adds one apostrophe, the one at 6 ends the title, and
        // "!A5" is left, giving It's and 5.
        if (at + 1 < range.size() && range[at + 1] == QLatin1Char('\'')) {
            title += QLatin1Char('\'');
            ++at;
            continue;
        }
        break;
    }
    // The closing quote was never found.
    if (at >= range.size())
        return std::nullopt;
    const QString rest = range.mid(at + 1);
    if (rest.isEmpty())
        return std::make_pair(title, 1);
    if (!rest.startsWith(QLatin1String("!A")))
        return std::nullopt;
    bool ok = false;
    // The whole remainder must be a number, so "!A5:C9" is refused, and so is row 0 because rows
    // count from 1.
    const int row = rest.mid(2).toInt(&ok);
    return ok && row > 0 ? std::optional(std::make_pair(title, row)) : std::nullopt;
}

QJsonObject tabJson(const FakeGoogle::Tab &tab, int index)
{
    return {{QStringLiteral("sheetId"), tab.sheetId},
            {QStringLiteral("title"), tab.title},
            {QStringLiteral("index"), index},
            {QStringLiteral("gridProperties"), QJsonObject{{QStringLiteral("frozenRowCount"), tab.frozenRows}}}};
}

QJsonArray tabsJson(const FakeGoogle::Spreadsheet &sheet)
{
    QJsonArray out;
    for (int i = 0; i < sheet.tabs.size(); ++i)
        out.append(QJsonObject{{QStringLiteral("properties"), tabJson(sheet.tabs[i], i)}});
    return out;
}

} // namespace

// The pointer leads into the tab list and is good only until that list changes. It is null when no
// title matches exactly.
const FakeGoogle::Tab *FakeGoogle::Spreadsheet::tab(const QString &name) const
{
    for (const Tab &each : tabs)
        if (each.title == name)
            return &each;
    return nullptr;
}

QStringList FakeGoogle::Spreadsheet::titles() const
{
    QStringList out;
    for (const Tab &each : tabs)
        out << each.title;
    return out;
}

FakeGoogle::Tab &FakeGoogle::newTab(Spreadsheet &sheet, const QJsonObject &properties)
{
    Tab tab;
    // The tab's id differs from its position, so a client that confuses the two does not find its
    // tab.
    tab.sheetId = 1000 + ++m_nextId;
    tab.title = properties.value(QLatin1String("title")).toString();
    tab.frozenRows =
        properties.value(QLatin1String("gridProperties")).toObject().value(QLatin1String("frozenRowCount")).toInt();
    sheet.tabs << tab;
    // Returns the stored tab, not the local one. The next tab added may move the list and leave
    // this reference dangling.
    return sheet.tabs.last();
}

QString FakeGoogle::addSpreadsheet(const QString &title, const QStringList &tabs)
{
    Spreadsheet sheet{QStringLiteral("ss%1").arg(++m_nextId), title, {}};
    // An empty list of tabs leaves the spreadsheet with none, whereas createSpreadsheet gives it a
    // first one.
    for (const QString &tab : tabs)
        newTab(sheet, {{QStringLiteral("title"), tab}});
    spreadsheets.insert(sheet.id, sheet);
    return sheet.id;
}

Answer FakeGoogle::sheets(const QHttpServerRequest &request)
{
    const QString path = request.url().path();
    const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    if (path == QLatin1String("/v4/spreadsheets"))
        return post ? createSpreadsheet(body) : Answer{405, {}, {}};
    QString rest = QUrl::fromPercentEncoding(path.mid(QStringLiteral("/v4/spreadsheets/").size()).toUtf8());
    QString action;
    // The order matters, because "/values:batchUpdate" also ends in ":batchUpdate". Were the short
    // tail tried first, "ss1/values:batchUpdate" would leave "ss1/values", which is no
    // spreadsheet's id.
    for (const QString &tail : {QStringLiteral("/values:batchClear"), QStringLiteral("/values:batchUpdate"),
                                QStringLiteral(":batchUpdate")}) {
        if (rest.endsWith(tail)) {
            action = tail;
            rest.chop(tail.size());
            break;
        }
    }
    // A tail that was not recognised is still part of the id here, so an unknown action also ends
    // in this 404.
    if (!spreadsheets.contains(rest))
        return apiError(404, QStringLiteral("Requested entity was not found."), QStringLiteral("notFound"));
    // A reference, so that the handlers below change the stored spreadsheet itself.
    Spreadsheet &sheet = spreadsheets[rest];
    if (action.isEmpty() && !post) {
        if (request.query().queryItemValue(QStringLiteral("fields")) != QLatin1String("sheets.properties"))
            return apiError(400, QStringLiteral("Only the sheets' properties are served here."));
        return json({{QStringLiteral("sheets"), tabsJson(sheet)}});
    }
    if (!post)
        return {405, {}, {}};
    if (action == QLatin1String(":batchUpdate"))
        return batchUpdate(sheet, body);
    if (action == QLatin1String("/values:batchClear"))
        return batchClear(sheet, body);
    if (action == QLatin1String("/values:batchUpdate"))
        return valuesUpdate(sheet, body);
    return {404, {}, {}};
}

Answer FakeGoogle::createSpreadsheet(const QJsonObject &body)
{
    Spreadsheet sheet{QStringLiteral("ss%1").arg(++m_nextId),
                      body.value(QLatin1String("properties")).toObject().value(QLatin1String("title")).toString(),
                      {}};
    for (const QJsonValue &tab : body.value(QLatin1String("sheets")).toArray())
        newTab(sheet, tab.toObject().value(QLatin1String("properties")).toObject());
    // A spreadsheet made without tabs gets one named Sheet1, so a client cannot count on starting
    // empty.
    if (sheet.tabs.isEmpty())
        newTab(sheet, {{QStringLiteral("title"), QStringLiteral("Sheet1")}});
    spreadsheets.insert(sheet.id, sheet);
    return json({{QStringLiteral("spreadsheetId"), sheet.id},
                 {QStringLiteral("properties"), QJsonObject{{QStringLiteral("title"), sheet.title}}},
                 {QStringLiteral("sheets"), tabsJson(sheet)}});
}

Answer FakeGoogle::batchUpdate(Spreadsheet &sheet, const QJsonObject &body)
{
    QJsonArray replies;
    // The requests work on a copy that replaces the original only after the last has succeeded. If
    // the second of three fails, the tab added by the first is gone as well.
    Spreadsheet next = sheet;
    for (const QJsonValue &value : body.value(QLatin1String("requests")).toArray()) {
        const QJsonObject request = value.toObject();
        if (request.contains(QLatin1String("addSheet"))) {
            const QJsonObject properties =
                request.value(QLatin1String("addSheet")).toObject().value(QLatin1String("properties")).toObject();
            // Looks in the copy, so a title used twice within the same batch is caught too.
            if (next.tab(properties.value(QLatin1String("title")).toString()))
                return apiError(400, QStringLiteral("A sheet with that name already exists."));
            const Tab &tab = newTab(next, properties);
            replies.append(
                QJsonObject{{QStringLiteral("addSheet"),
                             QJsonObject{{QStringLiteral("properties"), tabJson(tab, next.tabs.size() - 1)}}}});
            continue;
        }
        // Whatever is not addSheet is read as repeatCell. For another kind of request these
        // objects are empty, no tab is found, and the batch fails with 400.
        const QJsonObject repeat = request.value(QLatin1String("repeatCell")).toObject();
        const QJsonObject range = repeat.value(QLatin1String("range")).toObject();
        const bool bold = repeat.value(QLatin1String("cell"))
                              .toObject()
                              .value(QLatin1String("userEnteredFormat"))
                              .toObject()
                              .value(QLatin1String("textFormat"))
                              .toObject()
                              .value(QLatin1String("bold"))
                              .toBool();
        Tab *target = nullptr;
        for (Tab &tab : next.tabs)
            if (tab.sheetId == range.value(QLatin1String("sheetId")).toInteger(-1))
                target = &tab;
        if (!target || repeat.value(QLatin1String("fields")).toString() != "userEnteredFormat.textFormat.bold")
            return apiError(400, QStringLiteral("Invalid requests[0].repeatCell."));
        // Only bold on exactly the first row counts as a bold header: the end index is exclusive,
        // so that is 0 to 1. A missing start reads as -1 and does not pass, and a wider range sets
        // the mark to false.
        target->boldHeader = bold && range.value(QLatin1String("startRowIndex")).toInt(-1) == 0 &&
                             range.value(QLatin1String("endRowIndex")).toInt() == 1;
        replies.append(QJsonObject{});
    }
    sheet = next;
    return json({{QStringLiteral("spreadsheetId"), sheet.id}, {QStringLiteral("replies"), replies}});
}

Answer FakeGoogle::batchClear(Spreadsheet &sheet, const QJsonObject &body)
{
    QStringList ranges;
    for (const QJsonValue &value : body.value(QLatin1String("ranges")).toArray()) {
        // All ranges are checked before anything is cleared, so one bad range leaves every tab as
        // it was. It also means the ranges can be taken apart again below without another check.
        const auto range = rangeOf(value.toString());
        if (!range || !sheet.tab(range->first))
            return apiError(400, QStringLiteral("Unable to parse range: ") + value.toString());
        ranges << value.toString();
    }
    // A tab loses all its rows, whichever row the range names.
    for (const QString &range : ranges)
        for (Tab &tab : sheet.tabs)
            if (tab.title == rangeOf(range)->first)
                tab.rows.clear();
    clearedRanges << ranges;
    return json({{QStringLiteral("spreadsheetId"), sheet.id}});
}

Answer FakeGoogle::valuesUpdate(Spreadsheet &sheet, const QJsonObject &body)
{
    // Noted before the check, so a test sees a refused value too. Both accepted options store the
    // cells the same way; a formula is not worked out.
    lastValueInput = body.value(QLatin1String("valueInputOption")).toString();
    if (lastValueInput != QLatin1String("RAW") && lastValueInput != QLatin1String("USER_ENTERED"))
        return apiError(400, QStringLiteral("Invalid valueInputOption"));
    QStringList ranges;
    // As in batchUpdate, a copy takes the changes, so a bad range further on leaves no rows half
    // written.
    Spreadsheet next = sheet;
    for (const QJsonValue &value : body.value(QLatin1String("data")).toArray()) {
        const QJsonObject data = value.toObject();
        const QString text = data.value(QLatin1String("range")).toString();
        const auto range = rangeOf(text);
        Tab *target = nullptr;
        for (Tab &tab : next.tabs)
            if (range && tab.title == range->first)
                target = &tab;
        if (!target)
            return apiError(400, QStringLiteral("Unable to parse range: ") + text);
        // Rows in a range count from 1 and in the list from 0. Writing at A5 to an empty tab gives
        // row 4; the loop below adds blank rows until there are five, and the cells then replace
        // the last.
        int row = range->second - 1;
        for (const QJsonValue &cells : data.value(QLatin1String("values")).toArray()) {
            while (target->rows.size() <= row)
                target->rows << QJsonArray();
            // The whole row is replaced, so older cells beyond the end of a shorter new row are
            // lost.
            target->rows[row++] = cells.toArray();
        }
        ranges << text;
    }
    sheet = next;
    valueRanges << ranges;
    return json({{QStringLiteral("spreadsheetId"), sheet.id}});
}

Answer FakeGoogle::findSpreadsheets(const QUrlQuery &query)
{
    // Of the search text only the spreadsheet type and the name are read; other conditions have no
    // effect on the result.
    const QString q = query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
    if (!q.contains(QLatin1String("mimeType = 'application/vnd.google-apps.spreadsheet'")))
        return apiError(400, QStringLiteral("Only spreadsheets are looked up here."));
    const qsizetype from = q.indexOf(QLatin1String("name = '"));
    // The opening "name = '" is eight characters long, and the name runs to the next apostrophe.
    // Without that condition the name is empty and only untitled spreadsheets match.
    const QString name = from < 0 ? QString() : q.mid(from + 8, q.indexOf(QLatin1Char('\''), from + 8) - from - 8);
    QJsonArray found;
    // Newest first, as asked for: the later id was made later.
    for (auto it = spreadsheets.constEnd(); it != spreadsheets.constBegin();) {
        // The end iterator points past the last entry, so the step back comes before the read.
        --it;
        if (it->title == name)
            found.append(QJsonObject{{QStringLiteral("id"), it->id}});
    }
    return json({{QStringLiteral("files"), found}});
}

} // namespace zelmo
