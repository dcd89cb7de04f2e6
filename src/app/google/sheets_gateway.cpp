/*
 * Turns tabs of rows into Google Sheets v4 requests and sends them through an HttpClient. create
 * and write each run a single-try coroutine (createOnce, writeOnce) under NetPolicy::run, which
 * may start it again, so whatever must outlast one try sits behind a shared pointer: the
 * CreateState flag for create, the encoded bodies for write. Requests go through call, where an
 * error status or a transport failure becomes an exception type that callers can tell apart.
 * Within a write the order is fixed: list the tabs, add the missing ones, empty the old cells,
 * then send the values.
 */
#include "google/sheets_gateway.h"

#include "core/off_thread.h"
#include "google/google_errors.h"
#include "google/google_http.h"
#include "google/net_policy.h"

#include <QJsonDocument>
#include <QSet>
#include <QUrlQuery>

namespace zelmo {

namespace {

const QString spreadsheetType = QStringLiteral("application/vnd.google-apps.spreadsheet");

// The frozen first row is the header, which stays in view while the rows below it scroll.
QJsonObject newSheet(const QString &title)
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("gridProperties"), QJsonObject{{QStringLiteral("frozenRowCount"), 1}}}};
}

QJsonObject boldHeader(qint64 sheetId)
{
    // Row indexes count from 0 and the end is exclusive, so 0 to 1 is sheet row 1 alone; with no
    // column bounds it is the whole row.
    const QJsonObject range{{QStringLiteral("sheetId"), sheetId},
                            {QStringLiteral("startRowIndex"), 0},
                            {QStringLiteral("endRowIndex"), 1}};
    const QJsonObject format{{QStringLiteral("textFormat"), QJsonObject{{QStringLiteral("bold"), true}}}};
    // The fields mask limits the change to the bold flag, so other formatting of the header cells
    // stays as it was.
    return {{QStringLiteral("repeatCell"),
             QJsonObject{{QStringLiteral("range"), range},
                         {QStringLiteral("cell"), QJsonObject{{QStringLiteral("userEnteredFormat"), format}}},
                         {QStringLiteral("fields"), QStringLiteral("userEnteredFormat.textFormat.bold")}}}};
}

// The JSON type decides what the cell holds: a number stays one that formulas can sum, a string
// stays text. Other types go through toString, so an empty QVariant becomes an empty string and
// not a JSON null.
QJsonValue cellJson(const SheetCell &cell)
{
    switch (cell.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QJsonValue(cell.toLongLong());
    case QMetaType::Double:
        return QJsonValue(cell.toDouble());
    default:
        return QJsonValue(cell.toString());
    }
}

QJsonArray rowJson(const SheetRow &row)
{
    QJsonArray out;
    for (const SheetCell &cell : row)
        out.append(cellJson(cell));
    return out;
}

QJsonArray headerJson(const QStringList &header)
{
    return QJsonArray::fromStringList(header);
}

// Checks the reasons first and then the message, ignoring case: userRateLimitExceeded is lowered
// to userratelimitexceeded, which contains ratelimit. Without reasons the message alone decides.
bool rateLimited(const GoogleApiError &error)
{
    for (const QString &reason : error.reasons())
        if (reason.toLower().contains(QLatin1String("ratelimit")))
            return true;
    const QString lower = error.apiMessage().toLower();
    return lower.contains(QLatin1String("rate limit")) || lower.contains(QLatin1String("quota exceeded"));
}

// Gives a 403 or 404 its meaning for Sheets and leaves the other failures, except TryTimedOut, to
// GoogleKinds::rethrowShared. What the first handler throws leaves the function at once, as
// handlers of the same try do not catch it.
[[noreturn]] void rethrowSheets(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const GoogleApiError &error) {
        if (error.status() == 403) {
            const QString message = error.apiMessage();
            if (message.contains(QLatin1String("has not been used")) || message.contains(QLatin1String("is disabled")))
                throw GoogleFailure(
                    QStringLiteral("The Google Sheets API is not turned on for this app in Google Cloud."));
            // This has to be tested before SheetsGone: SheetsSync may answer SheetsGone by
            // forgetting the stored spreadsheet id and making a new sheet, which a mere request
            // limit must not cause.
            if (rateLimited(error))
                throw GoogleBusy(QStringLiteral("Google asked Zelmo to slow down. It will try again soon."));
            throw SheetsGone();
        }
        if (error.status() == 404)
            throw SheetsGone();
    } catch (const TryTimedOut &) {
        // Passed on unchanged, because createOnce recognises a lost answer by this type.
        throw;
    } catch (...) {
    }
    GoogleKinds::rethrowShared(failure);
}

