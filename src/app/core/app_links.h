#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace zelmo {

class UrlOpener;

// Where the app sends the user outside it, and what it tells the user when
// that fails: always a text that still names the place to go by hand. The
// maker's addresses are values of the build.
class AppLinks {
public:
    // This edition runs on a computer: texts that name the user's device
    // say "computer".
    static constexpr bool onComputer = true;
    // How long the bar of a failed share stays.
    static constexpr int shareFailureMs = 4000;

    static QString site();
    static QString supportEmail();
    static QString storePage();
    // The download section: the site's home page at "#get".
    static QString downloadPage();
    // A page of the maker's site by its path ("/privacy").
    static QString sitePage(const QString &path);

    // The recommendation that sharing the app sends.
    static QString shareText(const QString &appName);
    // "mailto:<support>?subject=...&body=..." with both parts encoded as URI
    // components.
    static QUrl feedbackMail(const QString &appName, const QString &version);

    // Tells the user of a failure: a message-bar text and its time on
    // screen (0: the standard time).
    using Tell = std::function<void(const QString &text, int ms)>;

    static void openWebPage(UrlOpener &opener, const QString &address, const Tell &tell);
    static void sendFeedback(UrlOpener &opener, const QString &appName, const QString &version, const Tell &tell);
    // This computer has no share facility: sharing always takes the failure
    // path and offers the download page instead.
    static void shareApp(const QString &appName, const Tell &tell);
};

} // namespace zelmo
