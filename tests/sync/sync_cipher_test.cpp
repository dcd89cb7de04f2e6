/*
 * Tests SyncCipher alone first, then together with ReplayGuard. The first part pins the sealed
 * layout, which is a 12-byte nonce, the ciphertext and a 16-byte tag, and checks that altered
 * input and malformed keys are refused. The second part gives one cipher a guard and leaves its
 * partner without, so that only the receiving side remembers messages. Restarts are played by
 * letting one guard go out of scope and loading another from the same file, while a manual clock
 * moves time on.
 */
#include "core/format_error.h"
#include "core/manual_clock.h"
#include "support/diag_file.h"
#include "sync/replay_guard.h"
#include "sync/sync_cipher.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// Bytes that rise by one from the given start: counting(12, 0xa0) is a0 to ab. Different starts
// give different keys or nonces.
QByteArray counting(int count, int from = 0)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += char(from + i);
    return out;
}

// One cipher shared by the tests, with no guard, so it opens its own messages, and the same
// message more than once.
const SyncCipher &cipher()
{
    static const SyncCipher one(counting(32));
    return one;
}

} // namespace

// --- sealing and opening ----------------------------------------------------------

TEST(SyncCipher, MatchesOpenSslsAesGcmByteForByte)
{
    // Worked out with OpenSSL's EVP calls (and checked against Python's
    // cryptography): key 00..1f, nonce a0..ab, no associated data.
    const QByteArray sealed = cipher().sealWithNonce(counting(12, 0xa0), QByteArray("zelmo sync"));
    // 38 bytes: 12 of nonce, 10 of ciphertext, as long as the text, and 16 of tag.
    EXPECT_EQ(sealed.toHex(), QByteArray("a0a1a2a3a4a5a6a7a8a9aaab"
                                         "9c7d10402aeb71c60c06"
                                         "4ab6e7273c523068e076cc31ab5d5bcf"));
    EXPECT_EQ(cipher().decrypt(sealed), QByteArray("zelmo sync"));
    // The all-zero key and nonce over nothing: the tag of the GCM paper's
    // test case 13.
    const QByteArray empty = SyncCipher(QByteArray(32, '\0')).sealWithNonce(QByteArray(12, '\0'), {});
    // With nothing to encrypt, only the tag follows the nonce.
    EXPECT_EQ(empty.mid(12).toHex(), QByteArray("530f8afbc74536b9a963b4f1c4cb738b"));
}

TEST(SyncCipher, SealsAreNonceCiphertextAndTag)
{
    // 12 bytes of nonce and 16 of tag, with no ciphertext between them.
    EXPECT_EQ(cipher().encrypt({}).size(), 28);
    // An empty message that opens is an optional holding an empty array, which is not the same as
    // the empty optional of a failure.
    EXPECT_EQ(cipher().decrypt(cipher().encrypt({})), QByteArray());
    const QByteArray plain(16 * 1024, 'x');
    const QByteArray a = cipher().encrypt(plain);
    const QByteArray b = cipher().encrypt(plain);
    EXPECT_EQ(a.size(), plain.size() + 28);
    // A fresh nonce every time.
    EXPECT_NE(a.left(12), b.left(12));
    EXPECT_NE(a, b);
    EXPECT_EQ(cipher().decrypt(a), plain);
}

TEST(SyncCipher, WhatDoesNotOpenIsNoneAndLoggedWithoutItsBytes)
{
    // Made before the failures below, so that what they log can be read from it.
    DiagFile log;
    const QByteArray sealed = cipher().encrypt(QByteArray("hello from A1"));
    QList<std::pair<const char *, QByteArray>> bad;
    // One position in each part: the first byte of the nonce, the first of the ciphertext and the
    // last of the tag. The text has 13 bytes, so the sealed message has 41 and the last index is
    // 40.
    for (const qsizetype at : {qsizetype(0), qsizetype(12), sealed.size() - 1}) {
        QByteArray altered = sealed;
        altered[at] = char(altered[at] ^ 1);
        bad.append({"one byte changed", altered});
    }
    // One byte less than the 28 that an empty message takes.
    bad.append({"27 bytes", QByteArray(27, 'a')});
    bad.append({"nothing", QByteArray()});
    bad.append({"cut short", sealed.left(sealed.size() - 1)});
    for (const auto &[why, bytes] : bad)
        EXPECT_FALSE(cipher().decrypt(bytes)) << why;
    EXPECT_FALSE(SyncCipher(counting(32, 1)).decrypt(sealed)) << "another key";

    // Matches fixed text, so a change to what the cipher logs has to be made here too.
    EXPECT_TRUE(log.text().contains(QStringLiteral("sync/sync_cipher:33")));
    EXPECT_FALSE(log.text().contains(QStringLiteral("hello")));
}

