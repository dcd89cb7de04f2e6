#include "screens/google/sign_in_screen.h"

#include "core/detach.h"
#include "services/settings_service.h"
#include "widgets/floating_icon.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QVBoxLayout>

namespace zelmo {

SignInScreen::SignInScreen(GoogleAccount &account, SettingsService &settings, QWidget *parent)
    : QWidget(parent), m_account(account), m_settings(settings)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(new FloatingIcon(84), 0, Qt::AlignHCenter);
    layout->addSpacing(14);
    auto *title = new TextView(QStringLiteral("Welcome to ") + settings.get(SettingKeys::appName),
                               TextRole::HeadlineMedium);
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    layout->addSpacing(6);
    auto *text = new TextView(QStringLiteral("Signing in with Google is not available yet."), TextRole::TitleMedium,
                              Ink::SecondaryLabel);
    text->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text);
    layout->addSpacing(24);
    m_skip = new TextButton(QStringLiteral("Continue without an account"));
    layout->addWidget(m_skip, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(m_skip, &QAbstractButton::clicked, this, [this] { detach(m_settings.skipSignIn()); });
}

} // namespace zelmo
