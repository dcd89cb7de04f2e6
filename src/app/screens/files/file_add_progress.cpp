/*
 * Shows how far an adding of files has come and takes the wish to stop it. The one who copies
 * calls start once and then step as the work goes on; this widget copies nothing itself. Cancel
 * only sets a flag and emits a signal, so the copying code has to look at isCancelled or listen
 * for cancelRequested.
 */
#include "screens/files/file_add_progress.h"

#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// The bar counts in thousandths: byte counts pass int's range.
constexpr int kSteps = 1000;

} // namespace

FileAddProgress::FileAddProgress(QWidget *parent)
    : QWidget(parent),
      m_text(new TextView({}, TextRole::BodyMedium, Ink::SecondaryLabel, this)),
      m_bar(new QProgressBar(this)),
      m_cancel(new TextButton(QStringLiteral("Cancel"), this))
{
    setAccessibleName(QStringLiteral("Adding files"));
    m_bar->setRange(0, kSteps);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(6);
    m_bar->setAccessibleName(QStringLiteral("Copied"));
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_text, 1);
    top->addWidget(m_cancel);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addLayout(top);
    column->addWidget(m_bar);
    connect(m_cancel, &TextButton::clicked, this, [this] {
        // Set before the signal goes out, so a slot that asks isCancelled already gets true.
        m_cancelled = true;
        m_cancel->setEnabled(false);
        m_text->setText(QStringLiteral("Stopping after this file…"));
        Q_EMIT cancelRequested();
    });
}

void FileAddProgress::start(int files, qint64 bytes)
{
    m_files = files;
    m_bytes = bytes;
    // Cleared before step(0, 0), which would otherwise leave the "Stopping" text of an earlier run
    // in place.
    m_cancelled = false;
    m_cancel->setEnabled(true);
    step(0, 0);
}

void FileAddProgress::step(int file, qint64 bytesDone)
{
    // After Cancel the "Stopping" text stays while the bar still moves. The number is capped, so a
    // closing step(3, …) of 3 files reads "3 of 3" and not "4 of 3".
    if (!m_cancelled)
        m_text->setText(QStringLiteral("Adding %1 of %2…").arg(std::min(file + 1, m_files)).arg(m_files));
    // By bytes where there are some: 2 MB of 8 MB is 0.25, so the bar stands at 250. When the
    // files are all empty the count of files stands in, and the floor of 1 avoids dividing by
    // zero.
    const double share = m_bytes > 0 ? double(bytesDone) / double(m_bytes) : double(file) / std::max(1, m_files);
    m_bar->setValue(int(share * kSteps));
}

} // namespace zelmo
