/*
 * Wraps the shared AEAD seal for one pairing key and, when given a guard, ties each message's
 * nonce to that key's id. Sealing draws a nonce, records it and then encrypts; opening checks the
 * length, authenticates and then asks the guard. Failures of the shared seal become SealError
 * inside, and decrypting turns any failure into an empty result.
 */
#include "sync/sync_cipher.h"

#include "core/aead_seal.h"
#include "core/diag.h"
#include "core/format_error.h"
#include "data/log_tags.h"
#include "sync/replay_guard.h"

#include <QCryptographicHash>

namespace zelmo {

namespace {

// The shared seal's failures, as this cipher's callers know them.
template<typename Call>
QByteArray sealed(Call call, const char *what)
{
    try {
        return call();
    } catch (const std::exception &) {
        throw SealError(QString::fromLatin1(what));
    }
}

} // namespace

QString SyncCipher::generateKey()
{
    return QString::fromLatin1(
        sealed([] { return AeadSeal::randomBytes(kKeyBytes); }, "The secure random source failed").toBase64());
}

SyncCipher SyncCipher::fromBase64(const QString &key)
{
    const QByteArray text = key.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // 32 bytes make 11 groups of 4 characters, the last one padded, hence 44. The length test also
    // refuses the unpadded 43-character form, which the decoder alone would take.
    if (key.size() != 44 || !decoded || decoded.decoded.size() != kKeyBytes)
        throw FormatError(QStringLiteral("A pairing key is not 32 bytes of base64"));
    return SyncCipher(decoded.decoded);
}

SyncCipher::SyncCipher(QByteArray key, ReplayGuard *guard) : m_key(std::move(key)), m_guard(guard)
{
    if (m_key.size() != kKeyBytes)
        throw FormatError(QStringLiteral("A pairing key is not 32 bytes"));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The label makes this differ from a plain hash of the key. The 8 bytes kept match the guard's
    // id field, so nothing is cut there.
    hash.addData(QByteArrayView("zelmo sync key id"));
    hash.addData(m_key);
    m_keyId = hash.result().left(8);
}

QByteArray SyncCipher::encrypt(const QByteArray &plain) const
{
    const QByteArray nonce = sealed([] { return AeadSeal::randomBytes(kNonceBytes); },
                                    "The secure random source failed");
    // Recording our own nonce before sending is what makes the message fail to open here if it is
    // sent back.
    if (m_guard)
        m_guard->admitNonce(m_keyId, nonce);
    return sealWithNonce(nonce, plain);
}

QByteArray SyncCipher::sealWithNonce(const QByteArray &nonce, const QByteArray &plain) const
{
    // This path does not tell the guard about the nonce.
    if (nonce.size() != kNonceBytes)
        throw SealError(QStringLiteral("A nonce is not 12 bytes"));
    return sealed([&] { return AeadSeal::sealWithNonce(m_key, nonce, plain); }, "Sealing failed");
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
    // Exactly 28 bytes is allowed: a nonce and a tag around an empty plaintext. The check also
    // ensures that the 12 nonce bytes read below exist.
    if (sealed.size() < kOverhead)
        throw SealError(QStringLiteral("A sealed message is shorter than 28 bytes"));
    // The parameter hides the helper of the same name, so the call has to be qualified.
    QByteArray plain = zelmo::sealed([&] { return AeadSeal::open(m_key, sealed); }, "A sealed message does not open");
    // Only an authentic message may take a place in the guard: forged ones
    // would otherwise crowd it.
    if (m_guard && !m_guard->admitNonce(m_keyId, QByteArray::fromRawData(sealed.constData(), kNonceBytes)))
        throw SealError(QStringLiteral("A sealed message came again"));
    return plain;
}

} // namespace zelmo
