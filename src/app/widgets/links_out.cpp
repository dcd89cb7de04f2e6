/*
 * Starts links out of the app by handing each request to AppLinks, along with a callback that
 * reports failures in the control's window and, where an address is opened, the opener for that
 * window. The tasks never suspend, so their work is done before the call returns.
 */
#include "widgets/links_out.h"

#include "core/app_links.h"
#include "core/desktop_url_opener.h"
#include "widgets/message_host.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace zelmo {

namespace {

const char *const openerProperty = "zelmo.urlOpener";

// Shows a failure in the message bar of the control's window, when the
// control is still there.
AppLinks::Tell tellIn(QWidget *context)
{
    // If the callback runs after the control is gone, the guarded pointer reads null and the text
    // is dropped.
    QPointer<QWidget> where(context);
    return [where](const QString &text, int ms) {
        MessageHost *host = where ? MessageHost::of(where) : nullptr;
        if (!host)
            return;
        BarMessage message;
        message.text = text;
        if (ms > 0)
            message.durationMs = ms;
        host->show(std::move(message));
    };
}

} // namespace

UrlOpener &LinksOut::opener(const QWidget *context)
{
    static DesktopUrlOpener system;
    const QWidget *window = context ? context->window() : nullptr;
    // An unset property reads as null, which selects the system's opener.
    auto *set = window ? static_cast<UrlOpener *>(window->property(openerProperty).value<void *>()) : nullptr;
    return set ? *set : system;
}

void LinksOut::setOpener(QWidget *window, UrlOpener *opener)
{
    // The window does not own the opener, which must outlive its use here or be reset with
    // nullptr. Lookups read the control's top-level window, so a property set on a child widget
    // has no effect.
    window->setProperty(openerProperty, QVariant::fromValue(static_cast<void *>(opener)));
}

QCoro::Task<> LinksOut::openWebPage(QWidget *context, QString address)
{
    AppLinks::openWebPage(opener(context), address, tellIn(context));
    co_return;
}

QCoro::Task<> LinksOut::sendFeedback(QWidget *context, QString appName, QString version)
{
    AppLinks::sendFeedback(opener(context), appName, version, tellIn(context));
    co_return;
}

QCoro::Task<> LinksOut::shareApp(QWidget *context, QString appName)
{
    AppLinks::shareApp(appName, tellIn(context));
    co_return;
}

QCoro::Task<> LinksOut::rateApp(QWidget *context)
{
    if (context && context->isVisible())
        AppLinks::openWebPage(opener(context), AppLinks::storePage(), tellIn(context));
    co_return;
}

} // namespace zelmo
