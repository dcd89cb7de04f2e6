/*
 * Stacks a large title, subtitled with the greeting read once from settings at construction, above
 * one line of secondary text. The closing stretch takes up the spare height, so both stay at the
 * top.
 */
#include "screens/home_shell.h"

#include "app_services.h"
#include "services/settings_service.h"
#include "widgets/large_title.h"
#include "widgets/text_view.h"

#include <QVBoxLayout>

HomeShell::HomeShell(AppServices &services, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto *title = new LargeTitle(QStringLiteral("Today"));
    title->setSubtitle(services.settings->greeting());
    layout->addWidget(title);
    layout->addWidget(new TextView(QStringLiteral("Your tasks, habits, money, journal, notes and files will be here."),
                                   TextRole::BodyLarge, Ink::SecondaryLabel));
    layout->addStretch();
}
