/*
 * Shows a single PIN field and unlocks the app when the settings service accepts what was entered.
 * Enter in the field leads to submit(), which empties the field, has the PIN verified and then
 * either calls the lock controller or shows an error. Both services are held by reference and must
 * outlive the screen.
 */
#include "screens/lock_screen.h"

#include "services/lock_controller.h"
#include "services/settings_service.h"
#include "widgets/icon_view.h"
#include "widgets/look.h"
#include "widgets/text_view.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace zelmo {

LockScreen::LockScreen(SettingsService &settings, LockController &lock, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_lock(lock)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addStretch();
    layout->addWidget(new IconView(QStringLiteral("lock"), 44, Ink::Accent), 0, Qt::AlignHCenter);
    auto *title = new TextView(QStringLiteral("Enter your PIN"), TextRole::TitleLarge);
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    m_pin = new QLineEdit;
    m_pin->setEchoMode(QLineEdit::Password);
    m_pin->setAlignment(Qt::AlignCenter);
    m_pin->setAccessibleName(QStringLiteral("PIN"));
    // Limits the field to at most 12 digits. The pattern also matches an empty text, so Enter in
    // an empty field still reaches submit(). The field owns the validator.
    m_pin->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,12}")), m_pin));
    m_pin->setFixedWidth(200);
    m_pin->setMinimumHeight(44);
    layout->addWidget(m_pin, 0, Qt::AlignHCenter);
    m_status = new TextView(QString(), TextRole::BodyMedium, Ink::Red);
    m_status->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_status);
    layout->addStretch();
    connect(m_pin, &QLineEdit::returnPressed, this, &LockScreen::submit);
    // The field the navigator's cover gives the focus to.
    setFocusProxy(m_pin);
}

void LockScreen::submit()
{
    // Copied before the field is cleared. Clearing comes ahead of the check, so the typed PIN
    // leaves the field whether it is right or wrong.
    const QString pin = m_pin->text();
    m_pin->clear();
    if (m_settings.verifyPin(pin)) {
        // Removes an earlier error, so it isn't still there if this same screen is shown again.
        m_status->setText(QString());
        m_lock.unlock();
        return;
    }
    m_status->setText(QStringLiteral("Wrong PIN"));
}

} // namespace zelmo
