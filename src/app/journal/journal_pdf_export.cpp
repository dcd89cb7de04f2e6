/*
 * Drives the export from the click to the opened file, as one coroutine on the UI thread with the
 * writing handed to another. An empty journal ends it early; otherwise it asks for a path, gathers
 * the input, shows the progress dialog and awaits the writer. Dialog and writer share one Progress
 * object: the writer raises its counters, the dialog polls them on a timer, and the dialog's end
 * may set the cancelled flag. The dialog is closed before the outcome is reported in the message
 * bar.
 */
#include "journal/journal_pdf_export.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/desktop_url_opener.h"
#include "core/detach.h"
#include "core/diag.h"
#include "core/error_text.h"
#include "core/off_thread.h"
#include "core/url_opener.h"
#include "data/journal_store.h"
#include "journal/journal_pdf_fonts.h"
#include "screens/files/desktop_programs.h"
#include "screens/settings/settings_file_chooser.h"
#include "widgets/links_out.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"

#include <QFileInfo>
#include <QPointer>
#include <QProgressBar>
#include <QUrl>

namespace zelmo {

namespace {

const QString logTag = QStringLiteral("journal/journal_pdf_export");

enum class Bar { queue, replace };

// Does nothing when the widget is null or has no message host, so callers may pass a QPointer
// whose widget is gone.
void snack(const QWidget *near, const QString &text, int durationMs, Bar how = Bar::queue)
{
    if (MessageHost *host = near ? MessageHost::of(near) : nullptr) {
        BarMessage message;
        message.text = text;
        message.durationMs = durationMs;
        // The outcome takes the place of "Making your PDF…".
        if (how == Bar::replace)
            host->replace(std::move(message));
        else
            host->show(std::move(message));
    }
}

// Shows the progress until the writing ends; a dialog closed any other way
// (Cancel, Escape, a tap beside it) stops the writing.
QCoro::Task<> showProgress(QPointer<QWidget> near, JournalPdfProgress *dialog,
                           std::shared_ptr<JournalPdf::Progress> progress)
{
    DialogOverlay::Options options;
    options.maxWidth = 360;
    // The export closes the dialog with true once the writing ends, which gives a valid result.
    // Any close without a value counts as a request to stop, so a new way of closing this dialog
    // must pass a value if the writing is to go on.
    const QVariant result = co_await Navigator::dialogFrom(near, dialog, options);
    if (!result.isValid())
        progress->cancelled.store(true);
}

// True when a program took the file (or the lock covers the window, where
// nothing of the journal opens).
bool openInViewer(const QWidget *near, const QString &path)
{
    Navigator *navigator = Navigator::of(near);
    // Returning true here keeps the caller from reporting that no program opens the file, since
    // none was tried.
    if (!navigator || navigator->isCovered(near))
        return true;
    // The PDF is already saved at this point, so trouble with the viewer is logged and answered
    // with false and never becomes a failed export.
    try {
        UrlOpener &opener = LinksOut::opener(near);
        // The desktop's launcher says nothing when it has no program for
        // the type: ask first.
        const bool noProgram = dynamic_cast<DesktopUrlOpener *>(&opener) && !DesktopPrograms::opensFile(path);
        if (!noProgram && opener.open(QUrl::fromLocalFile(path)))
            return true;
        Diag::quiet(logTag + QStringLiteral(":open"), AppError(QStringLiteral("No program opened %1").arg(path)));
    } catch (const std::exception &e) {
        Diag::quiet(logTag + QStringLiteral(":open"), e);
    }
    return false;
}

} // namespace

// The entry count is raised to at least 1, so the bar's range is never 0 to 0, which Qt shows as a
// busy indicator. The range is twice the count because each entry is passed two times, once for
// counting and once for writing.
JournalPdfProgress::JournalPdfProgress(std::shared_ptr<JournalPdf::Progress> progress, int entries, QWidget *parent)
    : DialogBox(QStringLiteral("Making your PDF…"), parent),
      m_progress(std::move(progress)),
      m_entries(std::max(1, entries)),
      m_bar(new QProgressBar(this)),
      m_cancel(addCancel())
{
    m_bar->setRange(0, 2 * m_entries);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(6);
    m_bar->setAccessibleName(QStringLiteral("Entries written"));
    add(m_bar);
    setFirstField(m_cancel);
    m_tick.setInterval(100);
    connect(&m_tick, &QTimer::timeout, this, &JournalPdfProgress::update);
    m_tick.start();
    update();
}

void JournalPdfProgress::update()
{
    // The pages are counted first (quick), then written.
    const int counted = m_progress->entries.load();
    const int written = m_progress->written.load();
    // With 12 entries the bar runs to 24: all counted and 3 written gives 15, and the text then
    // says "Entry 4 of 12". The caps hold the text at "Entry 12 of 12" when the last one is done.
    m_bar->setValue(std::min(counted, m_entries) + std::min(written, m_entries));
    setText(counted < m_entries
                ? QStringLiteral("Laying out the pages…")
                : QStringLiteral("Entry %1 of %2").arg(std::min(written + 1, m_entries)).arg(m_entries));
}

QCoro::Task<> exportJournalPdf(QWidget *context, JournalStore &journal, SettingsService &settings, Clock &clock,
                               std::shared_ptr<SettingsFileChooser> chooser)
{
    // The widget may be destroyed while the coroutine is suspended, so after each await this
    // pointer is used in place of the context.
    QPointer<QWidget> near(context);
    if (journal.entries().isEmpty()) {
        snack(context, QStringLiteral("Your journal is empty. Write an entry first."), 4000);
        co_return;
    }
    if (!chooser)
        chooser = std::make_shared<SystemFileChooser>();
    // Taken once, before the save dialog, so the file name and the document get the same time even
    // if the dialog stays open past midnight.
    const QDateTime now = clock.now();
    const QString name = QStringLiteral("Zelmo-Journal-%1.pdf").arg(now.date().toString(QStringLiteral("yyyyMMdd")));
    // The document is written straight into the chosen file, so the place is
    // asked first.
    const QString path = co_await chooser->saveFile(context, QStringLiteral("Save your journal"), name,
                                                    QStringLiteral("pdf"));
    if (!near || path.isEmpty())
        co_return;
    snack(near, QStringLiteral("Making your PDF…"), 3000);
    // The journal and settings are read here, before the work leaves the UI thread; the writer
    // sees only this copy.
    const JournalPdf::Input input = JournalPdf::inputOf(journal, settings, now);
    auto progress = std::make_shared<JournalPdf::Progress>();
    QPointer<JournalPdfProgress> dialog;
    if (Navigator::of(near)) {
        dialog = new JournalPdfProgress(progress, int(input.entries.size()));
        detach(showProgress(near, dialog, progress), logTag + QStringLiteral(":progress"));
    }
    std::exception_ptr failure;
    bool written = false;
    try {
        // The fonts join the application's on this thread.
        JournalPdfFonts::family();
        // Captured by value: the work holds its own input and path and a share of the progress,
        // whatever becomes of the dialog.
        auto work = [input, path, progress] { return JournalPdf::write(path, input, progress.get()); };
        written = co_await offThread(std::move(work));
    } catch (...) {
        failure = std::current_exception();
    }
    // The pointer is null if the dialog has already been destroyed, for instance after Cancel.
    // Success, failure and cancelling all pass through here, because an exception is only stored
    // above.
    if (dialog)
        Navigator::close(dialog, true);
    if (failure) {
        Diag::quiet(logTag + QStringLiteral(":write"), failure);
        snack(near, QStringLiteral("Could not make the PDF: ") + errorText(failure), BarMessage::standardMs,
              Bar::replace);
        co_return;
    }
    // A cancelled export ends without a message. If the widget is gone, the finished file stays
    // where it was saved.
    if (!written || !near)
        co_return;
    const bool opened = openInViewer(near, path);
    // The outcome replaces the "Making your PDF…" message, and the one about a missing program
    // queues behind it.
    snack(near, QStringLiteral("Journal saved as PDF"), 4000, Bar::replace);
    if (!opened)
        snack(near, QStringLiteral("No program on this computer opens %1").arg(QFileInfo(path).fileName()),
              BarMessage::standardMs);
}

} // namespace zelmo
