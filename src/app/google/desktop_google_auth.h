#pragma once

#include "core/clock.h"
#include "core/shared_run.h"
#include "google/google_endpoints.h"
#include "google/google_user.h"
#include "google/net_timer.h"
#include "google/token_store.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QHttpServerRequest;
class QTcpSocket;

namespace zelmo {

class BearerClient;
class LoopbackServer;
class UrlOpener;

// Who is signed in with Google and the authorised clients of their calls.
class GoogleAuth {
public:
    virtual ~GoogleAuth() = default;

    // The browser sign-in, any account.
    virtual QCoro::Task<GoogleUser> connect() = 0;
    // Makes sure the per-file Drive permission of the Sheets export is
    // granted to the account signed in.
    virtual QCoro::Task<> allowSheets() = 0;
    // A client that adds a fresh access token to every request.
    virtual QCoro::Task<std::unique_ptr<BearerClient>> client(bool sheets = false) = 0;
    // The saved user once its permission still works; none without one.
    virtual QCoro::Task<std::optional<GoogleUser>> restore() = 0;
    virtual void invalidate() = 0;
    virtual void cancelConnect() = 0;
    virtual void disconnect() = 0;
};

// The desktop sign-in: the system browser shows Google's consent page and
// comes back to a small server on 127.0.0.1 that lives for one sign-in; the
// code is exchanged with PKCE. The refresh token stays in the token store;
// one refresh at a time serves every caller.
class DesktopGoogleAuth : public QObject, public GoogleAuth {
    Q_OBJECT
public:
    static constexpr int signInWaitMs = 300000;
    static constexpr int tokenTimeoutMs = 30000;
    static constexpr int closeAfterMs = 2000;

    DesktopGoogleAuth(GoogleClient client, std::unique_ptr<TokenStore> store, std::unique_ptr<UrlOpener> browser,
                      GoogleEndpoints endpoints = {}, NetTimer &timer = NetTimer::system(),
                      const Clock &clock = Clock::system(), QObject *parent = nullptr);
    ~DesktopGoogleAuth() override;

    QCoro::Task<GoogleUser> connect() override;
    QCoro::Task<> allowSheets() override;
    QCoro::Task<std::unique_ptr<BearerClient>> client(bool sheets = false) override;
    QCoro::Task<std::optional<GoogleUser>> restore() override;
    void invalidate() override;
    void cancelConnect() override;
    void disconnect() override;

    // The scope addresses.
    static QString appDataScope();
    static QString fileScope();

    // The access token, refreshed when it is about to run out.
    QCoro::Task<QString> token();

private:
    struct Waiting;

    QCoro::Task<GoogleUser> signIn(QStringList scopes, std::optional<GoogleUser> sameAs);
    QCoro::Task<GoogleUser> signInSteps(QStringList scopes, std::optional<GoogleUser> sameAs,
                                        std::shared_ptr<Waiting> waiting);
    QCoro::Task<GoogleUser> finishSignIn(QUrl back, QString verifier, QString redirect, QStringList scopes,
                                         std::optional<GoogleUser> sameAs, std::shared_ptr<Waiting> waiting);
    QCoro::Task<QJsonObject> post(QList<QPair<QString, QString>> form);
    QCoro::Task<QString> refresh();
    QCoro::Task<> load();
    void keep(const QJsonObject &answer);
    QUrl authorizeUrl(const QStringList &scopes, const QString &redirect, const QString &verifier, const QString &state,
                      const std::optional<GoogleUser> &sameAs) const;
    void closeLater(std::shared_ptr<LoopbackServer> server);
    static QSet<QString> granted(const SavedSignIn &record);
    // Only GET "/" with the sign-in's state and a code or an error counts;
    // anything else gets 404 and changes nothing.
    static bool answerLoopback(const std::weak_ptr<Waiting> &waiting, const QHttpServerRequest &request,
                               QTcpSocket *socket);
    static QCoro::Task<QString> tokenOf(QPointer<DesktopGoogleAuth> auth);

    GoogleClient m_client;
    std::unique_ptr<TokenStore> m_store;
    std::unique_ptr<UrlOpener> m_browser;
    GoogleEndpoints m_endpoints;
    NetTimer &m_timer;
    const Clock &m_clock;
    std::optional<SavedSignIn> m_record;
    bool m_loaded = false;
    std::optional<QString> m_accessToken;
    qint64 m_expiryMs = 0;
    SharedRun<QString> m_refresh;
    std::shared_ptr<Waiting> m_waiting;
    int m_generation = 0;
};

} // namespace zelmo
