/*
 * Lays out the numbered steps that remain after a download and runs the flow around them.
 * getComputerUpdate() opens the web page, waits on ask() for the answer, and then quits or simply
 * ends. Each wait may outlast the widgets and services involved, so they are checked again after
 * it.
 */
#include "screens/settings/update_dialog.h"

#include "core/app_links.h"
#include "services/computer_update.h"
#include "services/desktop_service.h"
#include "widgets/links_out.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QPointer>

namespace zelmo {

UpdateDialog::UpdateDialog(QWidget *parent)
    : DialogBox(QStringLiteral("Your browser has the rest"), parent),
      m_foot(new TextView(QStringLiteral("Everything you saved stays on your computer, right where you left it."),
                          TextRole::BodyMedium, Ink::SecondaryLabel, this)),
      m_notYet(addCancel(QStringLiteral("Not yet"))),
      m_quit(new TextButton(QStringLiteral("Quit Zelmo"), this))
{
    titleView()->setSize(Look::of(this).theme().metrics.dialogTitleSize);
    const QStringList steps{QStringLiteral("Wait for the download to finish."), QStringLiteral("Quit Zelmo."),
                            QStringLiteral("Open the file and install it like the first time.")};
    for (int i = 0; i < steps.size(); ++i) {
        // The number in a column of its own, so that a wrapped step lines
        // up under its first word.
        auto *number = new TextView(QStringLiteral("%1.").arg(i + 1), TextRole::BodyLarge, Ink::OnSurface, this);
        number->setMaxLines(1);
        // The same width for each number makes the step texts start at the same place.
        number->setFixedWidth(20);
        auto *step = new TextView(steps[i], TextRole::BodyLarge, Ink::OnSurface, this);
        step->setMaxLines(0);
        auto *line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(number, 0, Qt::AlignTop);
        line->addWidget(step, 1);
        addLayout(line);
        m_numbers.append(number);
        m_steps.append(step);
    }
    m_foot->setMaxLines(0);
    add(m_foot);
    addButton(m_quit);
    connect(m_quit, &TextButton::clicked, this, [this] { Navigator::close(this, true); });
}

QCoro::Task<bool> UpdateDialog::ask(QWidget *context)
{
    DialogOverlay::Options options;
    options.maxWidth = maxWidth;
    const QVariant answer = co_await Navigator::dialogFrom(context, new UpdateDialog, options);
    // An answer that holds no value converts to false, so closing without a result never counts as
    // a wish to quit.
    co_return answer.toBool();
}

QCoro::Task<> getComputerUpdate(QWidget *context, ComputerUpdate *checker, DesktopService *desktop)
{
    // Guarded from the start, because the context or the service may be deleted while the browser
    // is opened or the dialog is up.
    QPointer<QWidget> shown(context);
    QPointer<DesktopService> quitter(desktop);
    // Read before the first suspension; the plain checker pointer is not used after it.
    const QString page = checker ? checker->downloadPage() : AppLinks::sitePage(QStringLiteral("/download"));
    co_await LinksOut::openWebPage(context, page);
    // If the context was closed or hidden meanwhile, the dialog is skipped and nothing is quit.
    if (!shown || !shown->isVisible())
        co_return;
    const bool quit = co_await UpdateDialog::ask(shown);
    if (quit && quitter)
        co_await quitter->quit();
}

} // namespace zelmo
