/*
 * Offers two ready-made questions on top of one dialog. Each static function creates the dialog,
 * connects a handler to its pad, and then waits for the navigator to return the value the dialog
 * was closed with. The handler keeps the dialog open after a wrong entry by emptying the pad and
 * setting the error line, and closes it with a result once the entry is accepted.
 */
#include "screens/lock/pin_dialog.h"

#include "core/detach.h"
#include "screens/lock/lock_screen.h"
#include "screens/lock/pin_pad.h"
#include "services/lock_delay.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QPointer>

#include <memory>

namespace zelmo {

namespace {

DialogOverlay::Options pinDialogOptions()
{
    DialogOverlay::Options options;
    options.maxWidth = 340;
    return options;
}

QString wrongPinText(const LockDelay &delay)
{
    const QString wait = delay.waitText();
    return wait.isEmpty() ? QStringLiteral("Wrong PIN") : QStringLiteral("Wrong PIN. ") + wait;
}

} // namespace

PinDialog::PinDialog(const QString &title, SoundService *sound, QWidget *parent)
    : DialogBox(title, parent),
      m_pad(new PinPad(4, sound, this)),
      m_error(new TextView(QString(), TextRole::BodyMedium, Ink::Red, this)),
      m_cancel(addCancel())
{
    titleView()->setAlignment(Qt::AlignHCenter);
    m_error->setAlignment(Qt::AlignHCenter);
    m_error->setMaxLines(0);
    m_error->hide();
    add(m_pad, Qt::AlignHCenter);
    add(m_error);
}

// An empty text hides the line.
void PinDialog::setError(const QString &error)
{
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

QCoro::Task<std::optional<QString>> PinDialog::chooseNewPin(QWidget *context, SoundService &sound)
{
    auto *dialog = new PinDialog(QStringLiteral("Choose a new PIN"), &sound);
    // The first entry lives as long as the dialog's pad.
    auto first = std::make_shared<std::optional<QString>>();
    // An empty first means this is the first entry. Entering 1234 twice closes with 1234; 1234
    // then 1243 shows the error and goes back to the first step.
    connect(dialog->pad(), &PinPad::completed, dialog, [dialog, first](const QString &pin) {
        if (!*first) {
            *first = pin;
            dialog->setError(QString());
            dialog->setTitle(QStringLiteral("Confirm new PIN"));
        } else if (**first == pin) {
            Navigator::close(dialog, pin);
            return;
        } else {
            first->reset();
            dialog->setError(QStringLiteral("PINs didn't match"));
            dialog->setTitle(QStringLiteral("Choose a new PIN"));
        }
        // A full pad takes no more digits, so it is emptied for the next entry. The accepted PIN
        // returns earlier, as its dialog is closing.
        dialog->pad()->clear();
    });
    co_return co_await Navigator::dialogFromFor<QString>(context, dialog, pinDialogOptions());
}

QCoro::Task<bool> PinDialog::checkPin(QWidget *context, SettingsService &settings, SecretChecks &secrets,
                                      SoundService &sound, Clock &clock)
{
    auto *dialog = new PinDialog(QStringLiteral("Enter your current PIN"), &sound);
    // Shared between the handler and the detached task below, which may still be running after the
    // dialog has closed.
    auto delay = std::make_shared<LockDelay>(settings, clock);
    SettingsService *store = &settings;
    SecretChecks *checks = &secrets;
    connect(dialog->pad(), &PinPad::completed, dialog, [dialog, delay, store, checks](const QString &pin) {
        // Tested before verifyPin(), so entries made during a wait are turned away unchecked.
        if (delay->isWaiting()) {
            dialog->setError(wrongPinText(*delay));
            dialog->pad()->clear();
            return;
        }
        if (checks->verifyPin(pin)) {
            detach(delay->clear());
            Navigator::close(dialog, true);
            return;
        }
        dialog->pad()->clear();
        // Read after the check. At 4 the plain error is enough; from 5 on the miss is also noted,
        // and the error then includes the wait.
        if (store->get(SettingKeys::failed) < LockScreen::maxFailures) {
            dialog->setError(QStringLiteral("Wrong PIN"));
            return;
        }
        QPointer<PinDialog> shown(dialog);
        // Takes its values as parameters, which are copied into the coroutine. Captures would live
        // in the lambda object, which is gone when the handler returns while the task may still be
        // waiting.
        auto note = [](std::shared_ptr<LockDelay> delay, QPointer<PinDialog> shown) -> QCoro::Task<> {
            co_await delay->noteMiss();
            if (shown)
                shown->setError(wrongPinText(*delay));
        };
        detach(note(delay, shown));
    });
    const QVariant answer = co_await Navigator::dialogFrom(context, dialog, pinDialogOptions());
    // Closing without a value gives an invalid QVariant, which reads as false.
    co_return answer.toBool();
}

} // namespace zelmo
