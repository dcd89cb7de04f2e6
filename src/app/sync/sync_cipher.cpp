#include "sync/sync_cipher.h"

#include "core/diag.h"
#include "core/format_error.h"
#include "data/log_tags.h"
#include "sync/replay_guard.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstring>
#include <memory>

namespace zelmo {

namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

Ctx newCtx()
{
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        throw SealError(QStringLiteral("No cipher context"));
    return ctx;
}

unsigned char *bytes(QByteArray &array)
{
    return reinterpret_cast<unsigned char *>(array.data());
}
const unsigned char *bytes(const QByteArray &array)
{
    return reinterpret_cast<const unsigned char *>(array.constData());
}

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    if (RAND_bytes(bytes(out), count) != 1)
        throw SealError(QStringLiteral("The secure random source failed"));
    return out;
}

} // namespace

QString SyncCipher::generateKey()
{
    return QString::fromLatin1(randomBytes(kKeyBytes).toBase64());
}

SyncCipher SyncCipher::fromBase64(const QString &key)
{
    const QByteArray text = key.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (key.size() != 44 || !decoded || decoded.decoded.size() != kKeyBytes)
        throw FormatError(QStringLiteral("A pairing key is not 32 bytes of base64"));
    return SyncCipher(decoded.decoded);
}

SyncCipher::SyncCipher(QByteArray key, ReplayGuard *guard) : m_key(std::move(key)), m_guard(guard)
{
    if (m_key.size() != kKeyBytes)
        throw FormatError(QStringLiteral("A pairing key is not 32 bytes"));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("zelmo sync key id"));
    hash.addData(m_key);
    m_keyId = hash.result().left(8);
}

QByteArray SyncCipher::encrypt(const QByteArray &plain) const
{
    unsigned char nonce[kNonceBytes];
    if (RAND_bytes(nonce, kNonceBytes) != 1)
        throw SealError(QStringLiteral("The secure random source failed"));
    const QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char *>(nonce), kNonceBytes);
    if (m_guard)
        m_guard->admitNonce(m_keyId, view);
    return sealWithNonce(view, plain);
}

QByteArray SyncCipher::sealWithNonce(const QByteArray &nonce, const QByteArray &plain) const
{
    if (nonce.size() != kNonceBytes)
        throw SealError(QStringLiteral("A nonce is not 12 bytes"));
    QByteArray out(kOverhead + plain.size(), Qt::Uninitialized);
    std::memcpy(out.data(), nonce.constData(), kNonceBytes);
    const Ctx ctx = newCtx();
    int length = 0;
    unsigned char *cipher = bytes(out) + kNonceBytes;
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(m_key), bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), cipher, &length, bytes(plain), int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), cipher + length, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, cipher + plain.size()) != 1)
        throw SealError(QStringLiteral("Sealing failed"));
    return out;
}

std::optional<QByteArray> SyncCipher::decrypt(const QByteArray &sealed) const
{
    try {
        return open(sealed);
    } catch (const std::exception &error) {
        Diag::quiet(LogTags::syncSealed, error);
        return std::nullopt;
    }
}

QByteArray SyncCipher::open(const QByteArray &sealed) const
{
    if (sealed.size() < kOverhead)
        throw SealError(QStringLiteral("A sealed message is shorter than 28 bytes"));
    const qsizetype n = sealed.size() - kOverhead;
    const unsigned char *nonce = bytes(sealed);
    const unsigned char *cipher = nonce + kNonceBytes;
    // OpenSSL takes the expected tag through a non-const pointer but only
    // copies it.
    auto *tag = const_cast<unsigned char *>(cipher + n);
    QByteArray plain(n, Qt::Uninitialized);
    const Ctx ctx = newCtx();
    int length = 0;
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(m_key), nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), bytes(plain), &length, cipher, int(n)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + length, &length) != 1)
        throw SealError(QStringLiteral("A sealed message does not open"));
    // Only an authentic message may take a place in the guard: forged ones
    // would otherwise crowd it.
    if (m_guard && !m_guard->admitNonce(m_keyId, QByteArray::fromRawData(sealed.constData(), kNonceBytes)))
        throw SealError(QStringLiteral("A sealed message came again"));
    return plain;
}

} // namespace zelmo