QList<qint64> sheetIdsOf(const QJsonArray &sheets)
{
    QList<qint64> out;
    for (const QJsonValue &sheet : sheets) {
        const QJsonValue id =
            sheet.toObject().value(QLatin1String("properties")).toObject().value(QLatin1String("sheetId"));
        // 0 is a valid sheet id, and toInteger would also give 0 for a missing one, so the type
        // test keeps a sheet without an id from passing as tab 0.
        if (id.isDouble())
            out << id.toInteger();
    }
    return out;
}

} // namespace

// Whether a create went out and no answer came back, across the tries.
struct GoogleSheetsGateway::CreateState {
    // While this is true, the next try searches Drive before it sends another create.
    bool maybeMade = false;
};

GoogleSheetsGateway::GoogleSheetsGateway(HttpClient &client, GoogleEndpoints endpoints, NetTimer &timer)
    : m_client(client), m_endpoints(std::move(endpoints)), m_timer(timer)
{
}

// The form a title takes in an A1 range: Year's end becomes 'Year''s end'.
QString GoogleSheetsGateway::quote(const QString &title)
{
    QString doubled = title;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// Counts 8 for the row, each text's length plus 4, and 12 for any other cell: the text Tea beside
// a qint64 gives 8 + 7 + 12 = 27. Lengths are UTF-16 units, so this is not the byte count. The
// result is never 0, which valueBodies relies on to see whether anything is pending.
qint64 GoogleSheetsGateway::rowChars(const SheetRow &row)
{
    qint64 total = 8;
    for (const SheetCell &cell : row)
        total += cell.typeId() == QMetaType::QString ? cell.toString().size() + 4 : 12;
    return total;
}

// Same weights as a row of texts: Date and Amount give 8 + 8 + 10 = 26.
qint64 GoogleSheetsGateway::rowChars(const QStringList &header)
{
    qint64 total = 8;
    for (const QString &cell : header)
        total += cell.size() + 4;
    return total;
}

// Encoding the id keeps a slash or question mark in it from changing the path. The tail is
// appended as it stands and must already be valid URL text: id abc with :batchUpdate gives
// v4/spreadsheets/abc:batchUpdate. An empty id leaves the collection, to which createOnce posts.
QUrl GoogleSheetsGateway::sheets(const QString &id, const QString &tail) const
{
    QString path = QStringLiteral("v4/spreadsheets");
    if (!id.isEmpty())
        path += QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(id));
    return m_endpoints.sheetsRoot.resolved(QUrl(path + tail, QUrl::StrictMode));
}

HttpRequest GoogleSheetsGateway::get(QUrl url)
{
    return {QByteArrayLiteral("GET"), std::move(url), {}, {}};
}

