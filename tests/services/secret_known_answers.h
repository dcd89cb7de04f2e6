#pragma once

#include <QString>

namespace zelmo {

// Known answers computed independently with Python's hashlib:
//   d = sha256((salt + ":" + secret).encode("utf-8")).digest()
//   19,999 times: d = sha256(d).digest()
//   base64.b64encode(d)
inline const QString kSalt = QStringLiteral("c2FsdHNhbHRzYWx0c2FsdA==");
inline const QString kHash1234 = QStringLiteral("a3qz/4f5KjaXkKHujfQEzTDQVWa353Bga8sV1bOAIiY=");
inline const QString kHash1234NoSalt = QStringLiteral("DNWqTLk8WBVePMzBufh/47dTfkBeSptofquvPivrEwQ=");
inline const QString kAnswerSalt = QStringLiteral("q83vEjRWeJCrze8SNFZ4kA==");
inline const QString kHashFluffy = QStringLiteral("eHJlu94Tc41aVvRfKucNH/jgCJNw6hsL/WvPi3AF5qI=");

} // namespace zelmo
