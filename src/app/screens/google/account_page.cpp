/*
 * Builds the account rows for settings, the account page behind them and the question asked before
 * leaving. Leaving runs as one chain of coroutines: the page starts askThenLeave(), a true answer
 * leads to runLeaving(), and that covers the window with a wait page, signs out through CloudSync
 * and unwinds the navigator. The widgets keep plain references to the one CloudSync, which must
 * outlive them. Widgets can vanish at each suspension, so the coroutines hold them in QPointers
 * and check these after resuming. What the page shows follows the changed signals of the sync and
 * the account.
 */
#include "screens/google/account_page.h"

#include "core/completion.h"
#include "core/detach.h"
#include "google/cloud_status.h"
#include "google/cloud_sync.h"
#include "google/google_account.h"
#include "screens/google/account_face.h"
#include "widgets/day_spinner.h"
#include "widgets/day_wait.h"
#include "widgets/filled_button.h"
#include "widgets/grouped_list.h"
#include "widgets/icon_view.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QAccessible>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace zelmo {

namespace {

constexpr int kPageWidth = 560;
constexpr int kLeaveDelayMs = 280;
constexpr int kFailureBarMs = 8000;

void tell(const QWidget *near, const QString &text, int ms = BarMessage::standardMs)
{
    // Without a message host near the widget the text is dropped.
    if (MessageHost *host = MessageHost::of(near)) {
        BarMessage bar;
        bar.text = text;
        bar.durationMs = ms;
        host->show(std::move(bar));
    }
}

QCoro::Task<> signInThen(QPointer<QWidget> near, CloudSync *sync, bool showFailure)
{
    // A returned message means the sign-in failed, no message that it succeeded. The sync that
    // follows is started without waiting for it, and not at all if the widget has gone meanwhile.
    const std::optional<QString> message = co_await sync->account().signIn();
    if (!near)
        co_return;
    if (!message)
        detach(sync->syncNow());
    else if (showFailure)
        tell(near, *message);
}

// The full-window wait while the device is wiped; on a failure it goes and
// the message stays for 8 seconds.
QCoro::Task<> runLeaving(QPointer<QWidget> near, CloudSync *sync, bool deleteCloud)
{
    // The navigator is looked up once, up front, and kept: the failure message and the final
    // unwinding go through it rather than through the widget that started this.
    Navigator *navigator = Navigator::of(near);
    if (!navigator)
        co_return;
    auto *wait = new DayWait(deleteCloud ? QStringLiteral("Deleting your data") : QStringLiteral("Signing out"),
                             QString());
    QPointer<DayWait> page(wait);
    QPointer<Navigator> nav(navigator);
    navigator->push(wait);
    Completion<bool> later;
    QTimer::singleShot(kLeaveDelayMs, wait, [later]() mutable { later.complete(true); });
    // The timer is bound to the wait page and never fires once that is destroyed. This second
    // connection then resumes the coroutine, which would otherwise stay suspended.
    QObject::connect(wait, &QObject::destroyed, [later]() mutable { later.complete(false); });
    co_await later;
    // If the wait page went away during the delay, nothing has been signed out or deleted yet, and
    // the whole action is dropped.
    if (!page)
        co_return;
    const std::optional<QString> message = co_await sync->signOut(deleteCloud);
    if (!page || !nav)
        co_return;
    if (message) {
        // Pop only while the wait page is on top, since pop() would otherwise take away another
        // page that was pushed over it.
        if (nav->topPage() == page)
            nav->pop();
        tell(nav, *message, kFailureBarMs);
        co_return;
    }
    page->setTitle(deleteCloud ? QStringLiteral("Everything is deleted") : QStringLiteral("Signed out"));
    page->setSubtitle(deleteCloud ? QString() : QStringLiteral("Your data is safe in your Google Drive"));
    Completion<bool> finished;
    QObject::connect(wait, &DayWait::finished, wait, [finished]() mutable { finished.complete(true); });
    QObject::connect(wait, &QObject::destroyed, [finished]() mutable { finished.complete(false); });
    // Both connections above come before this call, so a finished signal sent from within it is
    // not missed. Destroying the page also ends the wait.
    page->setDone(true);
    co_await finished;
    if (!nav)
        co_return;
    // Unwinds to the first page, taking the account page along with the wait page. The root itself
    // stays, so with three pages open two are popped.
    while (nav->pageCount() > 1)
        nav->pop();
}

QCoro::Task<> askThenLeave(QPointer<QWidget> near, CloudSync *sync, bool deleteCloud)
{
    // The confirming button closes the dialog with true. An empty answer converts to false, so a
    // dialog that ends without a choice leaves everything as it is.
    const QVariant answer = co_await Navigator::dialogFrom(near, new LeaveQuestion(*sync, deleteCloud));
    if (!near || !answer.toBool())
        co_return;
    co_await runLeaving(near, sync, deleteCloud);
}

} // namespace

