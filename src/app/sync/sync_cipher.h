#pragma once

#include "core/app_error.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zelmo {

class ReplayGuard;

// A sealed message that does not open: too short, the wrong key, altered
// bytes, or a nonce seen before.
class SealError : public AppError {
public:
    using AppError::AppError;
};

// Seals and opens the messages of a sync conversation with the key two
// devices agreed on when they paired: AES-256-GCM, a fresh random 12-byte
// nonce per message, no associated data. A sealed message is the nonce, the
// ciphertext and the 16-byte tag, in that order, as phones expect it.
class SyncCipher {
public:
    static constexpr int kKeyBytes = 32;
    static constexpr int kNonceBytes = 12;
    static constexpr int kTagBytes = 16;
    static constexpr int kOverhead = kNonceBytes + kTagBytes;

    // 32 bytes from the secure random source, as padded base64 (44
    // characters): a new pairing key.
    static QString generateKey();
    // Throws FormatError unless the text is 44 characters of base64 that
    // decode to 32 bytes.
    static SyncCipher fromBase64(const QString &key);

    // With a guard, every nonce this cipher seals or opens is recorded under
    // the key, and a message whose nonce was seen before does not open: a
    // recorded message played again, or one of ours sent back to us, is
    // dropped. The guard must outlive the cipher. A first-message check that
    // tries the paired keys opens without a guard: the session's guarded
    // cipher then opens that message once more and records it.
    explicit SyncCipher(QByteArray key, ReplayGuard *guard = nullptr);

    QByteArray encrypt(const QByteArray &plain) const;
    // The plaintext, or none (logged quietly) when the message does not open.
    std::optional<QByteArray> decrypt(const QByteArray &sealed) const;

    // The seal with a given nonce, for known-answer checks; never send it.
    QByteArray sealWithNonce(const QByteArray &nonce, const QByteArray &plain) const;
    // Names the key without revealing it: the first 8 bytes of SHA-256 over
    // a label and the key.
    QByteArray keyId() const { return m_keyId; }

private:
    QByteArray open(const QByteArray &sealed) const;

    QByteArray m_key;
    QByteArray m_keyId;
    ReplayGuard *m_guard;
};

} // namespace zelmo
