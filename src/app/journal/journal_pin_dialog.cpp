/*
 * Asks for a PIN on a keypad in a dialog, either once or twice over to set a new one. The pad's
 * completed signal closes the dialog with the digits, and the awaiting coroutine gets them as its
 * result. A dialog closed without a PIN gives no value.
 */
#include "journal/journal_pin_dialog.h"

#include "screens/lock/pin_pad.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QPointer>

namespace zelmo {

JournalPinDialog::JournalPinDialog(const QString &title, int length, SoundService *sound, QWidget *parent)
    : DialogBox(title, parent), m_pad(new PinPad(length, sound, this)), m_cancel(addCancel())
{
    titleView()->setAlignment(Qt::AlignHCenter);
    add(m_pad, Qt::AlignHCenter);
    connect(m_pad, &PinPad::completed, this, [this](const QString &pin) { Navigator::close(this, pin); });
}

QCoro::Task<std::optional<QString>> JournalPinDialog::ask(QWidget *context, int length, QString title,
                                                          SoundService *sound)
{
    auto *dialog = new JournalPinDialog(title, length, sound);
    DialogOverlay::Options options;
    options.maxWidth = 340;
    co_return co_await Navigator::dialogFromFor<QString>(context, dialog, options);
}

// Returns a PIN only when two dialogs in a row gave the same one. After a mismatch both are
// dropped and the loop starts again from the first question; giving up at either one ends it with
// no value.
QCoro::Task<std::optional<QString>> JournalPinDialog::createPin(QWidget *context, int length, SoundService *sound)
{
    // The context may be destroyed while a dialog is open, so it is checked after each await.
    QPointer<QWidget> near(context);
    const QString chooseTitle = QStringLiteral("Choose a %1-digit PIN").arg(length);
    for (;;) {
        const std::optional<QString> first = co_await ask(near, length, chooseTitle, sound);
        if (!first || !near)
            co_return std::nullopt;
        const std::optional<QString> again = co_await ask(near, length, QStringLiteral("Type it again to confirm"),
                                                          sound);
        if (!again || !near)
            co_return std::nullopt;
        if (*first == *again)
            co_return first;
        if (MessageHost *host = MessageHost::of(near)) {
            BarMessage message;
            message.text = QStringLiteral("Those PINs didn't match. Try again.");
            message.durationMs = 4000;
            // It says why the dialog is back.
            message.overOverlays = true;
            host->show(std::move(message));
        }
    }
}

} // namespace zelmo
