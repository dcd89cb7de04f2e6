/*
 * Supplies the addresses the app points to outside itself and the two texts that carry them, and
 * hands addresses to the system through UrlOpener. The plain getters return values set at build
 * time, and the texts, the feedback mail and the failure messages are built from them. Opening a
 * page and sending feedback run alike: a refused or a throwing open both end in one message
 * through Tell that names the address to use by hand.
 */
#include "core/app_links.h"

#include "core/diag.h"
#include "core/format_error.h"
#include "core/platform_error.h"
#include "core/url_opener.h"

namespace zelmo {

namespace {

// encodeURIComponent: everything but letters, digits and -_.!~*'()
QByteArray component(const QString &text)
{
    // Encoding a value before it joins a query keeps its own "&" or line break inside it, as %26
    // and %0A.
    return QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()"));
}

} // namespace

QString AppLinks::site()
{
    return QStringLiteral(ZELMO_SITE_URL);
}

QString AppLinks::supportEmail()
{
    return QStringLiteral(ZELMO_SUPPORT_EMAIL);
}

QString AppLinks::storePage()
{
    return QStringLiteral(ZELMO_STORE_URL);
}

QString AppLinks::downloadPage()
{
    return site() + QStringLiteral("/#get");
}

QString AppLinks::sitePage(const QString &path)
{
    // Joined without a separator, so the path has to bring its own leading slash.
    return site() + path;
}

QString AppLinks::shareText(const QString &appName)
{
    // Both values go in with one arg() call, so a "%2" inside the app name stays as it is.
    return QStringLiteral("I use %1 to keep my tasks, habits, money and a private journal in one calm place. "
                          "Get it here: %2")
        .arg(appName, downloadPage());
}

QUrl AppLinks::feedbackMail(const QString &appName, const QString &version)
{
    const QString subject = appName + QStringLiteral(" feedback");
    const QString body =
        QStringLiteral("\n\n---\n%1 %2\nPlease write your feedback above this line.").arg(appName, version);
    const QByteArray address = QByteArrayLiteral("mailto:") + supportEmail().toUtf8() + QByteArrayLiteral("?subject=") +
                               component(subject) + QByteArrayLiteral("&body=") + component(body);
    // The parts are already percent-encoded; fromEncoded() takes the escapes as they stand instead
    // of reading the address as plain text.
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

void AppLinks::openWebPage(UrlOpener &opener, const QString &address, const Tell &tell)
{
    bool opened = false;
    try {
        const QUrl url(address, QUrl::StrictMode);
        // A text without a scheme, such as "example.org/a", can parse as a valid but relative URL,
        // so isValid() alone would let it through.
        if (!url.isValid() || url.isRelative())
            throw FormatError(QStringLiteral("not a web address: ") + address);
        opened = opener.open(url);
    } catch (...) {
        // The exception goes no further than the log; opened is still false, so the user gets the
        // message below.
        Diag::quiet(std::current_exception());
    }
    if (!opened)
        tell(QStringLiteral("Could not open the page. You can find it at ") + address, 0);
}

void AppLinks::sendFeedback(UrlOpener &opener, const QString &appName, const QString &version, const Tell &tell)
{
    bool opened = false;
    try {
        opened = opener.open(feedbackMail(appName, version));
    } catch (...) {
        Diag::quiet(std::current_exception());
    }
    if (!opened)
        tell(QStringLiteral("No email app found. You can write to %1.").arg(supportEmail()), 0);
}

void AppLinks::shareApp(const QString &appName, const Tell &tell)
{
    Q_UNUSED(appName);
    // Built only to be logged, never thrown: control goes straight on to the message.
    const PlatformError missing(QStringLiteral("This computer has no share facility"), QStringLiteral("unavailable"));
    Diag::quiet(missing);
    tell(QStringLiteral("Could not open sharing. You can send this link instead: ") + downloadPage(), shareFailureMs);
}

} // namespace zelmo
