#include "screens/settings/update_dialog.h"

#include "core/app_links.h"
#include "services/computer_update.h"
#include "services/desktop_service.h"
#include "widgets/links_out.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zelmo {

UpdateDialog::UpdateDialog(QWidget *parent)
    : QWidget(parent),
      m_title(new TextView(QStringLiteral("Your browser has the rest"), TextRole::TitleSmall, Ink::OnSurface, this)),
      m_foot(new TextView(QStringLiteral("Everything you saved stays on your computer, right where you left it."),
                          TextRole::BodyMedium, Ink::SecondaryLabel, this)),
      m_notYet(new TextButton(QStringLiteral("Not yet"), this)),
      m_quit(new TextButton(QStringLiteral("Quit Zelmo"), this))
{
    setAccessibleName(m_title->text());
    m_title->setMaxLines(0);
    m_title->setSize(18);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 16, 12);
    column->setSpacing(8);
    column->addWidget(m_title);
    const QStringList steps{QStringLiteral("Wait for the download to finish."), QStringLiteral("Quit Zelmo."),
                            QStringLiteral("Open the file and install it like the first time.")};
    for (int i = 0; i < steps.size(); ++i) {
        // The number in a column of its own, so that a wrapped step lines
        // up under its first word.
        auto *number = new TextView(QStringLiteral("%1.").arg(i + 1), TextRole::BodyLarge, Ink::OnSurface, this);
        number->setMaxLines(1);
        number->setFixedWidth(20);
        auto *step = new TextView(steps[i], TextRole::BodyLarge, Ink::OnSurface, this);
        step->setMaxLines(0);
        auto *line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(number, 0, Qt::AlignTop);
        line->addWidget(step, 1);
        column->addLayout(line);
        m_numbers.append(number);
        m_steps.append(step);
    }
    m_foot->setMaxLines(0);
    column->addSpacing(4);
    column->addWidget(m_foot);
    m_notYet->setFocusPolicy(Qt::StrongFocus);
    m_quit->setFocusPolicy(Qt::StrongFocus);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 12, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_notYet);
    buttons->addWidget(m_quit);
    column->addLayout(buttons);
    connect(m_notYet, &TextButton::clicked, this, [this] { Navigator::close(this, false); });
    connect(m_quit, &TextButton::clicked, this, [this] { Navigator::close(this, true); });
}

QCoro::Task<bool> UpdateDialog::ask(QWidget *context)
{
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        co_return false;
    DialogOverlay::Options options;
    options.maxWidth = maxWidth;
    const QVariant answer = co_await navigator->showDialog(new UpdateDialog, options);
    co_return answer.toBool();
}

QCoro::Task<> getComputerUpdate(QWidget *context, ComputerUpdate *checker, DesktopService *desktop)
{
    QPointer<QWidget> shown(context);
    QPointer<DesktopService> quitter(desktop);
    const QString page = checker ? checker->downloadPage() : AppLinks::sitePage(QStringLiteral("/download"));
    co_await LinksOut::openWebPage(context, page);
    if (!shown || !shown->isVisible())
        co_return;
    const bool quit = co_await UpdateDialog::ask(shown);
    if (quit && quitter)
        co_await quitter->quit();
}

} // namespace zelmo
