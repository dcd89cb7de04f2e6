#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace zelmo {

class UrlOpener;

// The links out of the app, started from a control on screen: a failure
// shows in the message bar of that control's window.
class LinksOut {
public:
    // Opens the address in the system's browser.
    static QCoro::Task<> openWebPage(QWidget *context, QString address);
    // A new mail to the maker's support address in the system's mail program.
    static QCoro::Task<> sendFeedback(QWidget *context, QString appName, QString version);
    // Shares a recommendation of the app (this computer has no share
    // facility: it offers the download link instead).
    static QCoro::Task<> shareApp(QWidget *context, QString appName);
    // The app's store listing, while the control is still on screen.
    static QCoro::Task<> rateApp(QWidget *context);

    // The opener of the window a control is in: the one set for that window,
    // else the system's.
    static UrlOpener &opener(const QWidget *context);
    // nullptr goes back to the system's.
    static void setOpener(QWidget *window, UrlOpener *opener);
};

} // namespace zelmo
