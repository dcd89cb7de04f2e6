#pragma once

#include "google/loopback_server.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <memory>
#include <optional>

class QTcpSocket;

namespace zelmo {

// A stand-in for Google on 127.0.0.1 at a free port, speaking what the app
// uses: the OAuth authorization redirect, the token endpoint (PKCE checked,
// refresh tokens), an ID token, Drive v3 in the app-data space and the
// server's clock, the Sheets v4 calls of the export (and Drive's look-up of
// the spreadsheets the app made), with faults a test asks for.
class FakeGoogle {
public:
    struct User {
        QString sub = QStringLiteral("108234567890");
        QString email = QStringLiteral("asha.rao@example.com");
        QString name = QStringLiteral("Asha Rao");
    };

    struct Answer {
        int status = 200;
        HttpHeaders headers;
        QByteArray body;
    };

    struct File {
        QString id;
        QString name;
        QByteArray bytes;
        QStringList parents;
    };

    // What goes wrong with the next requests whose "<METHOD> <path>" starts
    // with `match` ("" matches every request).
    struct Fault {
        enum Kind {
            Status,     // answer `status` with Google's error body
            Drop,       // close the connection without an answer
            CutShort,   // announce the whole body, send half of it, close
            Delay,      // answer normally after `delayMs`
            LoseAnswer, // do the work, then close without an answer
            Redirect    // answer 302 to `message`
        };
        QString match;
        Kind kind = Status;
        int status = 500;
        QString message;
        QString reason;
        int delayMs = 0;
        int times = 1;

        static Fault answering(int code, QString message, QString reason = {}, int times = 1)
        {
            Fault fault;
            fault.status = code;
            fault.message = std::move(message);
            fault.reason = std::move(reason);
            fault.times = times;
            return fault;
        }
        static Fault of(Kind kind, QString match = {}, int times = 1)
        {
            Fault fault;
            fault.kind = kind;
            fault.match = std::move(match);
            fault.times = times;
            return fault;
        }
        Fault on(QString prefix) const
        {
            Fault fault = *this;
            fault.match = std::move(prefix);
            return fault;
        }
    };

    FakeGoogle();
    ~FakeGoogle();

    // "http://127.0.0.1:<port>"
    QString base() const;
    quint16 port() const { return m_port; }

    void fail(Fault fault) { faults << fault; }

    // The identity and account data.
    User user;
    QString clientId = QStringLiteral("test-client.apps.googleusercontent.com");
    QString clientSecret = QStringLiteral("GOCSPX-test-secret-for-the-stand-in");
    // The scopes the consent page grants; empty grants what was asked for.
    std::optional<QStringList> grantOnly;
    // The consent page answers with this "error" instead of a code.
    QString consentError;
    // The token answer leaves out "refresh_token".
    bool omitRefreshToken = false;
    // The token endpoint refuses every refresh with "invalid_grant".
    bool refuseRefresh = false;
    // The token endpoint answers refreshes with this status (429, 500).
    int refreshStatus = 200;
    int expiresIn = 3600;
    // Drive pages hold at most this many files.
    int pageSize = 1000;
    QByteArray dateHeader = QByteArrayLiteral("Tue, 03 Mar 2026 08:15:30 GMT");

    // Drive's files of the app-data folder, by id.
    QMap<QString, File> files;
    // "<METHOD> <path>" of every request, in order.
    QStringList requests;
    // The query of the last authorization request.
    QUrlQuery lastAuthorize;
    // The form of the last token request.
    QUrlQuery lastTokenForm;
    // Authorization codes handed out.
    QStringList issuedCodes;
    int codeExchanges = 0;
    int refreshes = 0;
    // Access tokens handed out; only the latest of each refresh token works.
    QStringList accessTokens;
    QStringList refreshTokens;

    QList<Fault> faults;

    // One tab of a spreadsheet; rows[n] holds the cells of row n + 1.
    struct Tab {
        qint64 sheetId = 0;
        QString title;
        int frozenRows = 0;
        bool boldHeader = false;
        QList<QJsonArray> rows;
    };
    struct Spreadsheet {
        QString id;
        QString title;
        QList<Tab> tabs;

        const Tab *tab(const QString &title) const;
        QStringList titles() const;
    };
    // The spreadsheets, by id.
    QMap<QString, Spreadsheet> spreadsheets;
    // The ranges of every values:batchUpdate and values:batchClear, in order.
    QList<QStringList> valueRanges;
    QList<QStringList> clearedRanges;
    // The value input option of the last values:batchUpdate.
    QString lastValueInput;

    // Adds a spreadsheet with these (empty) tabs and returns its id.
    QString addSpreadsheet(const QString &title, const QStringList &tabs);

    // Adds a file to the folder and returns its id.
    QString addFile(const QString &name, const QByteArray &bytes);
    // The ID token of the user (unsigned, as the app reads it).
    QByteArray idToken() const;
    int count(const QString &prefix) const;

private:
    struct Grant {
        QString challenge;
        QString redirect;
        QStringList scopes;
    };

    bool handle(const QHttpServerRequest &request, QTcpSocket *socket);
    Answer answer(const QHttpServerRequest &request);
    std::optional<Fault> takeFault(const QString &line);
    Answer authorize(const QHttpServerRequest &request);
    Answer token(const QHttpServerRequest &request);
    Answer exchangeCode(const QUrlQuery &form);
    Answer refresh(const QUrlQuery &form);
    Answer drive(const QHttpServerRequest &request);
    Answer list(const QUrlQuery &query);
    Answer upload(const QHttpServerRequest &request);
    Answer sheets(const QHttpServerRequest &request);
    Answer createSpreadsheet(const QJsonObject &body);
    Answer batchUpdate(Spreadsheet &sheet, const QJsonObject &body);
    Answer batchClear(Spreadsheet &sheet, const QJsonObject &body);
    Answer valuesUpdate(Spreadsheet &sheet, const QJsonObject &body);
    Answer findSpreadsheets(const QUrlQuery &query);
    Tab &newTab(Spreadsheet &sheet, const QJsonObject &properties);
    bool authorised(const QHttpServerRequest &request) const;
    QString newAccessToken();

    std::unique_ptr<LoopbackServer> m_server;
    quint16 m_port = 0;
    QMap<QString, Grant> m_codes;
    int m_nextId = 0;
};

} // namespace zelmo
