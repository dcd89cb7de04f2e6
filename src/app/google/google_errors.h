#pragma once

#include "core/app_error.h"
#include "core/platform_error.h"

#include <QByteArray>
#include <QStringList>

#include <exception>

namespace zelmo {

// A sign-in problem or a missing permission; the message is for the user.
class GoogleAuthException : public AppError {
public:
    using AppError::AppError;
};

// The user (or the app) cancelled a browser sign-in.
class SignInCancelled : public GoogleAuthException {
public:
    SignInCancelled() : GoogleAuthException(QStringLiteral("Sign-in was cancelled.")) {}
};

// Google refused for a reason that waiting will not cure.
class GoogleFailure : public AppError {
public:
    using AppError::AppError;
};

// A rate limit or a busy server: worth another try.
class GoogleBusy : public GoogleFailure {
public:
    using GoogleFailure::GoogleFailure;
    GoogleBusy() : GoogleFailure(busyText()) {}
    static QString busyText() { return QStringLiteral("Google is busy right now. Zelmo will try again soon."); }
};

// The saved permission no longer works: the user must sign in again.
class GoogleAuthExpired : public AppError {
public:
    GoogleAuthExpired() : AppError(QStringLiteral("Google sign-in expired.")) {}
};

// No network, a failed TLS handshake, a dropped connection or a time-out.
class GoogleOffline : public AppError {
public:
    GoogleOffline() : AppError(QStringLiteral("No internet connection.")) {}
};

// The export spreadsheet no longer exists or cannot be reached.
class SheetsGone : public AppError {
public:
    SheetsGone() : AppError(QStringLiteral("The spreadsheet is gone or not accessible.")) {}
};

// An error answer of a Google REST interface: its status, message and the
// reasons of its details.
class GoogleApiError : public AppError {
public:
    GoogleApiError(int status, const QString &message, QStringList reasons)
        : AppError(message.isEmpty() ? QStringLiteral("error %1").arg(status) : message),
          m_status(status),
          m_message(message),
          m_reasons(std::move(reasons))
    {
    }

    // Reads Google's error body ({"error": {"message", "errors"/"details":
    // [{"reason"}]}}); a body that is not one gives an empty message.
    static GoogleApiError fromAnswer(int status, const QByteArray &body);

    int status() const { return m_status; }
    QString apiMessage() const { return m_message; }
    QStringList reasons() const { return m_reasons; }

private:
    int m_status;
    QString m_message;
    QStringList m_reasons;
};

// The HTTP client could not get an answer: no connection, a TLS failure, a
// dropped or cut reply, a redirect it refused.
class HttpTransportError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// One try of a call ran out of its time.
class TryTimedOut : public AppError {
public:
    TryTimedOut() : AppError(QStringLiteral("The try ran out of time")) {}
};

namespace GoogleKinds {

// The classification both gateways share, for statuses without a rule of
// their own: 401 expired, 408/429/5xx busy, others "Google said: ...";
// transport failures offline; anything else unchanged.
[[noreturn]] void rethrowShared(std::exception_ptr error);

// Whether another try may help: busy, offline or a try out of time.
bool worthAnotherTry(std::exception_ptr error);

} // namespace GoogleKinds

} // namespace zelmo
