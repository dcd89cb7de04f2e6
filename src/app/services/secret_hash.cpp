/*
 * Makes salts and salted hash texts with OpenSSL and compares them. The salt goes into the hash as
 * its base64 text, not as decoded bytes, so a caller stores the text from newSalt() and passes the
 * very same text in for each later check. A failing OpenSSL call throws AppError, so no half-made
 * digest or salt is returned.
 */
#include "services/secret_hash.h"

#include "core/app_error.h"

#include <QByteArray>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace zelmo {

namespace {

struct MdContextFree {
    void operator()(EVP_MD_CTX *ctx) const { EVP_MD_CTX_free(ctx); }
};

struct MdFree {
    void operator()(EVP_MD *md) const { EVP_MD_free(md); }
};

[[noreturn]] void fail(const char *what)
{
    throw AppError(QStringLiteral("SHA-256 failed (%1)").arg(QLatin1String(what)));
}

} // namespace

QString SecretHash::hash(const QString &secret, const QString &salt)
{
    // The algorithm is fetched once and reused by all rounds. The smart pointers free both objects
    // also when fail() throws.
    const std::unique_ptr<EVP_MD, MdFree> md(EVP_MD_fetch(nullptr, "SHA256", nullptr));
    const std::unique_ptr<EVP_MD_CTX, MdContextFree> ctx(EVP_MD_CTX_new());
    if (!md || !ctx)
        fail("setup");
    unsigned char digest[32];
    unsigned int size = 0;
    // Salt "ab" and secret "1234" are hashed as the bytes of "ab:1234".
    const QByteArray first = (salt + QLatin1Char(':') + secret).toUtf8();
    if (EVP_DigestInit_ex2(ctx.get(), md.get(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), first.constData(), size_t(first.size())) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1 || size != sizeof digest)
        fail("first round");
    // Counting starts at 1 because the digest above is the first: 1 + 19,999 makes 20,000. Each
    // round reads the raw 32 bytes, not their base64 text, and may overwrite them since the update
    // has already consumed them.
    for (int round = 1; round < kRounds; ++round) {
        if (EVP_DigestInit_ex2(ctx.get(), md.get(), nullptr) != 1 ||
            EVP_DigestUpdate(ctx.get(), digest, sizeof digest) != 1 ||
            EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1)
            fail("round");
    }
    const QByteArray out(reinterpret_cast<const char *>(digest), sizeof digest);
    // The byte array above holds its own copy, so the buffer can be wiped before encoding. Unlike
    // a plain memset, this call is not optimized away.
    OPENSSL_cleanse(digest, sizeof digest);
    return QString::fromLatin1(out.toBase64());
}

QString SecretHash::newSalt()
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw AppError(QStringLiteral("No secure random bytes for a salt"));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toBase64());
}

QString SecretHash::normalizedAnswer(const QString &answer)
{
    return answer.trimmed().toLower();
}

bool SecretHash::equal(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // The length of a hash text is no secret: every hash has 44 characters.
    if (x.size() != y.size())
        return false;
    return CRYPTO_memcmp(x.constData(), y.constData(), size_t(x.size())) == 0;
}

} // namespace zelmo