// The kind of row is chosen once, from the user at the time of the call. A later sign-in or
// sign-out does not turn one kind into the other, so the caller has to ask for the rows again.
QList<QWidget *> AccountRows::rows(CloudSync &sync)
{
    GoogleAccount &account = sync.account();
    const std::optional<GoogleUser> user = account.user();
    if (!user) {
        auto *tile = new ListRow(QStringLiteral("Sign in with Google"));
        tile->setLeading(new IconView(QStringLiteral("cloud.up"), 22, Ink::Accent));
        tile->setSubtitle(QStringLiteral("Optional. Keeps your data safe in your own Google Drive."));
        tile->setTappable(true);
        QObject::connect(tile, &ListRow::tapped, tile, [tile, &account] {
            // The lambda captures nothing and takes its values as parameters, because those are
            // copied into the coroutine's frame. Captures would live in the lambda object, which
            // is gone by the time the sign-in resumes.
            auto go = [](QPointer<ListRow> row, GoogleAccount *acct) -> QCoro::Task<> {
                const std::optional<QString> message = co_await acct->signIn();
                if (row && message)
                    row->setSubtitle(*message);
            };
            detach(go(tile, &account));
        });
        return {tile};
    }
    auto *card = new ListRow(user->name.isEmpty() ? user->email : user->name);
    card->setLeading(new AccountFace(account, 44));
    card->setChevron(true);
    card->setTappable(true);
    // A sync problem takes the place of the e-mail under the name, and the e-mail returns when the
    // problem clears. If the user is gone when a change arrives, the empty default user yields an
    // empty subtitle.
    auto subtitle = [card, &sync] {
        const QString text = sync.showProblem()
                                 ? CloudStatus::savedText(sync.account(), sync, QDateTime::currentDateTime())
                                 : sync.account().user().value_or(GoogleUser{}).email;
        card->setSubtitle(text);
    };
    subtitle();
    QObject::connect(&sync, &CloudSync::changed, card, subtitle);
    QObject::connect(card, &ListRow::tapped, card, [card, &sync] {
        if (Navigator *navigator = Navigator::of(card))
            navigator->push(new AccountPage(sync));
    });
    return {card};
}

AccountPage::AccountPage(CloudSync &sync, QWidget *parent)
    : SubPage(QStringLiteral("Account"), parent),
      m_sync(sync),
      m_drive(new ListRow(QStringLiteral("Google Drive"))),
      m_driveGroup(new GroupedList),
      m_signOut(new ListRow(QStringLiteral("Sign out"))),
      m_delete(new ListRow(QStringLiteral("Delete cloud data"))),
      m_action(new TextButton),
      m_spinner(new DaySpinner(18))
{
    auto *body = new QWidget;
    body->setMaximumWidth(kPageWidth);
    auto *column = new QVBoxLayout(body);
    column->setSpacing(8);
    // The name and e-mail are read once here, while refresh() renews only the Drive group. An
    // empty name gets no line, so the e-mail then follows the face directly.
    GoogleAccount &account = sync.account();
    const GoogleUser user = account.user().value_or(GoogleUser{});
    column->addWidget(new AccountFace(account, 76), 0, Qt::AlignHCenter);
    if (!user.name.isEmpty()) {
        auto *name = new TextView(user.name, TextRole::HeadlineSmall);
        name->setAlignment(Qt::AlignHCenter);
        column->addWidget(name);
    }
    auto *email = new TextView(user.email, TextRole::BodyMedium, Ink::SecondaryLabel);
    email->setAlignment(Qt::AlignHCenter);
    column->addWidget(email);

    auto *trailing = new QWidget;
    auto *row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_spinner);
    row->addWidget(m_action);
    m_drive->setTrailing(trailing);
    m_driveGroup->addRow(m_drive);
    column->addWidget(m_driveGroup);
    auto *out = new GroupedList;
    m_signOut->setTappable(true);
    out->addRow(m_signOut);
    column->addWidget(out);
    auto *gone = new GroupedList;
    m_delete->setTappable(true);
    m_delete->titleView()->setInk(Ink::Red);
    gone->addRow(m_delete);
    column->addWidget(gone);
    column->addStretch();
    add(body, Gap::None, Qt::AlignHCenter);

    connect(m_action, &QAbstractButton::clicked, this, [this] {
        // The account is asked at the moment of the click, with the same test that labels the
        // button in refresh(). When a reconnect is needed, the sync waits for the sign-in to
        // succeed.
        if (m_sync.account().needsReconnect())
            detach(signInThen(this, &m_sync, false));
        else
            detach(m_sync.syncNow());
    });
    connect(m_signOut, &ListRow::tapped, this, [this] { leave(false); });
    connect(m_delete, &ListRow::tapped, this, [this] { leave(true); });
    connect(&sync, &CloudSync::changed, this, &AccountPage::refresh);
    connect(&account, &GoogleAccount::changed, this, &AccountPage::refresh);
    refresh();
}

