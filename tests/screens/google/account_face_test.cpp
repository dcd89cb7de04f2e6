/*
 * Checks the round picture that stands for a Google account. The letter rule is tried alone
 * through the static letterOf; a live AccountFace is then built on a signed-out account and must
 * pick up the name once the account reports a change. The drawing is judged by two pixels, and the
 * face must stay out of the focus chain and be marked invisible to screen readers.
 */
#include "core/manual_clock.h"
#include "google/google_account.h"
#include "screens/google/account_face.h"
#include "services/settings_service.h"
#include "support/fake_google_auth.h"
#include "support/run_task.h"

#include <QAccessible>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelmo {

TEST(AccountFaceTest, LetterIsTheNamesFirstCharacterInUpperCaseElseTheEmails)
{
    // A character here is what a reader sees, not one QChar: "e" with a combining accent keeps its
    // accent, and the emoji keeps both halves of its surrogate pair. The email serves only when
    // there is no name.
    const struct {
        QString name, email, letter;
    } cases[] = {
        {QStringLiteral("élodie"), QStringLiteral("e@example.com"), QStringLiteral("É")},
        {QStringLiteral("e\u0301lise"), {}, QStringLiteral("E\u0301")},
        {QString(), QStringLiteral("zoe@example.com"), QStringLiteral("Z")},
        {QStringLiteral("\U0001F600 Smile"), {}, QStringLiteral("\U0001F600")},
        {QString(), QString(), QString()},
    };
    for (const auto &one : cases)
        EXPECT_EQ(AccountFace::letterOf(one.name, one.email), one.letter) << one.name.toStdString();
}

TEST(AccountFaceTest, FollowsTheAccountPaintsACircleAndIsSilentForScreenReaders)
{
    QTemporaryDir dir;
    ManualClock clock(QDateTime(QDate(2026, 3, 3), QTime(9, 0)));
    SettingsService settings(clock);
    runTask(settings.init(dir.path()));
    FakeGoogleAuth auth;
    GoogleAccount account(auth, settings);
    AccountFace face(account, 40);
    EXPECT_EQ(face.size(), QSize(40, 40));
    EXPECT_TRUE(face.letter().isEmpty());

    runTask(settings.set(SettingKeys::acctId, QStringLiteral("1")));
    runTask(settings.set(SettingKeys::acctName, QStringLiteral("asha")));
    // The settings are written directly, so the signal the face listens to is sent by hand.
    Q_EMIT account.changed();
    EXPECT_EQ(face.letter(), QStringLiteral("A"));

    const QImage picture = face.grab().toImage();
    // The circle's centre is (20, 20) and its radius 20: (20, 2) lies 18 away, inside, while (1,
    // 1) lies about 27 away, outside.
    EXPECT_NE(picture.pixelColor(20, 2), picture.pixelColor(1, 1)) << "the circle reaches the top middle";
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(&face);
    ASSERT_NE(spoken, nullptr);
    EXPECT_TRUE(spoken->state().invisible);
    EXPECT_EQ(face.focusPolicy(), Qt::NoFocus);
}

} // namespace zelmo