TEST(SyncCipher, KeysAre32RandomBytesAs44Base64Characters)
{
    const QString key = SyncCipher::generateKey();
    // Base64 turns each started group of 3 bytes into 4 characters: 32 bytes make 11 groups, so
    // 44.
    EXPECT_EQ(key.size(), 44);
    EXPECT_NE(key, SyncCipher::generateKey());
    const SyncCipher a = SyncCipher::fromBase64(key);
    EXPECT_EQ(a.decrypt(SyncCipher::fromBase64(key).encrypt("x")), QByteArray("x"));
    // 31 and 33 bytes also encode to 44 characters, so the length of the text cannot tell a good
    // key; the decoded size must be checked.
    for (const QString &bad :
         {QString(), QString(QStringLiteral("AAAA")), QString(44, QLatin1Char('*')),
          QString::fromLatin1(QByteArray(31, 'k').toBase64()), QString::fromLatin1(QByteArray(33, 'k').toBase64())})
        EXPECT_THROW(SyncCipher::fromBase64(bad), FormatError) << bad.toStdString();
    // The id of a key tells nothing of it but tells keys apart.
    EXPECT_EQ(a.keyId().size(), 8);
    // Compares with the decoded key, so an id cut straight from the key bytes would be found.
    EXPECT_FALSE(QByteArray::fromBase64(key.toLatin1()).contains(a.keyId()));
    EXPECT_NE(a.keyId(), cipher().keyId());
}

// --- replays and reflections ------------------------------------------------------

struct ReplayTest : testing::Test {
    QTemporaryDir dir;
    // Passed by the tests to their guards, so age depends on advance() and not on how long a test
    // takes.
    ManualClock clock{1767225600000};
    QString file() const { return dir.filePath(QStringLiteral("sync.replay")); }
};

TEST_F(ReplayTest, AMessageOpensOnceAndOurOwnNeverComesBack)
{
    ReplayGuard guard(file(), clock);
    guard.load();
    const SyncCipher phone(counting(32));
    // Same key as the phone, but with the guard: the refusals below come from its memory, not from
    // a wrong key.
    const SyncCipher ours(counting(32), &guard);

    const QByteArray fromPhone = phone.encrypt("delta");
    EXPECT_EQ(ours.decrypt(fromPhone), QByteArray("delta"));
    EXPECT_FALSE(ours.decrypt(fromPhone)) << "played again";
    EXPECT_FALSE(ours.decrypt(ours.encrypt("pull"))) << "sent back to us";
    // A forged message takes no place: the genuine one still opens after.
    const QByteArray genuine = phone.encrypt("hello");
    QByteArray forged = genuine;
    // Byte 20 lies in the tag, as "hello" fills bytes 12 to 16. The nonce stays that of the
    // genuine message, so noting it before the tag is checked would lock the genuine one out.
    forged[20] = char(forged[20] ^ 1);
    EXPECT_FALSE(ours.decrypt(forged));
    EXPECT_EQ(ours.decrypt(genuine), QByteArray("hello"));
    // Under another pairing key the same nonce is a different message.
    ReplayGuard other(dir.filePath(QStringLiteral("other")), clock);
    EXPECT_TRUE(other.admitNonce(ours.keyId(), genuine.left(12)));
    // This guard has already taken the nonce under the first key's id, so admitting it here shows
    // that nonces are kept per key.
    EXPECT_TRUE(guard.admitNonce(SyncCipher(counting(32, 5)).keyId(), genuine.left(12)));
}