void AccountPage::refresh()
{
    const bool problem = m_sync.showProblem();
    m_drive->setLeading(new IconView(problem ? QStringLiteral("exclamationmark.triangle") : QStringLiteral("cloud.up"),
                                     22, problem ? Ink::Red : Ink::Accent));
    const QString saved = CloudStatus::savedText(m_sync.account(), m_sync, QDateTime::currentDateTime());
    m_drive->setSubtitle(saved);
    m_drive->setAccessibleDescription(saved);
    // The spinner and the button share the row's end and take turns, so a second sync cannot be
    // started from here while one is running.
    m_spinner->setVisible(m_sync.running());
    m_action->setVisible(!m_sync.running());
    m_action->setText(m_sync.account().needsReconnect() ? QStringLiteral("Sign in") : QStringLiteral("Sync now"));
    const int large = m_sync.largeOnlyHere();
    // A count of zero sets an empty footer, which clears the text left from an earlier refresh.
    m_driveGroup->setFooter(large >= 1 ? CloudStatus::largeFooter(large) : QString());
}

void AccountPage::leave(bool deleteCloud)
{
    detach(askThenLeave(this, &m_sync, deleteCloud));
}

LeaveQuestion::LeaveQuestion(CloudSync &sync, bool deleteCloud, QWidget *parent)
    : DialogBox(deleteCloud ? QStringLiteral("Delete your cloud data?") : QStringLiteral("Sign out of Zelmo?"), parent),
      m_sync(sync),
      m_deleteCloud(deleteCloud),
      m_go(new FilledButton(deleteCloud ? QStringLiteral("Delete everything") : QStringLiteral("Sign out")))
{
    setText(deleteCloud ? QStringLiteral("This erases Zelmo's copy in your Google Drive and all Zelmo data on this "
                                         "device. It cannot be undone.")
                        : QStringLiteral("Your data stays in your Google Drive and is removed from this device."));
    // The state text, the size warning and the retry button exist only when signing out. For a
    // deletion their pointers stay null, and showState() must return before it touches them.
    if (!deleteCloud) {
        m_state = new TextView(QString(), TextRole::BodyMedium, Ink::SecondaryLabel);
        add(m_state);
        m_large = new TextView(QString(), TextRole::BodySmall, Ink::Red);
        add(m_large);
        m_retry = new TextButton(QStringLiteral("Try saving again"));
        add(m_retry, Qt::AlignHCenter);
        connect(m_retry, &QAbstractButton::clicked, this, &LeaveQuestion::save);
    }
    m_go->setDestructive(true);
    addCancel();
    addButton(m_go);
    connect(m_go, &QAbstractButton::clicked, this, [this] { Navigator::close(this, true); });
    showState();
    // The first save starts from the event loop, after the constructor has returned. Until its
    // result arrives, the showState() call above has left the confirming button disabled.
    if (!deleteCloud)
        QTimer::singleShot(0, this, &LeaveQuestion::save);
}

void LeaveQuestion::save()
{
    // Clearing the result disables the confirming button and hides the retry button, so neither
    // leaving nor a second save can be started from the dialog while this one runs.
    m_saved.reset();
    showState();
    QPointer<LeaveQuestion> self(this);
    auto run = [](QPointer<LeaveQuestion> question, CloudSync *sync) -> QCoro::Task<> {
        const bool saved = co_await sync->saveEverything();
        // The dialog can be cancelled during the save. The save is not stopped by that; only its
        // result is dropped.
        if (!question)
            co_return;
        question->m_saved = saved;
        question->showState();
    };
    detach(run(self, &m_sync));
}

// Maps the save's three outcomes to the dialog. No result yet: the confirming button is off.
// Saved: it is on. Failed: it is on as well, beside the retry button and a red warning, so the
// user may still leave and lose the unsent changes.
void LeaveQuestion::showState()
{
    if (m_deleteCloud) {
        m_go->setEnabled(true);
        return;
    }
    QString text;
    if (!m_saved) {
        text = QStringLiteral("Saving your latest changes");
        m_state->setInk(Ink::SecondaryLabel);
    } else if (*m_saved) {
        text = QStringLiteral("Everything is saved");
        m_state->setColor(Look::of(this).isDark() ? Look::of(this).ios().green : QColor(0xFF248A3D));
    } else {
        text = QStringLiteral("Some changes are not saved yet. Signing out now loses them.");
        m_state->setInk(Ink::Red);
    }
    // The name change is announced only when the wording differs, so repeated calls in one state
    // do not make a screen reader repeat it.
    if (m_state->text() != text) {
        m_state->setText(text);
        m_state->setAccessibleName(text);
        QAccessibleEvent event(m_state, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    const int large = m_sync.largeOnlyHere();
    // This tests whether a result exists, not whether it is true: the warning appears after a
    // failed save too, and is held back only while saving or when the count is zero.
    m_large->setText(m_saved && large >= 1 ? CloudStatus::largeWarning(large) : QString());
    m_large->setVisible(m_saved && large >= 1);
    m_retry->setVisible(m_saved && !*m_saved);
    m_go->setEnabled(m_saved.has_value());
}

} // namespace zelmo
