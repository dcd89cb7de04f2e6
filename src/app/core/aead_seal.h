#pragma once

#include <QByteArray>

namespace zelmo {

// AES-256-GCM under a 32-byte key: a sealed blob is the 12-byte nonce, the
// cipher text and the 16-byte tag, so it carries all that opening it needs
// but the key. Every seal draws a fresh random nonce.
class AeadSeal {
public:
    static constexpr int keySize = 32;
    static constexpr int nonceSize = 12;
    static constexpr int tagSize = 16;

    // Throws PlatformError when the key is not 32 bytes or the cipher fails.
    static QByteArray seal(const QByteArray &key, const QByteArray &plain, const QByteArray &associated = {});
    // The same under a nonce the caller drew (12 bytes), for callers that
    // keep track of their nonces and for known-answer tests.
    static QByteArray sealWithNonce(const QByteArray &key, const QByteArray &nonce, const QByteArray &plain,
                                    const QByteArray &associated = {});
    // Throws PlatformError ("the sealed data was changed or sealed under
    // another key") when the tag does not match: a changed byte, another key
    // or other associated data.
    static QByteArray open(const QByteArray &key, const QByteArray &sealed, const QByteArray &associated = {});

    // Bytes from the system's cryptographically secure source.
    static QByteArray randomBytes(int count);
};

} // namespace zelmo
