#pragma once

#include "core/clock.h"
#include "widgets/dialog_box.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

class PinPad;
class SecretChecks;
class SettingsService;
class SoundService;
class TextButton;
class TextView;

// A dialog of a title, a 4-digit PIN pad, an error line under it and
// Cancel: the dialog of choosing a new PIN and of checking the current one.
// A tap beside it or Escape counts as Cancel.
class PinDialog : public DialogBox {
    Q_OBJECT
public:
    PinDialog(const QString &title, SoundService *sound, QWidget *parent = nullptr);

    void setError(const QString &error);

    PinPad *pad() const { return m_pad; }
    TextView *errorView() const { return m_error; }
    TextButton *cancelButton() const { return m_cancel; }

    // Asks for a new PIN twice: the PIN, or none when cancelled.
    static QCoro::Task<std::optional<QString>> chooseNewPin(QWidget *context, SoundService &sound);
    // Asks for the current PIN until it is right (true) or the dialog is
    // cancelled (false). Each wrong entry counts in "failed"; from five in
    // a row on, entries wait longer and longer.
    static QCoro::Task<bool> checkPin(QWidget *context, SettingsService &settings, SecretChecks &secrets,
                                      SoundService &sound, Clock &clock = Clock::system());

private:
    PinPad *m_pad;
    TextView *m_error;
    TextButton *m_cancel;
};

} // namespace zelmo
