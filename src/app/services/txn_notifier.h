#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace zelmo {

// A button of a notice about a booked payment.
struct TxnNoticeAction {
    // "txn|<action>|<expense id>", handed back to DetectService::handleAction.
    QString id;
    QString label;
    // Whether the button asks for a typed text (the label).
    bool takesText = false;
};

// The short confirmation after a detected payment was booked.
struct TxnNotice {
    // The key text of its notification id ("txn-conf-<expense id>"); the
    // facility turns it into the id it shows and cancels under.
    QString key;
    QString title;
    QString body;
    // What a click on the notice's body opens.
    QString payload;
    QList<TxnNoticeAction> actions;
    // Stays until dismissed; never for a confirmation.
    bool sticky = false;
};

// The desktop notifications that DetectService shows and removes, over the
// app's notification facility. Either may be empty: then nothing shows.
struct TxnNotifier {
    std::function<void(const TxnNotice &notice)> confirm;
    // Removes the notification of a key text ("txn-<pending id>" or
    // "txn-conf-<expense id>").
    std::function<void(const QString &key)> cancel;
};

} // namespace zelmo
