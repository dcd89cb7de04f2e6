/*
 * Checks how the app PIN, the recovery answer and the journal PIN are stored and verified over a
 * settings store that can be reopened. Setting a secret first tests its form, then writes a fresh
 * salt and a hash; checking hashes the input with the stored salt and compares. Only verifyPin
 * keeps a count of failures, which a right PIN or a new one sets back to 0. The journal uses
 * either the app PIN or its own, as its stored mode says.
 */
#include "core/format_error.h"
#include "secret_known_answers.h"
#include "services/secret_checks.h"
#include "services/secret_hash.h"
#include "settings_fixture.h"

namespace zelmo {

namespace {

// The checks over the settings of SettingsTest, made again when they reopen.
struct SecretChecksTest : SettingsTest {
    // Bound to the settings object itself, which the base has to have opened before this member is
    // built.
    std::unique_ptr<SecretChecks> secrets = std::make_unique<SecretChecks>(*settings);

    void reopen()
    {
        open();
        // The old checks refer to the settings from before open(), so they must be replaced before
        // any further use.
        secrets = std::make_unique<SecretChecks>(*settings);
    }
};

} // namespace

TEST_F(SecretChecksTest, APinSetOnAPhoneOpensTheAppHere)
{
    remote(QStringLiteral("pinSalt"), kSalt);
    remote(QStringLiteral("pinHash"), kHash1234);
    EXPECT_TRUE(secrets->hasPin());
    EXPECT_TRUE(secrets->checkPin(QStringLiteral("1234")));
    EXPECT_FALSE(secrets->checkPin(QStringLiteral("4321")));
    // The right PIN with one more digit: a matching beginning is not enough.
    EXPECT_FALSE(secrets->checkPin(QStringLiteral("12345")));

    // A hash that arrived without its salt is checked with the empty salt.
    runTask(settings->removeKey(QStringLiteral("pinSalt")));
    // The stored hash was made with a salt. With the salt gone, "1234" hashes to something else,
    // and the PIN fails until a hash made without one arrives.
    EXPECT_FALSE(secrets->checkPin(QStringLiteral("1234")));
    remote(QStringLiteral("pinHash"), kHash1234NoSalt);
    EXPECT_TRUE(secrets->checkPin(QStringLiteral("1234")));

    remote(QStringLiteral("secSalt"), kAnswerSalt);
    remote(QStringLiteral("secHash"), kHashFluffy);
    // Trimmed and put in lower case this is "fluffy", the text the stored hash was made from.
    EXPECT_TRUE(secrets->verifyAnswer(QStringLiteral("  Fluffy ")));
}

TEST_F(SecretChecksTest, SetPinStoresASaltedHashAndResetsTheCount)
{
    set(QStringLiteral("failed"), 4);
    runTask(secrets->setPin(QStringLiteral("2580")));
    EXPECT_TRUE(secrets->checkPin(QStringLiteral("2580")));
    EXPECT_FALSE(secrets->checkPin(QStringLiteral("0852")));
    EXPECT_EQ(settings->get(SettingKeys::failed), 0);
    // Hash, salt and count are three values, yet there are only two changes in all, the test's own
    // write included: setPin does not announce each value by itself.
    EXPECT_EQ(changes->count(), 2);

    const QString salt = settings->value(QStringLiteral("pinSalt")).toString();
    const QString hash = settings->value(QStringLiteral("pinHash")).toString();
    // Lengths in Base64: a salt of 16 bytes takes 24 characters, and a SHA-256 digest of 32 bytes
    // takes 44.
    EXPECT_EQ(salt.size(), 24);
    EXPECT_EQ(hash.size(), 44);
    EXPECT_EQ(hash, SecretHash::hash(QStringLiteral("2580"), salt));

    // The same PIN gets a new salt, so its hash changes too and does not show that the PIN stayed
    // the same.
    runTask(secrets->setPin(QStringLiteral("2580")));
    EXPECT_NE(settings->value(QStringLiteral("pinSalt")).toString(), salt);
    EXPECT_NE(settings->value(QStringLiteral("pinHash")).toString(), hash);
    EXPECT_TRUE(secrets->checkPin(QStringLiteral("2580")));

    // Still there after a reopen.
    reopen();
    EXPECT_TRUE(secrets->checkPin(QStringLiteral("2580")));
}

TEST_F(SecretChecksTest, APinIsDigitsOnly)
{
    // The last one is 1234 in Arabic-Indic digits, which Unicode counts as digits; only 0 to 9 are
    // accepted. A space is refused as well, not trimmed as in an answer.
    for (const char *pin : {"", "12a4", " 1234", "١٢٣٤"}) {
        SCOPED_TRACE(pin);
        EXPECT_THROW(runTask(secrets->setPin(QString::fromUtf8(pin))), FormatError);
    }
    EXPECT_FALSE(secrets->hasPin());
    // The PIN is tested before the first write, so a refused one leaves no salt behind.
    EXPECT_TRUE(settings->keys().isEmpty());
}

TEST_F(SecretChecksTest, VerifyPinCountsFailedAttempts)
{
    // Without a stored PIN nothing matches, not even empty input.
    EXPECT_FALSE(secrets->checkPin(QString()));
    runTask(secrets->setPin(QStringLiteral("1357")));
    const int before = changes->count();
    EXPECT_TRUE(secrets->verifyPin(QStringLiteral("1357")));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(secrets->verifyPin(QStringLiteral("7531")));
    EXPECT_EQ(settings->get(SettingKeys::failed), 3);
    // The count is written without announcing a change, so wrong tries do not set off whatever
    // listens for changes.
    EXPECT_EQ(changes->count(), before);
    reopen();
    // The count is stored, so closing and opening the app does not give new tries.
    EXPECT_EQ(settings->get(SettingKeys::failed), 3);
    EXPECT_TRUE(secrets->verifyPin(QStringLiteral("1357")));
    EXPECT_EQ(settings->get(SettingKeys::failed), 0);
    EXPECT_EQ(changes->count(), 0);

    // checkPin counts nothing.
    EXPECT_FALSE(secrets->checkPin(QStringLiteral("0000")));
    EXPECT_EQ(settings->get(SettingKeys::failed), 0);
}

TEST_F(SecretChecksTest, TheRecoveryAnswerIsNormalisedBeforeHashing)
{
    runTask(secrets->setSecurity({.question = QStringLiteral("First pet?"),
                                  .hint = QStringLiteral("Four legs"),
                                  .answer = QStringLiteral("  Mr Fluffy ")}));
    EXPECT_EQ(settings->get(SettingKeys::secQ), QStringLiteral("First pet?"));
    EXPECT_EQ(settings->get(SettingKeys::secHint), QStringLiteral("Four legs"));
    // Searched without its first letter, so the answer would be found with a capital or a small
    // one.
    EXPECT_FALSE(settings->value(QStringLiteral("secHash")).toString().contains(QStringLiteral("luffy")));
    EXPECT_EQ(changes->count(), 1);
    for (const char *yes : {"mr fluffy", "MR FLUFFY", "Mr Fluffy", "\tmR fLuFfY  "})
        EXPECT_TRUE(secrets->verifyAnswer(QString::fromLatin1(yes))) << yes;
    // Only the ends are trimmed. The space inside counts, so none or two of them give another
    // answer.
    for (const char *no : {"mrfluffy", "mr  fluffy", "fluffy", "First pet?", "Four legs", ""})
        EXPECT_FALSE(secrets->verifyAnswer(QString::fromLatin1(no))) << no;
}

TEST_F(SecretChecksTest, ABlankQuestionOrAnswerChangesNothing)
{
    EXPECT_FALSE(secrets->verifyAnswer(QString()));
    const SecurityQuestion blanks[] = {
        {.question = QStringLiteral("First pet?"), .hint = QString(), .answer = QStringLiteral("   ")},
        {.question = QStringLiteral("  "), .hint = QString(), .answer = QStringLiteral("Rex")},
    };
    // Both fields are tested after trimming and before any write. In the first case the question
    // is good, but it is not stored either.
    for (const SecurityQuestion &blank : blanks)
        EXPECT_THROW(runTask(secrets->setSecurity(blank)), FormatError);
    EXPECT_TRUE(settings->keys().isEmpty());
    EXPECT_EQ(changes->count(), 0);
}

TEST_F(SecretChecksTest, TheJournalOpensWithTheAppPinOrItsOwn)
{
    runTask(secrets->setPin(QStringLiteral("1111")));
    runTask(secrets->completeJournalSetup(QStringLiteral("app")));
    EXPECT_EQ(settings->get(SettingKeys::journalMode), QStringLiteral("app"));
    // In this mode the length is 4, stored as a 64-bit integer.
    EXPECT_EQ(settings->value(QStringLiteral("journalPinLen")), QVariant(qint64(4)));
    EXPECT_TRUE(settings->get(SettingKeys::journalSetup));
    EXPECT_TRUE(secrets->checkJournalPin(QStringLiteral("1111")));
    EXPECT_FALSE(secrets->checkJournalPin(QStringLiteral("2222")));

    runTask(secrets->completeJournalSetup(QStringLiteral("own"), 6, QStringLiteral("246810")));
    EXPECT_EQ(settings->get(SettingKeys::journalMode), QStringLiteral("own"));
    EXPECT_EQ(settings->journalPinLen(), 6);
    EXPECT_TRUE(secrets->checkJournalPin(QStringLiteral("246810")));
    // With its own PIN set, the journal no longer opens with the app PIN; the two are not
    // alternatives.
    EXPECT_FALSE(secrets->checkJournalPin(QStringLiteral("1111")));
    // Journal checks never count attempts.
    EXPECT_EQ(settings->get(SettingKeys::failed), 0);

    // Back to the app PIN: the journal's hash stays, unused.
    runTask(secrets->completeJournalSetup(QStringLiteral("app")));
    EXPECT_TRUE(settings->value(QStringLiteral("journalPinHash")).isValid());
    // The mode decides which hash is compared, not whether a journal hash exists.
    EXPECT_FALSE(secrets->checkJournalPin(QStringLiteral("246810")));
    EXPECT_TRUE(secrets->checkJournalPin(QStringLiteral("1111")));
}

TEST_F(SecretChecksTest, AJournalOfItsOwnWithoutAPinOpensForNothing)
{
    // Setup may finish without a PIN. The mode is stored and the length falls back to 4, but with
    // no hash every input fails until setJournalPin adds one.
    runTask(secrets->completeJournalSetup(QStringLiteral("own")));
    EXPECT_EQ(settings->get(SettingKeys::journalMode), QStringLiteral("own"));
    EXPECT_EQ(settings->journalPinLen(), 4);
    EXPECT_FALSE(settings->value(QStringLiteral("journalPinHash")).isValid());
    for (const char *pin : {"", "0000", "1234"})
        EXPECT_FALSE(secrets->checkJournalPin(QString::fromLatin1(pin))) << pin;

    runTask(secrets->setJournalPin(QStringLiteral("9876"), 4));
    EXPECT_TRUE(secrets->checkJournalPin(QStringLiteral("9876")));
}

TEST_F(SecretChecksTest, AJournalPinMustFitItsLength)
{
    struct Case {
        const char *pin;
        int length;
    };
    // The PIN must have exactly the given number of digits, and the length itself must be an
    // allowed one: 5 is refused even for a PIN of five digits.
    for (const Case &c : {Case{"12345", 4}, Case{"1234", 6}, Case{"12345", 5}, Case{"12ab", 4}})
        EXPECT_THROW(runTask(secrets->setJournalPin(QString::fromLatin1(c.pin), c.length)), FormatError) << c.pin;
    EXPECT_THROW(runTask(secrets->completeJournalSetup(QStringLiteral("own"), 6, QStringLiteral("1234"))), FormatError);
    EXPECT_THROW(runTask(secrets->completeJournalSetup(QStringLiteral("bio"))), FormatError);
    // A refused setup stores neither mode nor length, so the journal is not left half set up.
    EXPECT_TRUE(settings->keys().isEmpty());
}

TEST_F(SecretChecksTest, NoPinAnswerOrHashReachesTheLog)
{
    // The lambda holds no co_await or co_return, so it is a plain function that throws when
    // called, not a task that fails later. The PIN must still be stored, and the log gets
    // something to search.
    settings->setOnSynced([](QString, QString) -> QCoro::Task<> { throw std::runtime_error("hook down"); });
    runTask(secrets->setPin(QStringLiteral("8642")));
    secrets->verifyPin(QStringLiteral("9753"));
    runTask(
        secrets->setSecurity({.question = QStringLiteral("Street?"), .hint = {}, .answer = QStringLiteral("Elmwood")}));
    runTask(secrets->completeJournalSetup(QStringLiteral("own"), 4, QStringLiteral("5319")));
    EXPECT_THROW(runTask(secrets->setJournalPin(QStringLiteral("77"), 4)), FormatError);

    const QString text = log.text();
    EXPECT_FALSE(text.isEmpty());
    // From here on this list hides the fixture's member of the same name. It holds the plain
    // secrets used above and then each stored hash and salt.
    QStringList secrets{QStringLiteral("8642"), QStringLiteral("9753"), QStringLiteral("lmwood"),
                        QStringLiteral("5319")};
    for (const char *key : {"pinHash", "pinSalt", "secHash", "secSalt", "journalPinHash", "journalPinSalt"})
        secrets << settings->value(QString::fromLatin1(key)).toString();
    for (const QString &secret : secrets) {
        // Any text contains the empty string, so a key that was never written would look like a
        // leak. This stops the test there and shows that each value was really stored.
        ASSERT_FALSE(secret.isEmpty());
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
    }
}

} // namespace zelmo
