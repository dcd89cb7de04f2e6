/*
 * Checks how the account object turns the outcomes of a fake sign-in service into a stored user, a
 * "sign in again" flag, messages and log lines. A test sets the fake's restoring or connecting
 * callback, runs one of the account's coroutines, then reads the account, the settings and the
 * number of changed signals. The user is kept in the settings, so these must be initialised on the
 * temporary folder before the account is used, which SetUp does.
 */
#include "core/manual_clock.h"
#include "google/desktop_google_auth.h"
#include "google/google_account.h"
#include "google/google_errors.h"
#include "google/google_http.h"
#include "services/settings_service.h"
#include "support/diag_file.h"
#include "support/fake_google_auth.h"
#include "support/run_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zelmo {

namespace {

const GoogleUser asha{QStringLiteral("108234567890"), QStringLiteral("asha.rao@example.com"),
                      QStringLiteral("Asha Rao")};

struct GoogleAccountTest : ::testing::Test {
    DiagFile log;
    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 3), QTime(9, 0))};
    SettingsService settings{clock};
    FakeGoogleAuth auth;
    GoogleAccount account{auth, settings};
    // Listens from construction on, so the counts in the tests cover the fixture's whole life.
    QSignalSpy changes{&account, &GoogleAccount::changed};

    void SetUp() override { runTask(settings.init(dir.path())); }

    // Writes the user straight into the settings, as if left by an earlier run. The sign-in
    // service is not asked and no changed signal comes from it, which the count in
    // ReconnectIsMarkedAndClearedOnceEach relies on.
    void remember(const GoogleUser &user)
    {
        runTask(settings.set(SettingKeys::acctId, user.id));
        runTask(settings.set(SettingKeys::acctEmail, user.email));
        runTask(settings.set(SettingKeys::acctName, user.name));
    }
};

} // namespace

TEST_F(GoogleAccountTest, NobodySignedInMeansNoCheckAtStart)
{
    bool asked = false;
    // The flag shows whether init() asks the service at all; with no stored user it must not.
    auth.restoring = [&asked] {
        asked = true;
        return std::nullopt;
    };
    runTask(account.init());
    EXPECT_FALSE(asked);
    EXPECT_FALSE(account.signedIn());
    EXPECT_EQ(changes.size(), 0);
    EXPECT_TRUE(account.configured());
    EXPECT_TRUE(account.required());
}

TEST_F(GoogleAccountTest, TheStartCheckRaisesReconnectOnlyWhenThePermissionIsGoneOrAnothers)
{
    // Each row gives the service's answer, whether the flag must rise and the log line to expect;
    // an empty line means the log is not checked. An answer without an id does not count as
    // another account, and being offline proves nothing about the permission, so both leave the
    // flag down.
    const struct {
        const char *name;
        std::function<std::optional<GoogleUser>()> restoring;
        bool reconnect;
        QString line;
    } cases[] = {
        {"no sign-in", [] { return std::nullopt; }, true,
         QStringLiteral("auth: at start: Google has no sign-in for Zelmo")},
        {"another account",
         [] {
             return GoogleUser{QStringLiteral("777"), {}, {}};
         },
         true, QStringLiteral("auth: at start: a different Google account")},
        {"the same", [] { return asha; }, false, {}},
        {"no id", [] { return GoogleUser{}; }, false, {}},
        {"offline", []() -> std::optional<GoogleUser> { throw GoogleOffline(); }, false,
         QStringLiteral("auth: at start: could not check the sign-in (GoogleOffline); the next sync will")},
    };
    remember(asha);
    for (const auto &one : cases) {
        // A new account over the same settings starts each row with the flag down, so a raised
        // flag cannot carry over from the row before.
        GoogleAccount fresh(auth, settings);
        QSignalSpy notified(&fresh, &GoogleAccount::changed);
        auth.restoring = one.restoring;
        runTask(fresh.init());
        EXPECT_EQ(fresh.needsReconnect(), one.reconnect) << one.name;
        // init() signals once in each row, whether or not the flag changed.
        EXPECT_EQ(notified.size(), 1) << one.name;
        ASSERT_TRUE(fresh.user()) << one.name << ": the user is never cleared";
        EXPECT_EQ(fresh.user()->id, asha.id);
        if (!one.line.isEmpty()) {
            EXPECT_TRUE(log.lines().contains(one.line)) << one.name;
        }
    }
}

