/*
 * Tests the sealing of small secrets and where the key for it is kept. UserDataProtector seals
 * with a key from the desktop's Secret Service, or from a private file in the data folder when no
 * such service answers, and a key file made earlier moves into the service once there is one. The
 * tests run on private session buses, one kind with a real keyring daemon and one with nothing on
 * it, so the user's own keyring is not touched. Keeping the data folder and making a second
 * protector stands for a later start of the app.
 */
#include "core/aead_seal.h"
#include "core/platform_error.h"
#include "private_bus.h"
#include "services/data_protector.h"
#include "support/diag_file.h"
#include "support/run_task.h"

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zelmo {

namespace {

// A GNOME Keyring serving secrets on a bus of the test's own, with its
// keyrings in a temporary folder and its login keyring unlocked.
class KeyringBus {
public:
    // Leaves early or runs out of time without reporting it; whoever makes one has to ask ready()
    // before using the connection.
    KeyringBus()
    {
        if (bus.address().isEmpty())
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the daemon at the private bus, and the lines after it move its files and sockets
        // into the temporary folder. Without them it would meet the keyring of the user running
        // the tests.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("HOME"), home.path());
        daemon.setProcessEnvironment(env);
        // In the foreground the daemon stays a child of this process, so the destructor can end
        // it. With --unlock it reads the login keyring's password from standard input.
        daemon.start(QStringLiteral("gnome-keyring-daemon"),
                     {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                      QStringLiteral("--components=secrets")});
        if (!daemon.waitForStarted(5000))
            return;
        daemon.write("zelmo-test-password");
        // The end of the input is what ends the password; with the channel open the daemon would
        // go on waiting.
        daemon.closeWriteChannel();
        // Qt keeps connections by name for the whole process, and one test has two of these alive
        // at once, so each needs a name of its own.
        static int made = 0;
        connection = bus.connect(QStringLiteral("keyring-client-%1").arg(++made));
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && !ready())
            QTest::qWait(50);
    }
    ~KeyringBus()
    {
        // Waits for the process to be gone before the members go, as it still uses the bus and the
        // folder.
        daemon.kill();
        daemon.waitForFinished(5000);
    }

    bool ready() const
    {
        // The order matters: a connection that was never made, as after an early return, has no
        // interface to ask.
        return connection.isConnected() &&
               connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
    }

    QTemporaryDir home;
    PrivateBus bus;
    QProcess daemon;
    // A name that nothing is connected under, so ready() is false until the constructor replaces
    // it.
    QDBusConnection connection{QStringLiteral("none")};
};

struct DataProtectorTest : ::testing::Test {
    DiagFile log;
    QTemporaryDir data;

    // A session bus without any Secret Service.
    PrivateBus emptyBus;
    // Initialized from the bus above, which therefore has to be declared first.
    QDBusConnection noService = emptyBus.connect(QStringLiteral("no-secrets"));
};

struct SecretServiceTest : DataProtectorTest {
    std::unique_ptr<KeyringBus> keyring;

    void SetUp() override
    {
        keyring = std::make_unique<KeyringBus>();
        // Skipping in SetUp() leaves out the test's body too, so a computer without the daemon
        // reports these tests as skipped and not as failed.
        if (!keyring->ready())
            GTEST_SKIP() << "gnome-keyring-daemon could not serve secrets on a private bus (scripts/install-deps "
                            "installs gnome-keyring)";
    }
};

} // namespace

