/*
 * Edits a local copy of the export choices, m_tabs and m_auto, and hands both to SheetsSync only
 * in save(). Accepted ticks, the switch and the steps of an upload end in refresh(), which derives
 * the changing texts and enabled states from that copy, the sync object and m_busy. The coroutines
 * toggle(), save() and updateNow() may still be suspended when the page is destroyed, so each
 * checks a QPointer before it touches members again.
 */
#include "screens/google/sheets_settings_page.h"

#include "core/desktop_url_opener.h"
#include "core/detach.h"
#include "core/url_opener.h"
#include "google/cloud_status.h"
#include "google/sheets_sync.h"
#include "widgets/ask_question.h"
#include "widgets/check_circle.h"
#include "widgets/filled_button.h"
#include "widgets/glass.h"
#include "widgets/grouped_list.h"
#include "widgets/icon_view.h"
#include "widgets/list_row.h"
#include "widgets/message_host.h"
#include "widgets/outlined_button.h"
#include "widgets/switch_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QPointer>

namespace zelmo {

namespace {

// One choice in the list. kind is the key held in m_tabs and passed to SheetsSync; the other two
// are only shown.
struct KindRow {
    QString kind;
    QString title;
    QString subtitle;
};

// The position in this list is also the index into m_rows and m_ticks, which the constructor fills
// by looping over it once. The lookups and refresh() depend on the three staying in step.
const QList<KindRow> &kindRows()
{
    static const QList<KindRow> rows{
        {QStringLiteral("money"), QStringLiteral("Money"),
         QStringLiteral("Income and expense entries, with category, how you paid and notes.")},
        {QStringLiteral("tasks"), QStringLiteral("Tasks"),
         QStringLiteral("Titles, details, due dates, priority and whether they are done.")},
        {QStringLiteral("habits"), QStringLiteral("Habits"),
         QStringLiteral("Your habits with streaks, and every daily check-in.")},
        {QStringLiteral("notes"), QStringLiteral("Notes"), QStringLiteral("Note titles and text.")},
        {QStringLiteral("journal"), QStringLiteral("Journal"),
         QStringLiteral("Your diary entries. Photos, videos and voice notes are never uploaded.")},
    };
    return rows;
}

QWidget *iconBeside(const QString &icon, TextView *text)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    layout->addWidget(new IconView(icon, 24, Ink::Accent), 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    return box;
}

} // namespace

// browser is kept by reference, so it has to outlive the page. The widgets are all created before
// the final refresh(), which uses their pointers unchecked.
SheetsSettingsPage::SheetsSettingsPage(SheetsSync &sync, UrlOpener &browser, QWidget *parent)
    : SubPage(QStringLiteral("Google Sheets"), parent),
      m_sync(sync),
      m_browser(browser),
      m_tabs(sync.selected()),
      m_auto(sync.autoUpload())
{
    auto *explain = new TextView(QStringLiteral(
        "Zelmo keeps a copy of your data in a Google Sheet in your own Google Drive. It is one way: changes you make "
        "in the Sheet do not come back into Zelmo. Zelmo can only open the spreadsheet it made itself, nothing else in "
        "your Drive."));
    add(new Glass(iconBeside(QStringLiteral("tablecells"), explain)), Gap::None);

    GroupedList *account = addGroup();
    m_account = new ListRow(QString());
    // The sign-in hint is three lines on a narrow window.
    m_account->subtitleView()->setMaxLines(0);
    account->addRow(m_account);

    GroupedList *choices = addGroup(QStringLiteral("What to copy to the sheet"));
    for (const KindRow &kind : kindRows()) {
        auto *row = new ListRow(kind.title);
        row->setSubtitle(kind.subtitle);
        if (kind.kind == QLatin1String("journal"))
            row->subtitleView()->setInk(Ink::Red);
        auto *tick = new CheckCircle;
        tick->setLabel(kind.title);
        row->setLeading(tick);
        row->setAccessibleName(kind.title);
        const QString name = kind.kind;
        // The circle passes the value it asks for, while a tap on the row asks for the opposite of
        // what m_tabs holds at that moment. Both go through toggle(), so the journal question
        // comes up either way.
        connect(tick, &CheckCircle::valueRequested, this, [this, name](bool on) { detach(toggle(name, on)); });
        connect(row, &ListRow::tapped, this, [this, name] { detach(toggle(name, !m_tabs.contains(name))); });
        choices->addRow(row);
        m_rows << row;
        m_ticks << tick;
    }
    auto *autoRow = new ListRow(QStringLiteral("Update automatically"));
    autoRow->setSubtitle(QStringLiteral("About a minute after something changes, when you are online."));
    m_autoSwitch = new SwitchButton;
    m_autoSwitch->setAccessibleName(QStringLiteral("Update automatically"));
    // Set before toggled is connected: a signal from here would otherwise run refresh() while
    // m_save and the status widgets are not yet assigned.
    m_autoSwitch->setCheckedNow(m_auto);
    autoRow->setTrailing(m_autoSwitch);
    connect(m_autoSwitch, &QAbstractButton::toggled, this, [this](bool on) {
        m_auto = on;
        refresh();
    });
    choices->addRow(autoRow);

    m_save = new FilledButton;
    connect(m_save, &QAbstractButton::clicked, this, [this] { detach(save()); });
    add(m_save, Gap::Row);

    auto *status = new QWidget;
    auto *statusLayout = new QVBoxLayout(status);
    statusLayout->setContentsMargins(16, 14, 16, 14);
    statusLayout->setSpacing(8);
    m_status = new TextView;
    m_notice = new TextView(QString(), TextRole::BodySmall, Ink::SecondaryLabel);
    statusLayout->addWidget(m_status);
    statusLayout->addWidget(m_notice);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_update = new OutlinedButton(QStringLiteral("Update now"));
    m_open = new OutlinedButton(QStringLiteral("Open my sheet"));
    buttons->addWidget(m_update, 1);
    buttons->addWidget(m_open, 1);
    statusLayout->addLayout(buttons);
    connect(m_update, &QAbstractButton::clicked, this, [this] { detach(updateNow()); });
    connect(m_open, &QAbstractButton::clicked, this, &SheetsSettingsPage::open);
    add(new Glass(status), Gap::Section);

    add(new TextView(QStringLiteral("A Sheet is not locked by your Zelmo PIN. Anyone who can open your Google account "
                                    "can read what you upload. Unticking something empties its tab in the Sheet the "
                                    "next time it updates."),
                     TextRole::BodySmall, Ink::SecondaryLabel),
        Gap::Section);

    refreshOn(&m_sync, &SheetsSync::changed);
    refresh();
}

// Delegates with a new opener and takes ownership in the body, once the members exist.
// m_ownBrowser then deletes it with the page; after the other constructor it stays empty, and the
// caller's opener is left alone.
SheetsSettingsPage::SheetsSettingsPage(SheetsSync &sync, QWidget *parent)
    : SheetsSettingsPage(sync, *new DesktopUrlOpener, parent)
{
    m_ownBrowser.reset(&m_browser);
}

// Defined here because unique_ptr needs the complete UrlOpener type to delete it, and the header
// only forward declares that class.
SheetsSettingsPage::~SheetsSettingsPage() = default;

// Returns null for a kind that is not in kindRows(), as tickRow() does.
CheckCircle *SheetsSettingsPage::tick(const QString &kind) const
{
    for (qsizetype i = 0; i < kindRows().size(); ++i)
        if (kindRows()[i].kind == kind)
            return m_ticks[i];
    return nullptr;
}

ListRow *SheetsSettingsPage::tickRow(const QString &kind) const
{
    for (qsizetype i = 0; i < kindRows().size(); ++i)
        if (kindRows()[i].kind == kind)
            return m_rows[i];
    return nullptr;
}

// Decides whether there is anything to save. Chosen tabs count as a change while the export is
// off, even if they equal the stored ones, so that it can be started: stored {tasks}, chosen
// {tasks} and off gives true. No tabs, none stored and the same automatic setting gives false.
bool SheetsSettingsPage::changedChoices() const
{
    const QSet<QString> stored = m_sync.selected();
    if (m_tabs != stored)
        return true;
    if (m_auto != m_sync.autoUpload())
        return true;
    return !m_tabs.isEmpty() && !m_sync.on();
}

void SheetsSettingsPage::refresh()
{
    const bool signedIn = m_sync.connected();
    if (signedIn) {
        const QString email = m_sync.email();
        m_account->titleView()->setText(email);
        m_account->titleView()->setMaxLines(1);
        m_account->setSubtitle(QStringLiteral("Signed in with Google"));
        const QString initial = email.isEmpty() ? QStringLiteral("?") : email.left(1).toUpper();
        // The leading widget is replaced only when the account shown changes, not on each refresh.
        // m_shownEmail starts as a string holding one null character, which matches neither a
        // normal email nor nullopt, so the first refresh() sets a leading widget in both branches.
        if (m_shownEmail != email)
            m_account->setLeading(new TextView(initial, TextRole::BodyLarge, Ink::Accent));
        m_shownEmail = email;
    } else {
        m_account->titleView()->setText(QStringLiteral("Sign in with Google first"));
        m_account->setSubtitle(QStringLiteral("Go back to Settings and tap \"Sign in with Google\" under Account. The "
                                              "Sheet is made in that account."));
        if (m_shownEmail != std::nullopt)
            m_account->setLeading(new IconView(QStringLiteral("arrow.up.right"), 20, Ink::Accent));
        m_shownEmail = std::nullopt;
    }
    m_account->setAccessibleName(m_account->titleView()->text());

    for (qsizetype i = 0; i < kindRows().size(); ++i) {
        m_ticks[i]->setValue(m_tabs.contains(kindRows()[i].kind));
        m_ticks[i]->setEnabled(signedIn);
        m_rows[i]->setEnabled(signedIn);
    }
    m_autoSwitch->setEnabled(signedIn);
    // Saving an empty choice while the export is on is the way to stop it, so the button says that
    // instead.
    m_save->setText(m_tabs.isEmpty() && m_sync.on() ? QStringLiteral("Save and stop uploading")
                                                    : QStringLiteral("Save and upload"));
    m_save->setEnabled(signedIn && !m_busy && changedChoices());

    // The order is a priority: a running upload hides an earlier error, and an error hides the
    // last success. The time and row count appear only when neither applies and there has been an
    // upload.
    if (m_sync.running())
        m_status->setText(QStringLiteral("Uploading…"));
    else if (m_sync.lastError())
        m_status->setText(*m_sync.lastError());
    else if (!m_sync.lastOk())
        m_status->setText(QStringLiteral("Nothing uploaded yet."));
    else
        m_status->setText(QStringLiteral("Last upload ") +
                          CloudStatus::agoText(m_sync.lastOk(), QDateTime::currentDateTime()) + QStringLiteral(" · ") +
                          QString::number(m_sync.lastRows()) + QStringLiteral(" rows"));
    // Same condition as the error text above, so red is not left on another status.
    m_status->setInk(!m_sync.running() && m_sync.lastError() ? Ink::Red : Ink::OnSurface);
    m_notice->setText(m_sync.notice().value_or(QString()));
    m_notice->setVisible(m_sync.notice().has_value());
    m_update->setEnabled(signedIn && m_sync.on() && !m_busy && !m_sync.running());
    m_open->setEnabled(m_sync.sheetUrl().has_value());
}

// kind is taken by value, so the coroutine's frame holds its own copy while the question is open.
// Only ticking the journal asks; unticking it does not. A refusal returns with m_tabs unchanged.
QCoro::Task<> SheetsSettingsPage::toggle(QString kind, bool ticked)
{
    QPointer<SheetsSettingsPage> self(this);
    if (ticked && kind == QLatin1String("journal")) {
        Question question{QStringLiteral("Upload your journal?"),
                          QStringLiteral("A Google Sheet is not protected by your Zelmo PIN. Anyone who can open your "
                                         "Google account can read the text of your journal there."),
                          QStringLiteral("Upload it"), false, QStringLiteral("Keep it private")};
        const bool upload = co_await askQuestion(this, std::move(question));
        // self comes first because the page may have been destroyed while the question was open.
        if (!self || !upload)
            co_return;
    }
    if (ticked)
        m_tabs.insert(kind);
    else
        m_tabs.remove(kind);
    refresh();
}

// m_busy keeps both "Save" and "Update now" disabled until the result is in, so neither button can
// start a second upload meanwhile. An empty result means success; otherwise its text is shown as
// it is.
QCoro::Task<> SheetsSettingsPage::save()
{
    QPointer<SheetsSettingsPage> self(this);
    m_busy = true;
    refresh();
    const std::optional<QString> message = co_await m_sync.save(m_auto, m_tabs);
    if (!self)
        co_return;
    m_busy = false;
    refresh();
    snack(message.value_or(m_tabs.isEmpty() ? QStringLiteral("Uploading is off.")
                                            : QStringLiteral("Saved and uploaded.")));
}

// Follows the same steps as save() but passes no choices, so unsaved ticks and the switch are not
// handed over here.
QCoro::Task<> SheetsSettingsPage::updateNow()
{
    QPointer<SheetsSettingsPage> self(this);
    m_busy = true;
    refresh();
    const std::optional<QString> message = co_await m_sync.uploadNow(true);
    if (!self)
        co_return;
    m_busy = false;
    refresh();
    snack(message.value_or(QStringLiteral("Sheet updated.")));
}

void SheetsSettingsPage::open()
{
    if (const std::optional<QUrl> url = m_sync.sheetUrl())
        m_browser.open(*url);
}

// Without a MessageHost for this page the text is dropped.
void SheetsSettingsPage::snack(const QString &text)
{
    if (MessageHost *host = MessageHost::of(this)) {
        BarMessage message;
        message.text = text;
        host->replace(std::move(message));
    }
}

} // namespace zelmo
