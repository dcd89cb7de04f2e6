#pragma once

#include "google/google_endpoints.h"
#include "google/net_timer.h"
#include "google/sheet_rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace zelmo {

class HttpClient;
class NetTry;
struct HttpReply;
struct HttpRequest;

// The export spreadsheet, written and never read back.
class SheetsGateway {
public:
    virtual ~SheetsGateway() = default;

    // A new spreadsheet with these tabs; its id.
    virtual QCoro::Task<QString> create(QString title, QStringList tabTitles) = 0;
    // Every tab written from row 1, header first, after its old cells and
    // those of the clear titles were emptied; missing tabs are added.
    virtual QCoro::Task<> write(QString spreadsheetId, QStringList clearTitles, QList<SheetTab> tabs) = 0;
};

// Sheets v4 over an authorised client. Each operation is one unit under
// NetPolicy, failing only as Google's error kinds or SheetsGone.
class GoogleSheetsGateway : public SheetsGateway {
public:
    static constexpr int callTimeoutMs = 90000;
    static constexpr qint64 batchChars = 1500000;

    GoogleSheetsGateway(HttpClient &client, GoogleEndpoints endpoints = {}, NetTimer &timer = NetTimer::system());

    // A create whose answer was lost is looked up in the Drive files the app
    // made before it is sent again, so a lost answer makes no second sheet.
    QCoro::Task<QString> create(QString title, QStringList tabTitles) override;
    QCoro::Task<> write(QString spreadsheetId, QStringList clearTitles, QList<SheetTab> tabs) override;

    // 'title' with its single quotes doubled.
    static QString quote(const QString &title);
    // The estimated size of a row in a values request.
    static qint64 rowChars(const SheetRow &row);
    static qint64 rowChars(const QStringList &header);

private:
    struct CreateState;

    QCoro::Task<QString> createOnce(QString title, QStringList tabTitles, std::shared_ptr<CreateState> state,
                                    NetTry &attempt);
    QCoro::Task<QString> findMade(QString title, NetTry &attempt);
    QCoro::Task<> writeOnce(QString spreadsheetId, QStringList clearTitles, QStringList titles,
                            std::shared_ptr<const QList<QByteArray>> values, NetTry &attempt);
    // The bodies of the values requests, each within batchChars (but a row
    // larger than that alone), in order.
    static QList<QByteArray> valueBodies(const QList<SheetTab> &tabs);
    QCoro::Task<> boldHeaders(QString spreadsheetId, QList<qint64> sheetIds, NetTry &attempt);
    // Sends through the client; an error status becomes GoogleApiError and
    // every failure one of the kinds.
    QCoro::Task<QJsonObject> call(HttpRequest request, NetTry &attempt);
    static HttpRequest get(QUrl url);
    static HttpRequest post(QUrl url, const QJsonObject &body);

    QUrl sheets(const QString &id = {}, const QString &tail = {}) const;

    HttpClient &m_client;
    GoogleEndpoints m_endpoints;
    NetTimer &m_timer;
};

} // namespace zelmo
