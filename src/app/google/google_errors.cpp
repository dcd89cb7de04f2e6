/*
 * Sorts Google's error answers and transport failures into the few kinds the app acts on. A body
 * goes through fromAnswer into a GoogleApiError, rethrowShared turns that into expired, busy or
 * failed, and worthAnotherTry tells NetPolicy::run which kinds to repeat.
 */
#include "google/google_errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zelmo {

GoogleApiError GoogleApiError::fromAnswer(int status, const QByteArray &body)
{
    // Every step of this chain gives an empty value when the JSON is invalid or a key is missing,
    // so an HTML body ends as an empty message without reasons.
    const QJsonObject error = QJsonDocument::fromJson(body).object().value(QLatin1String("error")).toObject();
    QStringList reasons;
    for (const char *list : {"errors", "details"}) {
        for (const QJsonValue &detail : error.value(QLatin1String(list)).toArray()) {
            const QString reason = detail.toObject().value(QLatin1String("reason")).toString();
            if (!reason.isEmpty())
                reasons << reason;
        }
    }
    return GoogleApiError(status, error.value(QLatin1String("message")).toString(), reasons);
}

namespace GoogleKinds {

void rethrowShared(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const GoogleApiError &api) {
        const int status = api.status();
        if (status == 401)
            throw GoogleAuthExpired();
        // Other statuses, 501 among them, become GoogleFailure below, which is not tried again.
        if (status == 408 || status == 429 || status == 500 || status == 502 || status == 503 || status == 504)
            throw GoogleBusy();
        throw GoogleFailure(QStringLiteral("Google said: ") +
                            (api.apiMessage().isEmpty() ? QStringLiteral("error %1").arg(status) : api.apiMessage()));
    } catch (const HttpTransportError &) {
        // An exception of any other type matches no handler and leaves unchanged.
        throw GoogleOffline();
    }
}

bool worthAnotherTry(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const GoogleBusy &) {
        return true;
    } catch (const GoogleOffline &) {
        return true;
    } catch (const TryTimedOut &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace GoogleKinds

} // namespace zelmo
