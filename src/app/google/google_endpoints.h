#pragma once

#include <QString>
#include <QUrl>

namespace zelmo {

// Where Google's services answer; tests point them at a stand-in on the
// loopback address.
struct GoogleEndpoints {
    QUrl authorize = QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
    QUrl token = QUrl(QStringLiteral("https://oauth2.googleapis.com/token"));
    // The REST root, with a trailing slash: Drive's "drive/v3/" and
    // "upload/drive/v3/" lie below it.
    QUrl apiRoot = QUrl(QStringLiteral("https://www.googleapis.com/"));
    // Sheets' REST root, on a host of its own: "v4/spreadsheets" lies below.
    QUrl sheetsRoot = QUrl(QStringLiteral("https://sheets.googleapis.com/"));

    // Every address under one base (a stand-in server).
    static GoogleEndpoints under(const QString &base)
    {
        return {QUrl(base + QStringLiteral("/o/oauth2/v2/auth")), QUrl(base + QStringLiteral("/token")),
                QUrl(base + QStringLiteral("/")), QUrl(base + QStringLiteral("/"))};
    }
};

// The OAuth client of the desktop app, a value of the build.
struct GoogleClient {
    QString id;
    QString secret;

    static GoogleClient ofBuild();
};

} // namespace zelmo