TEST(AeadSealTest, SealsUnderAFreshNonceAndRefusesEveryChange)
{
    const QByteArray key = AeadSeal::randomBytes(AeadSeal::keySize);
    const QByteArray plain = QByteArrayLiteral("{\"refresh\":\"1//abc\"}");
    const QByteArray sealed = AeadSeal::seal(key, plain, "context");
    // The 20 bytes of text grow by the nonce and the tag. The context is not stored, so whoever
    // opens the blob must know it.
    EXPECT_EQ(sealed.size(), AeadSeal::nonceSize + plain.size() + AeadSeal::tagSize);
    // Same key, text and context, yet other bytes: each call draws a new nonce, and one used twice
    // under a key would break the cipher's protection.
    EXPECT_NE(AeadSeal::seal(key, plain, "context"), sealed);
    EXPECT_EQ(AeadSeal::open(key, sealed, "context"), plain);
    EXPECT_EQ(AeadSeal::open(key, AeadSeal::seal(key, {}), {}), QByteArray());

    // Flips one bit at the start, one just past the length of a nonce and one in the last byte.
    for (int at : {0, AeadSeal::nonceSize, int(sealed.size()) - 1}) {
        QByteArray changed = sealed;
        changed[at] = char(changed[at] ^ 0x01);
        EXPECT_THROW(AeadSeal::open(key, changed, "context"), PlatformError) << "byte " << at;
    }
    EXPECT_THROW(AeadSeal::open(key, sealed, "other context"), PlatformError);
    EXPECT_THROW(AeadSeal::open(AeadSeal::randomBytes(AeadSeal::keySize), sealed, "context"), PlatformError);
    // One byte less than a nonce and a tag together, so shorter than even an empty text sealed.
    EXPECT_THROW(AeadSeal::open(key, sealed.left(AeadSeal::nonceSize + AeadSeal::tagSize - 1), "context"),
                 PlatformError);
    // A key cut to 16 bytes is not of keySize and must be refused, not filled up.
    EXPECT_THROW(AeadSeal::seal(key.left(16), plain), PlatformError);
}

TEST_F(SecretServiceTest, KeyLivesInTheKeyringAndBlobsOpenAcrossProtectors)
{
    UserDataProtector first(keyring->connection, QStringLiteral("Zelmo"), data.path());
    const QByteArray blob = runTask(first.protect(QByteArrayLiteral("signed in")));
    EXPECT_FALSE(blob.contains("signed in"));
    EXPECT_EQ(runTask(first.unprotect(blob)), QByteArrayLiteral("signed in"));
    EXPECT_FALSE(first.keyFileInUse());
    // With no key file in the data folder, the second protector below can have the key from the
    // keyring only.
    EXPECT_FALSE(QFileInfo::exists(first.keyFilePath()));

    // A later start finds the same key in the keyring.
    UserDataProtector later(keyring->connection, QStringLiteral("Zelmo"), data.path());
    EXPECT_EQ(runTask(later.unprotect(blob)), QByteArrayLiteral("signed in"));
    EXPECT_FALSE(log.text().contains(QLatin1String("no Secret Service")));
}

TEST_F(SecretServiceTest, ChangedBlobsAndAnotherUsersKeyAreRefused)
{
    UserDataProtector protector(keyring->connection, QStringLiteral("Zelmo"), data.path());
    const QByteArray blob = runTask(protector.protect(QByteArrayLiteral("pair keys")));
    QByteArray changed = blob;
    // Flips one bit close to the end and keeps the length, so only the check of the contents can
    // notice.
    changed[changed.size() - 5] = char(changed[changed.size() - 5] ^ 0x20);
    EXPECT_THROW(runTask(protector.unprotect(changed)), PlatformError);
    EXPECT_THROW(runTask(protector.unprotect(QByteArrayLiteral("not a blob"))), PlatformError);

    // Another user's keyring holds another key.
    KeyringBus other;
    ASSERT_TRUE(other.ready());
    QTemporaryDir otherData;
    UserDataProtector stranger(other.connection, QStringLiteral("Zelmo"), otherData.path());
    EXPECT_THROW(runTask(stranger.unprotect(blob)), PlatformError);
    // Shows that the stranger's protector works with its own key, so the refusal above comes from
    // the key and not from a broken keyring.
    EXPECT_EQ(runTask(stranger.unprotect(runTask(stranger.protect("x")))), QByteArrayLiteral("x"));
}

