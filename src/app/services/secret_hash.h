#pragma once

#include <QString>

namespace zelmo {

// The salted, iterated SHA-256 that the app lock, the journal lock and the
// recovery question keep in place of a PIN or an answer. Paired phones check
// the same hashes, so every byte of the scheme is fixed:
// SHA-256 over the UTF-8 of "<salt>:<secret>", then SHA-256 over each digest,
// 20,000 digests in all, the last one as padded base64 (44 characters). A
// salt is 16 random bytes as padded base64 (24 characters).
class SecretHash {
public:
    static constexpr int kRounds = 20000;

    static QString hash(const QString &secret, const QString &salt);
    static QString newSalt();
    // An answer as it is hashed: outer white space removed, lower case.
    static QString normalizedAnswer(const QString &answer);
    // Compares two hash texts in time that does not depend on where they
    // differ.
    static bool equal(const QString &a, const QString &b);
};

} // namespace zelmo
