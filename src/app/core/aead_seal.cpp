/*
 * Seals and opens byte arrays through OpenSSL's EVP interface. Both directions run the same steps:
 * start() checks the key and sets up a context, addAssociated() feeds in the data that is
 * authenticated but not encrypted, then the text is processed and the tag is fetched or checked.
 * GCM needs that order. No state outlives a call, and each failure leaves as a PlatformError while
 * the context frees itself.
 */
#include "core/aead_seal.h"

#include "core/platform_error.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace zelmo {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

[[noreturn]] void fail(const char *step)
{
    throw PlatformError(QStringLiteral("The cipher failed"), QStringLiteral("aes-gcm"), QString::fromLatin1(step));
}

// The nonce pointer must lead to at least 12 bytes, GCM's default length in OpenSSL. No length is
// passed along, so both callers check their sizes first.
CipherContext start(const QByteArray &key, const unsigned char *nonce, bool encrypt)
{
    if (key.size() != AeadSeal::keySize)
        throw PlatformError(QStringLiteral("The key is not 32 bytes long"), QStringLiteral("aes-gcm"));
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context)
        fail("context");
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    const int ok = encrypt ? EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, keyBytes, nonce)
                           : EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, keyBytes, nonce);
    if (ok != 1)
        fail("init");
    return context;
}

// A null output pointer tells EVP that these bytes are associated data. They must go in before any
// text, and opening must be given the same bytes as sealing.
void addAssociated(EVP_CIPHER_CTX *context, const QByteArray &associated, bool encrypt)
{
    if (associated.isEmpty())
        return;
    int length = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(associated.constData());
    const int ok = encrypt ? EVP_EncryptUpdate(context, nullptr, &length, bytes, int(associated.size()))
                           : EVP_DecryptUpdate(context, nullptr, &length, bytes, int(associated.size()));
    if (ok != 1)
        fail("associated data");
}

} // namespace

QByteArray AeadSeal::randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        fail("random");
    return bytes;
}

QByteArray AeadSeal::seal(const QByteArray &key, const QByteArray &plain, const QByteArray &associated)
{
    // A nonce must not repeat under one key, as GCM then loses both its secrecy and its protection
    // against changes.
    return sealWithNonce(key, randomBytes(nonceSize), plain, associated);
}

QByteArray AeadSeal::sealWithNonce(const QByteArray &key, const QByteArray &nonce, const QByteArray &plain,
                                   const QByteArray &associated)
{
    if (nonce.size() != nonceSize)
        throw PlatformError(QStringLiteral("The nonce is not 12 bytes long"), QStringLiteral("aes-gcm"));
    CipherContext context = start(key, reinterpret_cast<const unsigned char *>(nonce.constData()), true);
    addAssociated(context.get(), associated, true);
    // The output starts as the nonce and grows to its full size once, so the cipher text and tag
    // are written in place. For 20 bytes of text that makes 48: nonce at 0, cipher text at 12, tag
    // at 32.
    QByteArray out = nonce;
    out.resize(nonceSize + plain.size() + tagSize);
    auto *cipher = reinterpret_cast<unsigned char *>(out.data()) + nonceSize;
    int length = 0;
    // Empty text skips this step, and the result is then 28 bytes, a nonce and a tag that still
    // covers the associated data.
    if (!plain.isEmpty() &&
        EVP_EncryptUpdate(context.get(), cipher, &length, reinterpret_cast<const unsigned char *>(plain.constData()),
                          int(plain.size())) != 1)
        fail("encrypt");
    int tail = 0;
    if (EVP_EncryptFinal_ex(context.get(), cipher + length, &tail) != 1)
        fail("final");
    // The tag exists only after the final step, so this can't move above it.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagSize, cipher + plain.size()) != 1)
        fail("tag");
    return out;
}

QByteArray AeadSeal::open(const QByteArray &key, const QByteArray &sealed, const QByteArray &associated)
{
    const QString refused = QStringLiteral("The sealed data was changed or sealed under another key");
    // Exactly 28 bytes is allowed and stands for empty text. Anything shorter would make
    // cipherSize below negative.
    if (sealed.size() < nonceSize + tagSize)
        throw PlatformError(refused, QStringLiteral("aes-gcm"), QStringLiteral("too short"));
    const auto *bytes = reinterpret_cast<const unsigned char *>(sealed.constData());
    CipherContext context = start(key, bytes, false);
    addAssociated(context.get(), associated, false);
    const int cipherSize = int(sealed.size()) - nonceSize - tagSize;
    QByteArray plain(cipherSize, Qt::Uninitialized);
    int length = 0;
    if (cipherSize > 0 && EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char *>(plain.data()), &length,
                                            bytes + nonceSize, cipherSize) != 1)
        fail("decrypt");
    QByteArray tag = sealed.right(tagSize);
    // The expected tag has to be set before the final step, which does the comparison.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) != 1)
        fail("tag");
    int tail = 0;
    if (EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char *>(plain.data()) + length, &tail) != 1) {
        // The text was decrypted before the tag was checked, so it is wiped here and never reaches
        // the caller.
        plain.fill('\0');
        throw PlatformError(refused, QStringLiteral("aes-gcm"));
    }
    return plain;
}

} // namespace zelmo
