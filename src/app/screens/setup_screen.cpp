/*
 * Asks a new user for a name and completes set-up with it. Each edit of the field runs refresh(),
 * which enables Continue through ready(); the button and the Return key both start finish(). That
 * coroutine saves the profile, sets the first-run marks, opens the lock and marks set-up done, in
 * that order. The phone button instead pushes the pairing page on the navigator around this
 * screen.
 */
#include "screens/setup_screen.h"

#include "core/detach.h"
#include "services/lock_controller.h"
#include "services/settings_service.h"
#include "sync/pair_from_phone_screen.h"
#include "widgets/filled_button.h"
#include "widgets/floating_icon.h"
#include "widgets/icon_view.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include "widgets/page_scroll.h"

#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

SetupScreen::SetupScreen(SettingsService &settings, LockController &lock, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_lock(lock)
{
    auto *column = new QWidget;
    column->setMaximumWidth(420);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *icon = new FloatingIcon(84);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(14);
    auto *welcome = new TextView(QStringLiteral("Welcome to ") + settings.appName(), TextRole::HeadlineMedium);
    welcome->setAlignment(Qt::AlignHCenter);
    layout->addWidget(welcome);
    layout->addSpacing(6);
    auto *ask = new TextView(QStringLiteral("What should we call you?"), TextRole::TitleMedium, Ink::SecondaryLabel);
    ask->setAlignment(Qt::AlignHCenter);
    layout->addWidget(ask);
    layout->addSpacing(24);

    // Only the suggestion is cut to its first word; finish() saves all that the user leaves in the
    // field, trimmed.
    m_name = new QLineEdit(firstWord(settings.acctName()));
    m_name->setPlaceholderText(QStringLiteral("Your first name"));
    m_name->setAccessibleName(QStringLiteral("Your first name"));
    m_name->setMinimumHeight(44);
    layout->addWidget(m_name);
    layout->addSpacing(20);

    m_continue = new FilledButton(QStringLiteral("Continue"));
    layout->addWidget(m_continue);
    layout->addSpacing(8);

    auto *phoneRow = new QWidget;
    auto *phoneLayout = new QHBoxLayout(phoneRow);
    phoneLayout->setContentsMargins(0, 0, 0, 0);
    phoneLayout->setSpacing(6);
    phoneLayout->addStretch();
    phoneLayout->addWidget(new IconView(QStringLiteral("phone"), 18, Ink::Accent));
    m_phone = new TextButton(QStringLiteral("Set up from my phone"));
    phoneLayout->addWidget(m_phone);
    phoneLayout->addStretch();
    layout->addWidget(phoneRow);

    auto *page = new QWidget;
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(24, 24, 24, 24);
    centre->addStretch();
    centre->addWidget(column, 1, Qt::AlignVCenter);
    centre->addStretch();

    QScrollArea *scroll = pageScrollArea();
    scroll->setWidget(page);
    // QScrollArea::setWidget() turns the automatic background on, so this has to come after it.
    page->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    connect(m_name, &QLineEdit::textChanged, this, &SetupScreen::refresh);
    // Return also arrives while Continue is disabled; the ready() test in finish() stops it then.
    connect(m_name, &QLineEdit::returnPressed, this, [this] { detach(finish(), QStringLiteral("screens/setup_screen")); });
    connect(m_continue, &QAbstractButton::clicked, this, [this] { detach(finish(), QStringLiteral("screens/setup_screen")); });
    connect(m_phone, &QAbstractButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new PairFromPhoneScreen);
    });
    refresh();
    // The focus waits for the next turn of the event loop, and a name that is already filled in
    // leaves it alone.
    if (m_name->text().isEmpty())
        QTimer::singleShot(0, m_name, qOverload<>(&QWidget::setFocus));
}

QString SetupScreen::firstWord(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Trimmed first, because leading blanks would make the first piece of the split empty: "  Mary
    // Ann " gives "Mary".
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QString() : trimmed.split(blanks).first();
}

bool SetupScreen::ready() const
{
    return !m_name->text().trimmed().isEmpty() && !m_busy;
}

void SetupScreen::refresh()
{
    m_continue->setEnabled(ready());
}

QCoro::Task<> SetupScreen::finish()
{
    if (!ready())
        co_return;
    // Set before the first wait, so a second click or Return finds ready() false. Nothing here
    // clears it again.
    m_busy = true;
    refresh();
    const QString name = m_name->text().trimmed();
    // The name and both services are held in locals, so nothing after the first co_await reads a
    // member of the screen.
    SettingsService &settings = m_settings;
    LockController &lock = m_lock;
    co_await settings.saveProfile(name, name);
    co_await settings.markTourPending();
    co_await settings.markWhatsNewNav2();
    // The lock starts closed while set-up is not done; without this the
    // lock screen would come next.
    lock.unlock();
    // Comes last, so set-up is not marked done unless the steps before it have finished.
    co_await settings.completeSetup();
}
