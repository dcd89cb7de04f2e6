/*
 * Pins the hash to fixed results, since stored hashes must keep matching in later builds and on
 * other devices, and tests the helpers for salts, comparison and answers.
 */
#include "secret_known_answers.h"
#include "services/secret_hash.h"

#include <gtest/gtest.h>

namespace zelmo {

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
        // Secrets are read as UTF-8, which matters for the one with "ü" and "ß": their bytes go
        // into the hash.
        EXPECT_EQ(SecretHash::hash(QString::fromUtf8(c.secret), c.salt), QString::fromLatin1(c.hash));
    }
}

TEST(SecretHash, SaltsComparisonAndAnswers)
{
    const QString a = SecretHash::newSalt();
    const QString b = SecretHash::newSalt();
    EXPECT_EQ(a.size(), 24);
    // The 24 characters must decode to 16 random bytes.
    EXPECT_EQ(QByteArray::fromBase64(a.toLatin1()).size(), 16);
    EXPECT_NE(a, b);

    EXPECT_TRUE(SecretHash::equal(kHash1234, kHash1234));
    EXPECT_FALSE(SecretHash::equal(kHash1234, kHash1234NoSalt));
    // A hash short of its last character must fail, as must an empty one.
    EXPECT_FALSE(SecretHash::equal(kHash1234, kHash1234.left(43)));
    EXPECT_FALSE(SecretHash::equal(kHash1234, QString()));

    // Outer spaces, tabs and line ends go, capitals become small, and the inner space stays.
    EXPECT_EQ(SecretHash::normalizedAnswer(QStringLiteral("  Mr Fluffy \t\n")), QStringLiteral("mr fluffy"));
}

} // namespace zelmo