TEST_F(ReplayTest, NoncesAreKeptAcrossARestartForADayAndAHalf)
{
    const SyncCipher phone(counting(32));
    const QByteArray early = phone.encrypt("early");
    const QByteArray late = phone.encrypt("late");
    {
        ReplayGuard guard(file(), clock);
        guard.load();
        const SyncCipher ours(counting(32), &guard);
        EXPECT_TRUE(ours.decrypt(early));
        // early is taken at the start and late one second before the keep time ends. The further
        // 2000 ms below make early one second too old, while late is only two seconds old.
        clock.advance(ReplayGuard::kKeepMs - 1000);
        EXPECT_TRUE(ours.decrypt(late));
    }
    // In Qt's permission flags these bits are the ones for group and others.
    EXPECT_EQ(QFile(file()).permissions() & 0x0077, 0) << "private to the user";
    clock.advance(2000);
    ReplayGuard guard(file(), clock);
    guard.load();
    const SyncCipher ours(counting(32), &guard);
    EXPECT_FALSE(ours.decrypt(late));
    // Expired, and compacted away.
    EXPECT_TRUE(ours.decrypt(early));
    // An exact size on disk, so a change to the record's layout shows up here.
    EXPECT_EQ(QFile(file()).size(), 29);
}

TEST_F(ReplayTest, GreetingsMustComeFromAnotherDeviceAndLater)
{
    {
        ReplayGuard guard(file(), clock);
        guard.load();
        using H = ReplayGuard::Hello;
        EXPECT_EQ(guard.admitHello(QStringLiteral("me"), QStringLiteral("me"), 5000), H::OwnId);
        EXPECT_EQ(guard.admitHello(QStringLiteral("me"), QStringLiteral("A1"), 100000), H::Accepted);
        // Within the tolerance a clock may have stepped back.
        EXPECT_EQ(guard.admitHello(QStringLiteral("me"), QStringLiteral("A1"), 99000), H::Accepted);
        // 2000 behind the highest time, 100000. Had the accepted 99000 lowered the mark, this
        // would be only 1000 behind and pass.
        EXPECT_EQ(guard.admitHello(QStringLiteral("me"), QStringLiteral("A1"), 98000), H::NotLater);
        // Far below A1's times yet accepted, as each peer has a mark of its own.
        EXPECT_EQ(guard.admitHello(QStringLiteral("me"), QStringLiteral("B2"), 1000), H::Accepted);
        EXPECT_EQ(guard.admitHello(QStringLiteral("me"), QStringLiteral("A1"), 200000), H::Accepted);
    }
    // Long after, and after a restart, an old greeting is still refused.
    clock.advance(10 * ReplayGuard::kKeepMs);
    ReplayGuard guard(file(), clock);
    guard.load();
    EXPECT_EQ(guard.admitHello(QStringLiteral("me"), QStringLiteral("A1"), 100000), ReplayGuard::Hello::NotLater);
    EXPECT_EQ(guard.admitHello(QStringLiteral("me"), QStringLiteral("A1"), 300000), ReplayGuard::Hello::Accepted);
    QFile raw(file());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("A1")) << "peer ids are stored as hashes";
}

TEST_F(ReplayTest, ADamagedRecordStartsWhatItCannotRead)
{
    {
        ReplayGuard guard(file(), clock);
        guard.load();
        guard.admitNonce("k", counting(12));
    }
    QFile raw(file());
    ASSERT_TRUE(raw.open(QIODevice::Append));
    raw.write("trailing");
    // Closing writes out QFile's buffer, so the guard below reads the extra bytes too.
    raw.close();
    ReplayGuard guard(file(), clock);
    guard.load();
    // The nonce recorded before the damage is still known, and the next line shows that a new one
    // is not refused along with it.
    EXPECT_FALSE(guard.admitNonce("k", counting(12)));
    EXPECT_TRUE(guard.admitNonce("k", counting(12, 1)));
}

} // namespace zelmo
