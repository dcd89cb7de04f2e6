#pragma once

#include "widgets/dialog_box.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

class PinPad;
class SoundService;
class TextButton;

// A dialog of a title over a PIN pad of 4 or 6 digits and Cancel: a full
// entry closes it with the digits; Cancel, Escape and a tap beside it close
// it without. It judges nothing.
class JournalPinDialog : public DialogBox {
    Q_OBJECT
public:
    JournalPinDialog(const QString &title, int length, SoundService *sound, QWidget *parent = nullptr);

    PinPad *pad() const { return m_pad; }
    TextButton *cancelButton() const { return m_cancel; }

    // The digits typed, none when cancelled or outside any window.
    static QCoro::Task<std::optional<QString>> ask(QWidget *context, int length, QString title, SoundService *sound);
    // A new PIN of that length typed twice alike ("Choose a 6-digit PIN",
    // then "Type it again to confirm"; two that differ say so and start
    // again); none when either is cancelled or the context went.
    static QCoro::Task<std::optional<QString>> createPin(QWidget *context, int length, SoundService *sound);

private:
    PinPad *m_pad;
    TextButton *m_cancel;
};

} // namespace zelmo