TEST_F(SecretServiceTest, CallersAtOnceShareOneKey)
{
    UserDataProtector protector(keyring->connection, QStringLiteral("Zelmo"), data.path());
    // Both start before either has a key. If each made its own, the keyring would end up with one
    // of them, and one blob would not open in the later protector.
    auto a = protector.protect("a");
    auto b = protector.protect("b");
    const QByteArray sealedA = runTask(std::move(a));
    const QByteArray sealedB = runTask(std::move(b));
    UserDataProtector later(keyring->connection, QStringLiteral("Zelmo"), data.path());
    EXPECT_EQ(runTask(later.unprotect(sealedA)), QByteArrayLiteral("a"));
    EXPECT_EQ(runTask(later.unprotect(sealedB)), QByteArrayLiteral("b"));
}

TEST_F(SecretServiceTest, KeyFileFromATimeWithoutTheServiceMovesIntoIt)
{
    // Works without a service first, so the key that seals this blob is in the file.
    UserDataProtector before(noService, QStringLiteral("Zelmo"), data.path());
    const QByteArray blob = runTask(before.protect("kept"));
    ASSERT_TRUE(QFileInfo::exists(before.keyFilePath()));

    UserDataProtector after(keyring->connection, QStringLiteral("Zelmo"), data.path());
    // Opening an old blob is enough to move the key. It must be the same key, or the blob would be
    // lost; the file goes afterwards.
    EXPECT_EQ(runTask(after.unprotect(blob)), QByteArrayLiteral("kept"));
    EXPECT_FALSE(after.keyFileInUse());
    EXPECT_FALSE(QFileInfo::exists(after.keyFilePath()));
}

TEST_F(DataProtectorTest, WithoutASecretServiceAPrivateKeyFileServesAndOneWarningSaysSo)
{
    UserDataProtector protector(noService, QStringLiteral("Zelmo"), data.path());
    QSignalSpy flagged(&protector, &UserDataProtector::keyFileInUseChanged);
    const QByteArray blob = runTask(protector.protect("offline"));
    // A second use must not warn or signal again, which the two counts of 1 check.
    runTask(protector.protect("again"));
    EXPECT_TRUE(protector.keyFileInUse());
    EXPECT_EQ(flagged.size(), 1);
    EXPECT_EQ(log.text().count(QLatin1String("no Secret Service")), 1);

    const QFileInfo file(protector.keyFilePath());
    ASSERT_TRUE(file.exists());
    // Mode 0600. Qt reports the rights of the owner and of the current user separately, and here
    // they are the same person, so both pairs are set.
    EXPECT_EQ(file.permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // The folder is 0700: only its owner may list or enter it.
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                                QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    // The file holds the bare key and nothing around it.
    EXPECT_EQ(file.size(), AeadSeal::keySize);

    UserDataProtector later(noService, QStringLiteral("Zelmo"), data.path());
    EXPECT_EQ(runTask(later.unprotect(blob)), QByteArrayLiteral("offline"));

    // Another computer's data folder has a key of its own.
    QTemporaryDir elsewhere;
    UserDataProtector stranger(noService, QStringLiteral("Zelmo"), elsewhere.path());
    EXPECT_THROW(runTask(stranger.unprotect(blob)), PlatformError);
}

TEST_F(DataProtectorTest, DisconnectedBusFallsBackToo)
{
    // Here there is no bus at all, unlike a bus without the service; the key file has to serve in
    // both cases.
    UserDataProtector protector(QDBusConnection(QStringLiteral("never connected")), QStringLiteral("Zelmo"),
                                data.path());
    EXPECT_EQ(runTask(protector.unprotect(runTask(protector.protect("x")))), QByteArrayLiteral("x"));
    EXPECT_TRUE(protector.keyFileInUse());
}

} // namespace zelmo
