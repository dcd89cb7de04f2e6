#include "core/format_error.h"
#include "services/secret_hash.h"
#include "settings_fixture.h"

namespace zelmo {

// Known answers computed independently with Python's hashlib:
//   d = sha256((salt + ":" + secret).encode("utf-8")).digest()
//   19,999 times: d = sha256(d).digest()
//   base64.b64encode(d)
namespace {

const QString kSalt = QStringLiteral("c2FsdHNhbHRzYWx0c2FsdA==");
const QString kHash1234 = QStringLiteral("a3qz/4f5KjaXkKHujfQEzTDQVWa353Bga8sV1bOAIiY=");
const QString kHash1234NoSalt = QStringLiteral("DNWqTLk8WBVePMzBufh/47dTfkBeSptofquvPivrEwQ=");
const QString kAnswerSalt = QStringLiteral("q83vEjRWeJCrze8SNFZ4kA==");
const QString kHashFluffy = QStringLiteral("eHJlu94Tc41aVvRfKucNH/jgCJNw6hsL/WvPi3AF5qI=");

} // namespace

TEST(SecretHash, KnownAnswers)
{
    struct Case {
        const char *secret;
        QString salt;
        const char *hash;
    };
    const Case cases[] = {
        {"1234", kSalt, "a3qz/4f5KjaXkKHujfQEzTDQVWa353Bga8sV1bOAIiY="},
        {"1234", QString(), "DNWqTLk8WBVePMzBufh/47dTfkBeSptofquvPivrEwQ="},
        {"4321", kSalt, "tPuQibmjPRsn6Rd6871f2QhJziqQhsRpJdRMWp9uHok="},
        {"000000", QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="), "HQ4PWiXcBoyByrBfzASYZcYzkOgEKHjJhFW28RqYw2k="},
        {"fluffy", kAnswerSalt, "eHJlu94Tc41aVvRfKucNH/jgCJNw6hsL/WvPi3AF5qI="},
        {"müller straße", kAnswerSalt, "z0Nvd0xsrVSswDSL54/SSax/0Go6WWANtRLpq0OrW0Q="},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.secret);
        EXPECT_EQ(SecretHash::hash(QString::fromUtf8(c.secret), c.salt), QString::fromLatin1(c.hash));
    }
}

TEST(SecretHash, SaltsComparisonAndAnswers)
{
    const QString a = SecretHash::newSalt();
    const QString b = SecretHash::newSalt();
    EXPECT_EQ(a.size(), 24);
    EXPECT_EQ(QByteArray::fromBase64(a.toLatin1()).size(), 16);
    EXPECT_NE(a, b);

    EXPECT_TRUE(SecretHash::equal(kHash1234, kHash1234));
    EXPECT_FALSE(SecretHash::equal(kHash1234, kHash1234NoSalt));
    EXPECT_FALSE(SecretHash::equal(kHash1234, kHash1234.left(43)));
    EXPECT_FALSE(SecretHash::equal(kHash1234, QString()));

    EXPECT_EQ(SecretHash::normalizedAnswer(QStringLiteral("  Mr Fluffy \t\n")), QStringLiteral("mr fluffy"));
}

TEST_F(SettingsTest, APinSetOnAPhoneOpensTheAppHere)
{
    remote(QStringLiteral("pinSalt"), kSalt);
    remote(QStringLiteral("pinHash"), kHash1234);
    EXPECT_TRUE(settings->hasPin());
    EXPECT_TRUE(settings->checkPin(QStringLiteral("1234")));
    EXPECT_FALSE(settings->checkPin(QStringLiteral("4321")));
    EXPECT_FALSE(settings->checkPin(QStringLiteral("12345")));

    // A hash that arrived without its salt is checked with the empty salt.
    runTask(settings->removeKey(QStringLiteral("pinSalt")));
    EXPECT_FALSE(settings->checkPin(QStringLiteral("1234")));
    remote(QStringLiteral("pinHash"), kHash1234NoSalt);
    EXPECT_TRUE(settings->checkPin(QStringLiteral("1234")));

    remote(QStringLiteral("secSalt"), kAnswerSalt);
    remote(QStringLiteral("secHash"), kHashFluffy);
    EXPECT_TRUE(settings->verifyAnswer(QStringLiteral("  Fluffy ")));
}

TEST_F(SettingsTest, SetPinStoresASaltedHashAndResetsTheCount)
{
    set(QStringLiteral("failed"), 4);
    runTask(settings->setPin(QStringLiteral("2580")));
    EXPECT_TRUE(settings->checkPin(QStringLiteral("2580")));
    EXPECT_FALSE(settings->checkPin(QStringLiteral("0852")));
    EXPECT_EQ(settings->failedAttempts(), 0);
    EXPECT_EQ(changes->count(), 2);

    const QString salt = settings->value(QStringLiteral("pinSalt")).toString();
    const QString hash = settings->value(QStringLiteral("pinHash")).toString();
    EXPECT_EQ(salt.size(), 24);
    EXPECT_EQ(hash.size(), 44);
    EXPECT_EQ(hash, SecretHash::hash(QStringLiteral("2580"), salt));

    runTask(settings->setPin(QStringLiteral("2580")));
    EXPECT_NE(settings->value(QStringLiteral("pinSalt")).toString(), salt);
    EXPECT_NE(settings->value(QStringLiteral("pinHash")).toString(), hash);
    EXPECT_TRUE(settings->checkPin(QStringLiteral("2580")));

    // Still there after a reopen.
    open();
    EXPECT_TRUE(settings->checkPin(QStringLiteral("2580")));
}

TEST_F(SettingsTest, APinIsDigitsOnly)
{
    for (const char *pin : {"", "12a4", " 1234", "١٢٣٤"}) {
        SCOPED_TRACE(pin);
        EXPECT_THROW(runTask(settings->setPin(QString::fromUtf8(pin))), FormatError);
    }
    EXPECT_FALSE(settings->hasPin());
    EXPECT_TRUE(settings->keys().isEmpty());
}

TEST_F(SettingsTest, VerifyPinCountsFailedAttempts)
{
    EXPECT_FALSE(settings->checkPin(QString()));
    runTask(settings->setPin(QStringLiteral("1357")));
    const int before = changes->count();
    EXPECT_TRUE(settings->verifyPin(QStringLiteral("1357")));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(settings->verifyPin(QStringLiteral("7531")));
    EXPECT_EQ(settings->failedAttempts(), 3);
    EXPECT_EQ(changes->count(), before);
    open();
    EXPECT_EQ(settings->failedAttempts(), 3);
    EXPECT_TRUE(settings->verifyPin(QStringLiteral("1357")));
    EXPECT_EQ(settings->failedAttempts(), 0);
    EXPECT_EQ(changes->count(), 0);

    // checkPin counts nothing.
    EXPECT_FALSE(settings->checkPin(QStringLiteral("0000")));
    EXPECT_EQ(settings->failedAttempts(), 0);
}

TEST_F(SettingsTest, TheRecoveryAnswerIsNormalisedBeforeHashing)
{
    runTask(settings->setSecurity({.question = QStringLiteral("First pet?"),
                                   .hint = QStringLiteral("Four legs"),
                                   .answer = QStringLiteral("  Mr Fluffy ")}));
    EXPECT_EQ(settings->securityQuestion(), QStringLiteral("First pet?"));
    EXPECT_EQ(settings->securityHint(), QStringLiteral("Four legs"));
    EXPECT_FALSE(settings->value(QStringLiteral("secHash")).toString().contains(QStringLiteral("luffy")));
    EXPECT_EQ(changes->count(), 1);
    for (const char *yes : {"mr fluffy", "MR FLUFFY", "Mr Fluffy", "\tmR fLuFfY  "})
        EXPECT_TRUE(settings->verifyAnswer(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"mrfluffy", "mr  fluffy", "fluffy", "First pet?", "Four legs", ""})
        EXPECT_FALSE(settings->verifyAnswer(QString::fromLatin1(no))) << no;
}

TEST_F(SettingsTest, ABlankQuestionOrAnswerChangesNothing)
{
    EXPECT_FALSE(settings->verifyAnswer(QString()));
    const SecurityQuestion blanks[] = {
        {.question = QStringLiteral("First pet?"), .hint = QString(), .answer = QStringLiteral("   ")},
        {.question = QStringLiteral("  "), .hint = QString(), .answer = QStringLiteral("Rex")},
    };
    for (const SecurityQuestion &blank : blanks)
        EXPECT_THROW(runTask(settings->setSecurity(blank)), FormatError);
    EXPECT_TRUE(settings->keys().isEmpty());
    EXPECT_EQ(changes->count(), 0);
}

TEST_F(SettingsTest, TheJournalOpensWithTheAppPinOrItsOwn)
{
    runTask(settings->setPin(QStringLiteral("1111")));
    runTask(settings->completeJournalSetup(QStringLiteral("app")));
    EXPECT_EQ(settings->journalMode(), QStringLiteral("app"));
    EXPECT_EQ(settings->value(QStringLiteral("journalPinLen")), QVariant(qint64(4)));
    EXPECT_TRUE(settings->journalSetupDone());
    EXPECT_TRUE(settings->checkJournalPin(QStringLiteral("1111")));
    EXPECT_FALSE(settings->checkJournalPin(QStringLiteral("2222")));

    runTask(settings->completeJournalSetup(QStringLiteral("own"), 6, QStringLiteral("246810")));
    EXPECT_EQ(settings->journalMode(), QStringLiteral("own"));
    EXPECT_EQ(settings->journalPinLen(), 6);
    EXPECT_TRUE(settings->checkJournalPin(QStringLiteral("246810")));
    EXPECT_FALSE(settings->checkJournalPin(QStringLiteral("1111")));
    // Journal checks never count attempts.
    EXPECT_EQ(settings->failedAttempts(), 0);

    // Back to the app PIN: the journal's hash stays, unused.
    runTask(settings->completeJournalSetup(QStringLiteral("app")));
    EXPECT_TRUE(settings->value(QStringLiteral("journalPinHash")).isValid());
    EXPECT_FALSE(settings->checkJournalPin(QStringLiteral("246810")));
    EXPECT_TRUE(settings->checkJournalPin(QStringLiteral("1111")));
}

TEST_F(SettingsTest, AJournalOfItsOwnWithoutAPinOpensForNothing)
{
    runTask(settings->completeJournalSetup(QStringLiteral("own")));
    EXPECT_EQ(settings->journalMode(), QStringLiteral("own"));
    EXPECT_EQ(settings->journalPinLen(), 4);
    EXPECT_FALSE(settings->value(QStringLiteral("journalPinHash")).isValid());
    for (const char *pin : {"", "0000", "1234"})
        EXPECT_FALSE(settings->checkJournalPin(QString::fromLatin1(pin))) << pin;

    runTask(settings->setJournalPin(QStringLiteral("9876"), 4));
    EXPECT_TRUE(settings->checkJournalPin(QStringLiteral("9876")));
}

TEST_F(SettingsTest, AJournalPinMustFitItsLength)
{
    struct Case {
        const char *pin;
        int length;
    };
    for (const Case &c : {Case{"12345", 4}, Case{"1234", 6}, Case{"12345", 5}, Case{"12ab", 4}})
        EXPECT_THROW(runTask(settings->setJournalPin(QString::fromLatin1(c.pin), c.length)), FormatError) << c.pin;
    EXPECT_THROW(runTask(settings->completeJournalSetup(QStringLiteral("own"), 6, QStringLiteral("1234"))),
                 FormatError);
    EXPECT_THROW(runTask(settings->completeJournalSetup(QStringLiteral("bio"))), FormatError);
    EXPECT_TRUE(settings->keys().isEmpty());
}

TEST_F(SettingsTest, NoPinAnswerOrHashReachesTheLog)
{
    settings->setOnSynced([](QString, QString) -> QCoro::Task<> { throw std::runtime_error("hook down"); });
    runTask(settings->setPin(QStringLiteral("8642")));
    settings->verifyPin(QStringLiteral("9753"));
    runTask(settings->setSecurity(
        {.question = QStringLiteral("Street?"), .hint = {}, .answer = QStringLiteral("Elmwood")}));
    runTask(settings->completeJournalSetup(QStringLiteral("own"), 4, QStringLiteral("5319")));
    EXPECT_THROW(runTask(settings->setJournalPin(QStringLiteral("77"), 4)), FormatError);

    const QString text = log.text();
    EXPECT_FALSE(text.isEmpty());
    QStringList secrets{QStringLiteral("8642"), QStringLiteral("9753"), QStringLiteral("lmwood"),
                        QStringLiteral("5319")};
    for (const char *key : {"pinHash", "pinSalt", "secHash", "secSalt", "journalPinHash", "journalPinSalt"})
        secrets << settings->value(QString::fromLatin1(key)).toString();
    for (const QString &secret : secrets) {
        ASSERT_FALSE(secret.isEmpty());
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
    }
}

} // namespace zelmo
