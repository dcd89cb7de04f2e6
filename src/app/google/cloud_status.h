#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace zelmo {

class CloudSync;
class GoogleAccount;

// The words the account controls use for the state of the Drive copy, in
// one place so that the card, the page, the Today line and the banner
// agree.
namespace CloudStatus {

// "just now", "20 seconds ago", "5 min ago", "3 h ago", "2 d ago"; "never"
// without a time.
QString agoText(const std::optional<QDateTime> &time, const QDateTime &now);
// The status line's shorter form: "just now" under 10 seconds, "42 s ago".
QString ago(const QDateTime &time, const QDateTime &now);

// The one-line state of the Drive copy on the card and the account page.
QString savedText(const GoogleAccount &account, const CloudSync &sync, const QDateTime &now);

// The Today page's line; not shown while the banner speaks or nobody is
// signed in.
struct Line {
    enum class Icon { syncing, fresh, cloud };
    bool shown = false;
    QString text;
    Icon icon = Icon::cloud;
    // Rows came from another device a moment ago: shown as success.
    bool fresh = false;

    bool operator==(const Line &) const = default;
};
Line statusLine(const GoogleAccount &account, const CloudSync &sync, const QDateTime &now);

// The red banner's text when the stored sign-in stopped working; none
// otherwise.
std::optional<QString> bannerText(const GoogleAccount &account);

// "3 large files (over 10 MB) stay only on this device."
QString largeFooter(int count);
// "3 large files are only on this device and will be lost."
QString largeWarning(int count);

} // namespace CloudStatus

} // namespace zelmo
