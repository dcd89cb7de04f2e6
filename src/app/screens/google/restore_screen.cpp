/*
 * Stacks a wait page and a failure page and picks between them in one place, refresh(). The
 * constructor ties refresh() to the change signals of the cloud sync and of its account, so the
 * buttons and the first show only start work and leave the outcome to arrive through those
 * signals. The wait page's words come from two static functions, firstName() and waitFor(), which
 * read nothing from the screen itself.
 */
#include "screens/google/restore_screen.h"

#include "core/detach.h"
#include "google/cloud_sync.h"
#include "google/google_account.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "widgets/day_wait.h"
#include "widgets/filled_button.h"
#include "widgets/icon_view.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QRegularExpression>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace zelmo {

namespace {

constexpr int kContentWidth = 380;

} // namespace

RestoreScreen::RestoreScreen(CloudSync &cloud, SettingsService &settings, QWidget *parent)
    : QWidget(parent), m_cloud(cloud), m_settings(settings), m_wait(new DayWait(QString(), QString()))
{
    setAccessibleName(QStringLiteral("Restore"));
    auto *stack = new QStackedLayout(this);
    stack->addWidget(m_wait);
    // buildFailure() also sets m_message, m_email and m_tryAgain, which refresh() uses unchecked,
    // so it has to run before the refresh() at the end.
    m_failure = buildFailure();
    stack->addWidget(m_failure);
    connect(m_wait, &DayWait::finished, this, [this] { m_cloud.welcomed(); });
    connect(&cloud, &CloudSync::changed, this, &RestoreScreen::refresh);
    connect(&cloud.account(), &GoogleAccount::changed, this, &RestoreScreen::refresh);
    refresh();
}

QWidget *RestoreScreen::buildFailure()
{
    auto *page = new QWidget;
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(28, 28, 28, 28);
    outer->addStretch();
    auto *content = new QWidget;
    content->setMaximumWidth(kContentWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *icon = new IconView(QStringLiteral("icloud.and.arrow.down"), 56);
    icon->setColor(QColor(0xFF8E8E93));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *heading = new TextView(QStringLiteral("Could not reach your data"), TextRole::TitleLarge);
    heading->setAlignment(Qt::AlignHCenter);
    heading->setAccessibleName(heading->text());
    column->addWidget(heading);
    m_message = new TextView(QString(), TextRole::BodyMedium, Ink::SecondaryLabel);
    m_message->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_message);
    m_tryAgain = new FilledButton(QStringLiteral("Try again"));
    column->addWidget(m_tryAgain);
    m_other = new TextButton(QStringLiteral("Use a different account"));
    column->addWidget(m_other, 0, Qt::AlignHCenter);
    m_email = new TextView(QString(), TextRole::BodySmall, Ink::SecondaryLabel);
    m_email->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_email);
    outer->addWidget(content, 0, Qt::AlignHCenter);
    outer->addStretch();
    connect(m_tryAgain, &QAbstractButton::clicked, this, [this] { detach(m_cloud.syncNow()); });
    connect(m_other, &QAbstractButton::clicked, this, [this] { detach(m_cloud.account().forgetAccount()); });
    return page;
}

// The unchecked cast, here and in refresh(), holds because the constructor installs a
// QStackedLayout as this widget's layout.
bool RestoreScreen::showsFailure() const
{
    return static_cast<QStackedLayout *>(layout())->currentWidget() == m_failure;
}

void RestoreScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_started is not cleared anywhere in this class, so hiding and showing the same object again
    // starts no second pass; after the first one the class starts another only from the "Try
    // again" button.
    if (m_started)
        return;
    m_started = true;
    // After the first frame, once per time the screen is shown.
    QTimer::singleShot(0, this, [this] { detach(m_cloud.syncNow()); });
}

// A blank name counts as missing: "  " with the account name "Sam Lee" gives "Sam". If both are
// blank the split list is empty, and value(0) then returns an empty string where an index would be
// out of range.
QString RestoreScreen::firstName(const QString &name, const QString &accountName)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QString trimmed = name.trimmed().isEmpty() ? accountName.trimmed() : name.trimmed();
    return trimmed.split(space, Qt::SkipEmptyParts).value(0);
}

// passDone is tested first, so the greeting waits for the end of the pass even when another device
// was already found. With both flags true and the name "Sam" the title is "Welcome back, Sam";
// with an empty name the comma goes too.
RestoreScreen::Wait RestoreScreen::waitFor(bool passDone, bool foundOtherDevice, const QString &firstName,
                                           const QString &email)
{
    if (!passDone)
        return {foundOtherDevice ? QStringLiteral("Bringing your day back") : QStringLiteral("Looking for your data"),
                email, false};
    if (foundOtherDevice)
        return {QStringLiteral("Welcome back") + (firstName.isEmpty() ? QString() : QStringLiteral(", ") + firstName),
                QStringLiteral("Everything is here"), true};
    return {QStringLiteral("You are all set"), email, true};
}

void RestoreScreen::refresh()
{
    const std::optional<GoogleUser> user = m_cloud.account().user();
    const QString email = user ? user->email : QString();
    auto *stack = static_cast<QStackedLayout *>(layout());
    // A message alone does not mean failure: it is ignored while a pass runs or a welcome is
    // pending. That is how a retry leaves the failure page, at the first refresh that finds
    // running() true.
    if (!m_cloud.running() && !m_cloud.welcomePending() && m_cloud.lastMessage()) {
        m_message->setText(*m_cloud.lastMessage());
        m_email->setText(email);
        stack->setCurrentWidget(m_failure);
        m_tryAgain->setFocus();
        return;
    }
    // firstDone() is not enough by itself: while a pass is running the page keeps its waiting
    // text.
    const bool passDone = m_cloud.firstDone() && !m_cloud.running();
    const Wait wait = waitFor(passDone, m_cloud.foundOtherDevice(),
                              firstName(m_settings.get(SettingKeys::name), m_settings.get(SettingKeys::acctName)),
                              email);
    m_wait->setTitle(wait.title);
    m_wait->setSubtitle(wait.subtitle);
    if (wait.done)
        m_wait->setDone(true);
    stack->setCurrentWidget(m_wait);
}

} // namespace zelmo
