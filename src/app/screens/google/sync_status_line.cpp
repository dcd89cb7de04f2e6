/*
 * Turns the state of the cloud sync and its account into a one-line status and a problem banner.
 * Both widgets take their words from CloudStatus and reread them on the change signals of the sync
 * and the account. The status line also rereads on a timer, as its text is worked out from the
 * current time. The banner can start a new sign-in and, if that succeeds, a sync pass.
 */
#include "screens/google/sync_status_line.h"

#include "core/detach.h"
#include "google/cloud_status.h"
#include "google/cloud_sync.h"
#include "google/google_account.h"
#include "widgets/day_spinner.h"
#include "widgets/icon_view.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// Ten seconds between rereads while the line is visible.
constexpr int kRereadMs = 10000;

QString iconName(CloudStatus::Line::Icon icon)
{
    switch (icon) {
    case CloudStatus::Line::Icon::syncing:
        return QStringLiteral("arrow.clockwise");
    case CloudStatus::Line::Icon::fresh:
        return QStringLiteral("checkmark.circle.fill");
    case CloudStatus::Line::Icon::cloud:
        break;
    }
    // Reached for cloud, and for any icon added later without a case of its own.
    return QStringLiteral("cloud.up");
}

// A missing message means success and leads straight to a sync pass; otherwise the message goes to
// the MessageHost, if there is one. If the banner is destroyed during the wait, nothing more
// happens, not even the sync. sync is a plain pointer, so it has to outlive the wait.
QCoro::Task<> signInAgain(QPointer<SyncProblemBanner> banner, CloudSync *sync, std::function<void(bool)> busy)
{
    const std::optional<QString> message = co_await sync->account().signIn();
    if (!banner)
        co_return;
    busy(false);
    if (!message) {
        detach(sync->syncNow());
        co_return;
    }
    if (MessageHost *host = MessageHost::of(banner)) {
        BarMessage bar;
        bar.text = *message;
        host->show(std::move(bar));
    }
}

} // namespace

SyncStatusLine::SyncStatusLine(CloudSync &sync, QWidget *parent)
    : QWidget(parent),
      m_sync(sync),
      m_icon(new IconView(QStringLiteral("cloud.up"), 14)),
      m_text(new TextView(QString(), TextRole::BodySmall, Ink::SecondaryLabel))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    m_text->setMaxLines(2);
    m_timer.setInterval(kRereadMs);
    connect(&m_timer, &QTimer::timeout, this, &SyncStatusLine::refresh);
    connect(&sync, &CloudSync::changed, this, &SyncStatusLine::refresh);
    connect(&sync.account(), &GoogleAccount::changed, this, &SyncStatusLine::refresh);
    refresh();
}

QString SyncStatusLine::text() const
{
    return m_text->text();
}

// The timer runs only between show and hide events, so a hidden line does no periodic work.
// start() on a running timer restarts it, so repeated shows do not add up.
void SyncStatusLine::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void SyncStatusLine::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void SyncStatusLine::refresh()
{
    const CloudStatus::Line line = CloudStatus::statusLine(m_sync.account(), m_sync, QDateTime::currentDateTime());
    // This can hide the widget itself, which stops the timer through hideEvent(). From then on
    // only the change signals call refresh(), and one of them brings the line back.
    setVisible(line.shown);
    m_text->setText(line.text);
    setAccessibleName(line.text);
    m_icon->setName(iconName(line.icon));
    // Both branches set the colours, since the same icon and text are reused and would otherwise
    // stay green after the fresh state ends.
    if (line.fresh) {
        const QColor green = Look::of(this).ios().green;
        m_icon->setColor(green);
        m_text->setColor(green);
    } else {
        m_icon->setInk(Ink::SecondaryLabel);
        m_text->setInk(Ink::SecondaryLabel);
    }
}

SyncProblemBanner::SyncProblemBanner(CloudSync &sync, QWidget *parent)
    : QWidget(parent),
      m_sync(sync),
      m_text(new TextView(QString(), TextRole::BodySmall)),
      m_signIn(new TextButton(QStringLiteral("Sign in again"))),
      m_spinner(new DaySpinner(20))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 10, 12);
    row->setSpacing(10);
    row->addWidget(new IconView(QStringLiteral("exclamationmark.triangle"), 20, Ink::Red), 0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    auto *title = new TextView(QStringLiteral("Not syncing"), TextRole::BodyMedium);
    title->setWeight(QFont::Bold);
    words->addWidget(title);
    words->addWidget(m_text);
    row->addLayout(words, 1);
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    row->addWidget(m_signIn, 0, Qt::AlignVCenter);
    m_spinner->hide();
    setAccessibleName(QStringLiteral("Not syncing"));
    connect(m_signIn, &QAbstractButton::clicked, this, &SyncProblemBanner::signIn);
    connect(&sync.account(), &GoogleAccount::changed, this, &SyncProblemBanner::refresh);
    connect(&sync, &CloudSync::changed, this, &SyncProblemBanner::refresh);
    refresh();
}

QString SyncProblemBanner::text() const
{
    return m_text->text();
}

// The banner is visible only while CloudStatus has a text for it. Spinner and button trade places
// on m_busy, so exactly one of them is set to show.
void SyncProblemBanner::refresh()
{
    const std::optional<QString> text = CloudStatus::bannerText(m_sync.account());
    setVisible(text.has_value());
    m_text->setText(text.value_or(QString()));
    setAccessibleDescription(text.value_or(QString()));
    m_spinner->setVisible(m_busy);
    m_signIn->setVisible(!m_busy);
}

// m_busy blocks a second attempt until signInAgain() reports back. A banner that is merely hidden
// meanwhile still exists, so the attempt carries on and its result is handled.
void SyncProblemBanner::signIn()
{
    if (m_busy)
        return;
    m_busy = true;
    refresh();
    QPointer<SyncProblemBanner> self(this);
    auto busy = [self](bool on) {
        if (!self)
            return;
        self->m_busy = on;
        self->refresh();
    };
    detach(signInAgain(self, &m_sync, busy));
}

// Paints only the rounded background, with the child widgets drawn on top. The colour is read from
// the theme at each paint, so no copy of it can go stale.
void SyncProblemBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Look::of(this).theme().scheme.errorContainer);
    painter.drawRoundedRect(QRectF(rect()), 16, 16);
}

} // namespace zelmo
