#pragma once

#include "journal/journal_pdf.h"
#include "widgets/dialog_box.h"

#include <QTimer>

#include <qcoro/qcorotask.h>

#include <memory>

class QProgressBar;

namespace zelmo {

class Clock;
class JournalStore;
class SettingsFileChooser;
class SettingsService;
class TextButton;

// The dialog over the window while the PDF is being written: how many
// entries are done, and Cancel, which stops the writing (no file is left).
class JournalPdfProgress : public DialogBox {
    Q_OBJECT
public:
    JournalPdfProgress(std::shared_ptr<JournalPdf::Progress> progress, int entries, QWidget *parent = nullptr);

    // Reads how far the writing has got.
    void update();

    QProgressBar *bar() const { return m_bar; }
    TextButton *cancelButton() const { return m_cancel; }

private:
    std::shared_ptr<JournalPdf::Progress> m_progress;
    int m_entries;
    QProgressBar *m_bar;
    TextButton *m_cancel;
    QTimer m_tick;
};

// The whole journal as a PDF, from a control of the journal: the save
// dialog, the writing (off the UI thread, with its progress and Cancel),
// then the file opened in the system's PDF viewer, each step with its
// message in the window's message bar. Without a chooser, the system's
// file dialog.
QCoro::Task<> exportJournalPdf(QWidget *context, JournalStore &journal, SettingsService &settings, Clock &clock,
                               std::shared_ptr<SettingsFileChooser> chooser = {});

} // namespace zelmo