HttpRequest GoogleSheetsGateway::post(QUrl url, const QJsonObject &body)
{
    return {QByteArrayLiteral("POST"),
            std::move(url),
            {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=UTF-8")}},
            QJsonDocument(body).toJson(QJsonDocument::Compact)};
}

QCoro::Task<QJsonObject> GoogleSheetsGateway::call(HttpRequest request, NetTry &attempt)
{
    std::exception_ptr failure;
    try {
        const HttpReply reply = co_await m_client.send(std::move(request), attempt);
        if (reply.status < 200 || reply.status >= 300)
            throw GoogleApiError::fromAnswer(reply.status, reply.body);
        // A body that is not a JSON object gives an empty object and no error, so callers have to
        // allow for missing fields.
        co_return QJsonDocument::fromJson(reply.body).object();
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowSheets(failure);
}

QCoro::Task<QString> GoogleSheetsGateway::create(QString title, QStringList tabTitles)
{
    // Made once, outside the lambda, so a later try sees what an earlier one left in it.
    auto state = std::make_shared<CreateState>();
    const NetPolicy::Call<QString> once = [this, title, tabTitles, state](NetTry &attempt) {
        return createOnce(title, tabTitles, state, attempt);
    };
    co_return co_await NetPolicy::run(once, callTimeoutMs, m_timer);
}

QCoro::Task<QString> GoogleSheetsGateway::createOnce(QString title, QStringList tabTitles,
                                                     std::shared_ptr<CreateState> state, NetTry &attempt)
{
    // An earlier try sent a create and got no answer, so the sheet may exist. If findMade returns
    // an empty id, the create below is sent again.
    if (state->maybeMade) {
        const QString found = co_await findMade(title, attempt);
        if (!found.isEmpty()) {
            // The try that made this sheet never learned its tab ids, so the headers are still
            // plain; they are formatted now.
            HttpRequest ask = get(sheets(found, QStringLiteral("?fields=sheets.properties")));
            const QJsonObject made = co_await call(std::move(ask), attempt);
            const QList<qint64> ids = sheetIdsOf(made.value(QLatin1String("sheets")).toArray());
            if (!ids.isEmpty())
                co_await boldHeaders(found, ids, attempt);
            co_return found;
        }
    }
    QJsonArray tabs;
    for (const QString &tab : tabTitles)
        tabs.append(QJsonObject{{QStringLiteral("properties"), newSheet(tab)}});
    const QJsonObject body{{QStringLiteral("properties"), QJsonObject{{QStringLiteral("title"), title}}},
                           {QStringLiteral("sheets"), tabs}};
    // Set before sending, so that if the wait is cut off the flag already records that a create
    // went out.
    state->maybeMade = true;
    QJsonObject made;
    std::exception_ptr failure;
    try {
        HttpRequest request = post(sheets(), body);
        made = co_await call(std::move(request), attempt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Only a create that reached no answer may have made the sheet.
        try {
            std::rethrow_exception(failure);
        } catch (const GoogleOffline &) {
        } catch (const TryTimedOut &) {
        } catch (...) {
            state->maybeMade = false;
        }
        std::rethrow_exception(failure);
    }
    state->maybeMade = false;
    const QString id = made.value(QLatin1String("spreadsheetId")).toString();
    // A successful answer with an unreadable body ends here too, since call turns it into an empty
    // object.
    if (id.isEmpty())
        throw GoogleFailure(QStringLiteral("Google did not return the new spreadsheet."));
    const QList<qint64> ids = sheetIdsOf(made.value(QLatin1String("sheets")).toArray());
    if (!ids.isEmpty())
        co_await boldHeaders(id, ids, attempt);
    co_return id;
}

QCoro::Task<QString> GoogleSheetsGateway::findMade(QString title, NetTry &attempt)
{
    QString escaped = title;
    // Backslashes are doubled first; done second, that step would also double the ones put before
    // the quotes. The title It's becomes It\'s.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    QUrlQuery query;
    // The two-argument arg fills both places in one pass, so a %2 inside the title is left alone.
    query.addQueryItem(QStringLiteral("q"), QStringLiteral("name = '%1' and mimeType = '%2' and trashed = false")
                                                .arg(escaped, spreadsheetType));
    // Several files may share the title; newest first with a page of one picks the latest.
    query.addQueryItem(QStringLiteral("orderBy"), QStringLiteral("createdTime desc"));
    query.addQueryItem(QStringLiteral("pageSize"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("fields"), QStringLiteral("files(id)"));
    QUrl url = m_endpoints.apiRoot.resolved(QUrl(QStringLiteral("drive/v3/files")));
    url.setQuery(query);
    HttpRequest request = get(url);
    const QJsonObject found = co_await call(std::move(request), attempt);
    // With no match, first on the empty array gives an undefined value, which ends as an empty
    // string: createOnce reads that as not found.
    co_return found.value(QLatin1String("files")).toArray().first().toObject().value(QLatin1String("id")).toString();
}

// Formats all the headers in one request. Callers skip it for an empty id list, as Sheets refuses
// a batchUpdate without requests.
QCoro::Task<> GoogleSheetsGateway::boldHeaders(QString spreadsheetId, QList<qint64> sheetIds, NetTry &attempt)
{
    QJsonArray requests;
    for (qint64 id : sheetIds)
        requests.append(boldHeader(id));
    HttpRequest request = post(sheets(spreadsheetId, QStringLiteral(":batchUpdate")),
                               QJsonObject{{QStringLiteral("requests"), requests}});
    co_await call(std::move(request), attempt);
}

QCoro::Task<> GoogleSheetsGateway::write(QString spreadsheetId, QStringList clearTitles, QList<SheetTab> tabs)
{
    // Years of rows take longer to encode than a frame: beside the UI
    // thread, once for every try.
    auto encoding = [tabs] { return valueBodies(tabs); };
    const auto values = std::make_shared<const QList<QByteArray>>(co_await offThread(std::move(encoding)));
    QStringList titles;
    for (const SheetTab &tab : tabs)
        titles << tab.title;
    const NetPolicy::Call<void> once = [this, spreadsheetId, clearTitles, titles, values](NetTry &attempt) {
        return writeOnce(spreadsheetId, clearTitles, titles, values, attempt);
    };
    co_await NetPolicy::run(once, callTimeoutMs, m_timer);
}

// Each run starts over from the tab list, so it can follow a try that stopped halfway: tabs added
// then are now found, and cells already written are emptied and written again.
QCoro::Task<> GoogleSheetsGateway::writeOnce(QString spreadsheetId, QStringList clearTitles, QStringList titles,
                                             std::shared_ptr<const QList<QByteArray>> values, NetTry &attempt)
{
    HttpRequest ask = get(sheets(spreadsheetId, QStringLiteral("?fields=sheets.properties")));
    const QJsonObject got = co_await call(std::move(ask), attempt);
    QSet<QString> existing;
    for (const QJsonValue &sheet : got.value(QLatin1String("sheets")).toArray())
        existing.insert(
            sheet.toObject().value(QLatin1String("properties")).toObject().value(QLatin1String("title")).toString());

    QJsonArray adds;
    for (const QString &title : titles)
        if (!existing.contains(title))
            adds.append(QJsonObject{
                {QStringLiteral("addSheet"), QJsonObject{{QStringLiteral("properties"), newSheet(title)}}}});
    if (!adds.isEmpty()) {
        HttpRequest adding = post(sheets(spreadsheetId, QStringLiteral(":batchUpdate")),
                                  QJsonObject{{QStringLiteral("requests"), adds}});
        const QJsonObject added = co_await call(std::move(adding), attempt);
        QJsonArray replies;
        // An addSheet reply wraps its properties in the same shape as a listed sheet, so once
        // unwrapped it can be read by sheetIdsOf.
        for (const QJsonValue &reply : added.value(QLatin1String("replies")).toArray())
            replies.append(reply.toObject().value(QLatin1String("addSheet")));
        const QList<qint64> ids = sheetIdsOf(replies);
        if (!ids.isEmpty())
            co_await boldHeaders(spreadsheetId, ids, attempt);
    }

    // The tabs about to be written are emptied too: if one had 50 rows and now has 40, the last 10
    // would otherwise remain below the new ones.
    QStringList clearing = titles;
    clearing << clearTitles;
    clearing.removeDuplicates();
    QJsonArray ranges;
    // existing was read before the adds, so new tabs, which are empty, are left out. So are titles
    // with no tab, since one unknown range makes Sheets refuse the whole request.
    for (const QString &title : clearing)
        if (existing.contains(title))
            ranges.append(quote(title));
    if (!ranges.isEmpty()) {
        HttpRequest clear = post(sheets(spreadsheetId, QStringLiteral("/values:batchClear")),
                                 QJsonObject{{QStringLiteral("ranges"), ranges}});
        co_await call(std::move(clear), attempt);
    }

    // Sent one at a time in order. A failure stops the rest, and the sheet then holds only part of
    // the rows until a later write completes.
    for (const QByteArray &body : *values) {
        HttpRequest request = post(sheets(spreadsheetId, QStringLiteral("/values:batchUpdate")), {});
        request.body = body;
        co_await call(std::move(request), attempt);
    }
}

QList<QByteArray> GoogleSheetsGateway::valueBodies(const QList<SheetTab> &tabs)
{
    QList<QByteArray> out;
    QJsonArray pending;
    qint64 pendingChars = 0;
    const auto send = [&out, &pending, &pendingChars] {
        // RAW stores values as given, so a text that starts with an equals sign is not run as a
        // formula. std::exchange leaves pending empty for the next body.
        const QJsonObject body{{QStringLiteral("valueInputOption"), QStringLiteral("RAW")},
                               {QStringLiteral("data"), std::exchange(pending, {})}};
        out << QJsonDocument(body).toJson(QJsonDocument::Compact);
        pendingChars = 0;
    };
    for (const SheetTab &tab : tabs) {
        const QString quoted = quote(tab.title);
        // Index 0 is the header and index n is rows[n - 1], so a tab without rows still sends its
        // header.
        const qsizetype count = tab.rows.size() + 1;
        const auto sizeOf = [&tab](qsizetype n) { return n == 0 ? rowChars(tab.header) : rowChars(tab.rows[n - 1]); };
        const auto jsonOf = [&tab](qsizetype n) { return n == 0 ? headerJson(tab.header) : rowJson(tab.rows[n - 1]); };
        for (qsizetype start = 0; start < count;) {
            // The first row is taken whatever its size, so every pass moves forward and a row
            // above batchChars gets a chunk to itself.
            qint64 chunkChars = sizeOf(start);
            qsizetype end = start + 1;
            while (end < count && chunkChars + sizeOf(end) <= batchChars)
                chunkChars += sizeOf(end++);
            // Small tabs share a body. With chunks of 600000, 700000 and 400000, the first two
            // wait together at 1300000; the third would make 1700000, so they are sent before it
            // is added.
            if (pendingChars > 0 && pendingChars + chunkChars > batchChars)
                send();
            QJsonArray values;
            for (qsizetype n = start; n < end; ++n)
                values.append(jsonOf(n));
            // Sheet rows count from 1, hence start + 1. With a header of 100 and rows of 40000
            // each, the first chunk takes the header and 37 rows (1480100), end is 38, and the
            // next range starts at A39.
            pending.append(QJsonObject{{QStringLiteral("range"), QStringLiteral("%1!A%2").arg(quoted).arg(start + 1)},
                                       {QStringLiteral("values"), values}});
            pendingChars += chunkChars;
            start = end;
        }
    }
    if (!pending.isEmpty())
        send();
    return out;
}

} // namespace zelmo
