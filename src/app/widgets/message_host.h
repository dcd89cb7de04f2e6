#pragma once

#include "widgets/message_bar.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QWidget;

namespace zelmo {

class Navigator;
class UiDeadline;

// Why a message bar closed.
enum class MessageCloseReason {
    Action,  // its action was tapped
    Swipe,   // swiped away
    Timeout, // its time was up
    Hide,    // hidden by the app (the window went away)
    Remove,  // removed at once for a newer bar
};

// One message bar: a text, an optional action, its time on screen.
struct BarMessage {
    static constexpr int standardMs = 4000;

    QString text;
    QString actionLabel;
    int durationMs = standardMs;
    // Shown above the dialogs and sheets open now (still under the cover):
    // what a form that stays open has to say. It takes no input there.
    bool overOverlays = false;
    // Builds the control at the start of the row (the undo countdown).
    std::function<QWidget *()> leading;
    std::function<void()> onAction;
    std::function<void(MessageCloseReason)> onClosed;
};

// The app's one message-bar host, over all pages, so a bar stays when the
// page changes. One bar shows at a time: plain bars wait in a queue behind
// the bar showing; replace() ends the bar showing at once.
class MessageHost : public QObject {
    Q_OBJECT
public:
    explicit MessageHost(Navigator *navigator);
    ~MessageHost() override;

    // Finds the host of the window a widget is in.
    static MessageHost *of(const QWidget *widget);

    void show(BarMessage message);
    void replace(BarMessage message);
    // A form's failed write, near the form and above it while it stays open:
    // "<what>: <the error's text>." ("<what>." when the error says nothing).
    static void showFailure(const QWidget *near, const QString &what, std::exception_ptr error);
    // Closes the bar showing for a reason (Hide: the app hides it).
    void close(MessageCloseReason reason);
    void removeCurrent() { close(MessageCloseReason::Remove); }

    MessageBar *current() const { return m_bar; }
    int queued() const { return int(m_queue.size()); }

    // Navigator's use: the bar's place in the window.
    bool owns(const QWidget *layer) const;
    void raiseBar();
    void relayout();

Q_SIGNALS:
    void currentChanged();

private:
    void showNext();
    void present(BarMessage message);

    Navigator *m_navigator;
    QPointer<MessageBar> m_bar;
    BarMessage m_message;
    std::unique_ptr<UiDeadline> m_timer;
    QList<BarMessage> m_queue;
};

} // namespace zelmo
