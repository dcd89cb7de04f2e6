#pragma once

#include "core/manual_clock.h"
#include "core/url_opener.h"
#include "google/desktop_google_auth.h"
#include "google/drive_gateway.h"
#include "google/google_http.h"
#include "google/token_store.h"
#include "manual_net_timer.h"
#include "services/data_protector.h"
#include "support/diag_file.h"
#include "support/fake_google.h"
#include "support/run_task.h"

#include <QDBusConnection>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace zelmo {

// The system browser as the sign-in sees it: it opens Google's page, which
// (unless told otherwise) goes straight back to the loopback address with a
// code, and keeps the page it ended on.
class TestBrowser : public UrlOpener {
public:
    bool open(const QUrl &url) override
    {
        opened << url;
        if (refuse)
            return false;
        if (follow)
            visit(url);
        return true;
    }

    // A GET as the browser would send it, redirects followed.
    void visit(const QUrl &url, const QByteArray &verb = QByteArrayLiteral("GET"))
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = m_network.sendCustomRequest(request, verb);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            page = reply->readAll();
            headers = reply->rawHeaderPairs();
            ++visits;
            reply->deleteLater();
        });
    }
    // Waits for the visits so far to end; the status of the last.
    int waitForVisits(int count)
    {
        for (int i = 0; i < 200 && visits < count; ++i)
            QTest::qWait(10);
        return status;
    }
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }
    QUrlQuery lastQuery() const { return QUrlQuery(opened.last()); }

    QList<QUrl> opened;
    bool follow = true;
    bool refuse = false;
    int status = 0;
    int visits = 0;
    QByteArray page;
    QList<QPair<QByteArray, QByteArray>> headers;

private:
    QNetworkAccessManager m_network;
};

// A sign-in against the stand-in Google, its file sealed in a temporary data
// folder (a key file: there is no Secret Service on this bus), on clocks and
// timers the test moves.
struct SignInTest : ::testing::Test {
    DiagFile log;
    QTemporaryDir data;
    FakeGoogle google;
    ManualNetTimer timer;
    ManualClock clock{QDateTime(QDate(2026, 3, 3), QTime(9, 0))};
    UserDataProtector protector{QDBusConnection(QStringLiteral("no bus")), QStringLiteral("Zelmo"), data.path()};
    QString file = QDir(data.path()).filePath(QStringLiteral("google-signin.dat"));
    TestBrowser *browser = nullptr;
    std::unique_ptr<DesktopGoogleAuth> auth = make();

    std::unique_ptr<DesktopGoogleAuth> make()
    {
        auto opener = std::make_unique<TestBrowser>();
        browser = opener.get();
        return std::make_unique<DesktopGoogleAuth>(GoogleClient{google.clientId, google.clientSecret},
                                                   std::make_unique<FileTokenStore>(file, protector), std::move(opener),
                                                   GoogleEndpoints::under(google.base()), timer, clock);
    }

    std::optional<SavedSignIn> saved()
    {
        FileTokenStore store(file, protector);
        return runTask(store.read());
    }

    // The message of what the task threw, "no failure" when it did not.
    template<typename T>
    static QString failureOf(QCoro::Task<T> task)
    {
        try {
            runTask(std::move(task));
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
        return QStringLiteral("no failure");
    }

    QList<CloudFile> listThrough(BearerClient &client)
    {
        GoogleDriveGateway drive(client, GoogleEndpoints::under(google.base()), timer, clock);
        return runTask(drive.list());
    }
};

} // namespace zelmo