TEST_F(GoogleAccountTest, SignInStoresTheUserOrGivesTheMessage)
{
    auth.connecting = [] { return asha; };
    // Raised first, so the check below proves that a successful sign-in lowers it.
    account.markNeedsReconnect();
    // No value means success; otherwise the result is the message for the user.
    EXPECT_EQ(runTask(account.signIn()), std::nullopt);
    ASSERT_TRUE(account.user());
    EXPECT_EQ(account.user()->email, asha.email);
    EXPECT_EQ(account.user()->name, asha.name);
    EXPECT_FALSE(account.needsReconnect());

    auth.connecting = []() -> GoogleUser { throw SignInCancelled(); };
    EXPECT_EQ(runTask(account.signIn()), QStringLiteral("Sign-in was cancelled."));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("auth: sign-in did not finish: Sign-in was cancelled.")));

    auth.connecting = []() -> GoogleUser {
        throw GoogleAuthException(QStringLiteral("Google sign-in did not finish. Please try again."));
    };
    EXPECT_EQ(runTask(account.signIn()), QStringLiteral("Google sign-in did not finish. Please try again."));

    // These kinds share one general message, so a raw text such as "listen" does not reach the
    // user. A cancelled sign-in and a GoogleAuthException keep their own texts above.
    for (const std::function<GoogleUser()> &failing :
         std::vector<std::function<GoogleUser()>>{[]() -> GoogleUser { throw GoogleOffline(); },
                                                  []() -> GoogleUser { throw GoogleBusy(); },
                                                  []() -> GoogleUser { throw std::runtime_error("listen"); }}) {
        auth.connecting = failing;
        EXPECT_EQ(runTask(account.signIn()),
                  QStringLiteral("Google sign-in did not work. Check your internet and try again."));
    }
    EXPECT_TRUE(log.text().contains(QLatin1String("signing in")));
    EXPECT_EQ(account.user()->id, asha.id) << "a failed sign-in keeps who was signed in";

    account.cancelSignIn();
    EXPECT_EQ(auth.cancels, 1);
}

TEST_F(GoogleAccountTest, ReconnectIsMarkedAndClearedOnceEach)
{
    remember(asha);
    account.markNeedsReconnect();
    // The second call changes nothing and must neither signal nor log again; the same goes for the
    // second syncWorked(), which leaves the total at 2.
    account.markNeedsReconnect();
    EXPECT_TRUE(account.needsReconnect());
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(log.lines().count(QStringLiteral("auth: showing \"sign in again\"")), 1);

    account.syncWorked();
    account.syncWorked();
    EXPECT_FALSE(account.needsReconnect());
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(log.lines().count(QStringLiteral("auth: sync works again: \"sign in again\" removed")), 1);
}

TEST_F(GoogleAccountTest, ForgetKeepsTheKeysAndForgetAccountRemovesThem)
{
    remember(asha);
    account.markNeedsReconnect();
    // forget() disconnects and lowers the flag but leaves the stored user, so signedIn() stays
    // true until forgetAccount() removes the keys as well.
    runTask(account.forget());
    EXPECT_EQ(auth.disconnects, 1);
    EXPECT_FALSE(account.needsReconnect());
    EXPECT_TRUE(account.signedIn());

    runTask(account.forgetAccount());
    EXPECT_EQ(auth.disconnects, 2);
    EXPECT_FALSE(account.signedIn());
    EXPECT_TRUE(settings.get(SettingKeys::acctEmail).isEmpty());
    EXPECT_TRUE(settings.get(SettingKeys::acctName).isEmpty());
}

} // namespace zelmo
