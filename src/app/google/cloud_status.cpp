/*
 * Turns the state of the account and the sync into the texts shown to the user. The functions keep
 * no state of their own: the caller passes in the account, the sync object and the current time,
 * and gets plain values back. savedText and statusLine pick one case from the sync's flags and
 * times and leave the wording of ages to agoText and ago.
 */
#include "google/cloud_status.h"

#include "google/cloud_sync.h"
#include "google/google_account.h"

namespace zelmo {

namespace CloudStatus {

namespace {

// Rows received less than this many seconds ago still count as fresh in statusLine.
constexpr qint64 kFreshSeconds = 120;

} // namespace

QString agoText(const std::optional<QDateTime> &time, const QDateTime &now)
{
    if (!time)
        return QStringLiteral("never");
    // A time later than now gives a negative number, which also reads as just now.
    const qint64 seconds = time->secsTo(now);
    if (seconds < 20)
        return QStringLiteral("just now");
    if (seconds < 60)
        return QStringLiteral("%1 seconds ago").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min ago").arg(seconds / 60);
    // Whole hours are compared, so 86399 seconds still read 23 h ago, while 86400 read 1 d ago.
    if (seconds / 3600 > 23)
        return QStringLiteral("%1 d ago").arg(seconds / 86400);
    return QStringLiteral("%1 h ago").arg(seconds / 3600);
}

QString ago(const QDateTime &time, const QDateTime &now)
{
    const qint64 seconds = time.secsTo(now);
    if (seconds < 10)
        return QStringLiteral("just now");
    if (seconds < 60)
        return QStringLiteral("%1 s ago").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min ago").arg(seconds / 60);
    if (seconds >= 86400)
        return QStringLiteral("%1 d ago").arg(seconds / 86400);
    return QStringLiteral("%1 h ago").arg(seconds / 3600);
}

QString savedText(const GoogleAccount &account, const CloudSync &sync, const QDateTime &now)
{
    if (sync.running())
        return QStringLiteral("Saving");
    // A reconnect can be needed without a pass having left a message, so that case has its own
    // text.
    if (sync.showProblem()) {
        if (account.needsReconnect() && !sync.lastMessage())
            return QStringLiteral("Sign in again to keep saving");
        return sync.lastMessage().value_or(QString());
    }
    const std::optional<QDateTime> ok = sync.lastOk();
    if (!ok)
        return QStringLiteral("Not saved yet");
    return QStringLiteral("Saved ") + agoText(ok, now);
}

Line statusLine(const GoogleAccount &account, const CloudSync &sync, const QDateTime &now)
{
    Line line;
    // The default Line has shown set to false, which leaves problems to the banner and to
    // savedText.
    if (!account.signedIn() || account.needsReconnect() || sync.showProblem())
        return line;
    line.shown = true;
    const std::optional<QDateTime> received = sync.lastReceived();
    // Set ahead of the cases below, so a line can say it is syncing and still be marked fresh.
    line.fresh = received && received->secsTo(now) < kFreshSeconds;
    const std::optional<QDateTime> ok = sync.lastOk();
    if (sync.running()) {
        line.text = QStringLiteral("Syncing…");
        line.icon = Line::Icon::syncing;
    } else if (line.fresh) {
        line.text = QStringLiteral("Updated from your other device ") + ago(*received, now);
        line.icon = Line::Icon::fresh;
    } else if (!ok) {
        line.text = QStringLiteral("Pull down to sync");
    } else {
        line.text = QStringLiteral("Synced ") + ago(*ok, now) + QStringLiteral(" · pull down to sync now");
    }
    return line;
}

std::optional<QString> bannerText(const GoogleAccount &account)
{
    const std::optional<GoogleUser> user = account.user();
    if (!user || !account.needsReconnect())
        return std::nullopt;
    return QStringLiteral("Google sign-in stopped working on this device (") + user->email +
           QStringLiteral("). Changes here are not reaching your other devices.");
}

QString largeFooter(int count)
{
    // Noun and verb take their s in opposite cases: 1 gives file and stays, 3 gives files and
    // stay.
    return QString::number(count) + QStringLiteral(" large file") + (count == 1 ? QString() : QStringLiteral("s")) +
           QStringLiteral(" (over 10 MB) stay") + (count == 1 ? QStringLiteral("s") : QString()) +
           QStringLiteral(" only on this device.");
}

QString largeWarning(int count)
{
    return QString::number(count) + QStringLiteral(" large file") +
           (count == 1 ? QStringLiteral(" is") : QStringLiteral("s are")) +
           QStringLiteral(" only on this device and will be lost.");
}

} // namespace CloudStatus

} // namespace zelmo
