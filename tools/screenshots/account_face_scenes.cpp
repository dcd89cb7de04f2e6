// Pictures of the account's face at three sizes: a name with an accented
// lower-case start, a plain name and an e-mail address alone.

#include "data/data_store.h"
#include "gallery.h"
#include "google/cloud_sync.h"
#include "google/desktop_google_auth.h"
#include "google/google_account.h"
#include "google/google_errors.h"
#include "google/google_http.h"
#include "screens/google/account_face.h"
#include "screens/google/sign_in_screen.h"
#include "screens/google/sync_status_line.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"

#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace zelmo {

namespace {

// A sign-in that is never asked anything in the picture.
class StillAuth : public GoogleAuth {
public:
    // Without a co_return this is a plain function, so the exception leaves at the call itself and
    // not when the task is awaited. The same goes for client().
    QCoro::Task<GoogleUser> connect() override { throw SignInCancelled(); }
    QCoro::Task<> allowSheets() override { co_return; }
    QCoro::Task<std::unique_ptr<BearerClient>> client(bool) override { throw GoogleAuthExpired(); }
    QCoro::Task<std::optional<GoogleUser>> restore() override { co_return std::nullopt; }
    void invalidate() override {}
    void cancelConnect() override {}
    void disconnect() override {}
};

// One signed-in account on settings of its own, kept until the window goes.
class FaceServices : public QObject {
public:
    // Blocks until the settings are open in the temporary folder and the account's values are
    // written, so a caller gets a signed-in account as soon as the constructor returns. The
    // members, account included, are built before this body runs.
    FaceServices(const QString &name, const QString &email)
    {
        QCoro::Task<> open = settings.init(dir.path());
        QCoro::waitFor(open);
        QCoro::Task<> signedIn = settings.set({SettingWrite(SettingKeys::acctId, QStringLiteral("1")),
                                               SettingWrite(SettingKeys::acctName, name),
                                               SettingWrite(SettingKeys::acctEmail, email)});
        QCoro::waitFor(signedIn);
    }

    // The order of the members matters: account is built from auth and settings and must come
    // after them, and the folder comes first so that it is removed only after the settings are
    // destroyed.
    QTemporaryDir dir;
    SettingsService settings;
    StillAuth auth;
    GoogleAccount account{auth, settings};
};

QWidget *faces(QWidget *window)
{
    auto *scene = new QWidget(window);
    scene->setGeometry(window->rect());
    scene->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(scene);
    row->setSpacing(24);
    // This stretch and the one after the loop share the spare width, which keeps the faces
    // together in the middle.
    row->addStretch();
    const struct {
        QString name, email;
        int size;
    } people[] = {
        {QStringLiteral("élodie Martin"), QStringLiteral("elodie@example.com"), 28},
        {QStringLiteral("Asha Rao"), QStringLiteral("asha@example.com"), 40},
        {QString(), QStringLiteral("zoe@example.com"), 64},
    };
    for (const auto &person : people) {
        // Each face gets services of its own, because one FaceServices holds a single account. The
        // scene owns them from the next line on.
        auto *held = new FaceServices(person.name, person.email);
        held->setParent(scene);
        // Stretch 0 and the centre alignment leave a face at its own size, so 28, 40 and 64 share
        // one middle line.
        row->addWidget(new AccountFace(held->account, person.size, scene), 0, Qt::AlignVCenter);
    }
    row->addStretch();
    return scene;
}

QWidget *signIn(QWidget *window)
{
    auto *held = new FaceServices(QStringLiteral("Asha Rao"), QStringLiteral("asha@example.com"));
    auto *screen = new SignInScreen(held->account, held->settings, window);
    // Can only happen after the screen exists, as the screen is built from these services. Qt
    // deletes children after the screen's own destructor has run, so the services are still there
    // during it.
    held->setParent(screen);
    screen->setGeometry(window->rect());
    screen->setAutoFillBackground(true);
    return screen;
}

// The Today page's top: the banner of a sign-in that stopped working over
// the status line of a fresh account (which the banner hides), side by side.
class SyncServices : public FaceServices {
public:
    // The base class has already opened the settings and signed in; the data store then opens in
    // the same temporary folder.
    SyncServices() : FaceServices(QStringLiteral("Asha Rao"), QStringLiteral("asha@example.com"))
    {
        QCoro::Task<> open = data.init(dir.path());
        QCoro::waitFor(open);
    }
    DataStore data;
    // Declared last because it is built from the account, the settings and the data store, and so
    // it is also destroyed before them.
    CloudSync cloud{account, data, settings};
};

QWidget *syncStatus(QWidget *window)
{
    auto *scene = new QWidget(window);
    scene->setGeometry(window->rect());
    scene->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(scene);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    // Two separate sets of services, so that the broken sign-in below does not change what the
    // status line shows.
    auto *fresh = new SyncServices;
    fresh->setParent(scene);
    column->addWidget(new SyncStatusLine(fresh->cloud));
    auto *broken = new SyncServices;
    broken->setParent(scene);
    // Marked before the banner is built, so the banner starts out with the problem already there.
    broken->account.markNeedsReconnect();
    column->addWidget(new SyncProblemBanner(broken->cloud));
    column->addStretch();
    return scene;
}

} // namespace

QList<Scene> accountFaceScenes()
{
    return {{QStringLiteral("account-faces"), 320, 120, faces, {}},
            {QStringLiteral("google-sign-in-tall"), 420, 760, signIn, {}},
            {QStringLiteral("google-sign-in-wide"), 900, 500, signIn, {}},
            {QStringLiteral("google-sync-status"), 420, 220, syncStatus, {}}};
}

} // namespace zelmo
