/*
 * Builds the whole placeholder in the constructor as one centred column, with equal stretches
 * above and below that keep it in the middle of whatever height it gets.
 */
#include "widgets/empty_state.h"

#include "widgets/filled_button.h"
#include "widgets/icon_view.h"
#include "widgets/text_view.h"

#include <QVBoxLayout>

namespace zelmo {

EmptyState::EmptyState(const QString &icon, const QString &title, const QString &message, const QString &buttonLabel,
                       QWidget *parent)
    : QWidget(parent),
      m_icon(new IconView(icon, 44, Ink::TertiaryLabel, this)),
      m_title(new TextView(title, TextRole::TitleMedium, Ink::OnSurface, this)),
      m_message(new TextView(message, TextRole::BodyMedium, Ink::SecondaryLabel, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(36, 40, 36, 40);
    // With no spacing of its own the layout leaves just the gaps added by hand below.
    layout->setSpacing(0);
    layout->addStretch(1);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addSpacing(14);
    m_title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_title);
    layout->addSpacing(6);
    m_message->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_message);
    // Without a label m_button stays null, so button() can return null and buttonClicked() has
    // nothing to set it off.
    if (!buttonLabel.isEmpty()) {
        m_button = new FilledButton(buttonLabel, this);
        layout->addSpacing(18);
        layout->addWidget(m_button, 0, Qt::AlignHCenter);
        connect(m_button, &QAbstractButton::clicked, this, &EmptyState::buttonClicked);
    }
    layout->addStretch(1);
}

} // namespace zelmo
