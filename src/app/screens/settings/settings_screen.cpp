/*
 * Keeps the settings page in step with the settings. A change notification leads to refresh, which
 * has flatList build new rows, groupSettings sort them under their titles, and show put them on
 * the page. While the titles stay the same, show only refills the existing cards through fill;
 * otherwise it builds the whole column again. The Journal and Security sections stand outside this
 * path: they are longer-lived widgets that show places among the cards and must take out before it
 * deletes the old column.
 */
#include "screens/settings/settings_screen.h"

#include "core/app_error.h"
#include "core/clock.h"
#include "core/diag.h"
#include "google/sheets_sync.h"
#include "journal/journal_settings_body.h"
#include "screens/google/account_page.h"
#include "screens/google/sheets_section.h"
#include "screens/settings/security_section.h"
#include "screens/settings/settings_ask_text.h"
#include "screens/settings/settings_file_chooser.h"
#include "screens/settings/settings_sections.h"
#include "services/settings_service.h"
#include "widgets/grouped_list.h"
#include "widgets/message_host.h"
#include "widgets/reveal.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace zelmo {

SettingsScreen::SettingsScreen(SettingsService &settings, SecretChecks &secrets, LockController &lock, DataStore &data,
                               DesktopService *desktop, QWidget *parent)
    : Page(parent),
      m_settings(settings),
      m_secrets(secrets),
      m_lock(lock),
      m_data(data),
      m_desktop(desktop),
      m_chooser(std::make_shared<SystemFileChooser>())
{
    setTitle(QStringLiteral("Settings"));
    setAccessibleName(QStringLiteral("Settings"));
    makeJournalSection();
    refreshOn(&settings, &SettingsService::changed);
}

// Replaces the section, since the journal body gets the sound service as a constructor argument.
// It runs in the constructor, with no sound yet, and again from setSoundService. The new section
// stays hidden until show places it after Appearance.
void SettingsScreen::makeJournalSection()
{
    delete m_journal;
    m_journal = new JournalSettingsBody(m_settings, m_secrets, m_sound, Clock::system(), this);
    GroupedList *list = m_journal->group();
    list->setMargin(QMargins());
    list->setDividerIndent(62);
    list->setRadius(16);
    list->setHeader(QStringLiteral("Journal"));
    m_journal->hide();
}

SettingsScreen::~SettingsScreen() = default;

void SettingsScreen::setSoundService(SoundService *sound)
{
    m_sound = sound;
    delete m_security;
    m_security = sound ? new SecuritySection(m_settings, m_secrets, *sound, Clock::system(), this) : nullptr;
    if (m_security)
        m_security->hide();
    // The journal's PIN pads click too.
    makeJournalSection();
    // Without known groups the next show cannot take its short path, which would leave the new
    // sections hidden and unplaced.
    m_groups.clear();
    refresh();
}

QCoro::Task<std::optional<QString>> SettingsScreen::askText(QWidget *context, QString title, QString text, QString help)
{
    return SettingsAskText::ask(context, std::move(title), std::move(text), std::move(help));
}

void SettingsScreen::snack(const QWidget *context, const QString &message)
{
    if (MessageHost *host = context ? MessageHost::of(context) : nullptr) {
        BarMessage bar;
        bar.text = message;
        host->show(std::move(bar));
    }
}

QString SettingsScreen::versionText()
{
    try {
        const QString version = QCoreApplication::applicationVersion();
        // Both parts are needed. Version 1.2 with build 34 gives 1.2 (34); with either missing,
        // the exception is raised here, reported by the handler below, and the caller gets an
        // empty text.
        const QVariant build = qApp ? qApp->property("zelmo.build") : QVariant();
        if (version.isEmpty() || !build.isValid())
            throw AppError(QStringLiteral("The program carries no version"));
        return QStringLiteral("%1 (%2)").arg(version, build.toString());
    } catch (const std::exception &e) {
        Diag::quiet(e);
        return QString();
    }
}

void SettingsScreen::setAboutOpen(bool open)
{
    if (open == m_aboutOpen)
        return;
    m_aboutOpen = open;
    refresh();
}

void SettingsScreen::setSheets(SheetsSync *sheets)
{
    m_sheets = sheets;
    if (sheets)
        refreshOn(sheets, &SheetsSync::changed);
    refresh();
}

// Searches the cards that show made, then the Journal section, which is not among them. Security
// is not found here; securitySection gives it.
GroupedList *SettingsScreen::group(const QString &title) const
{
    for (GroupedList *list : m_groups)
        if (list->property("sectionTitle").toString() == title)
            return list;
    if (m_journal && title == QLatin1String("Journal"))
        return m_journal->group();
    return nullptr;
}

// Matches the accessible name, which SettingsRows sets to the title. The rows of Journal and
// Security are not in m_groups and give null.
QWidget *SettingsScreen::row(const QString &title) const
{
    for (GroupedList *list : m_groups)
        for (QWidget *row : list->rows())
            if (row->accessibleName() == title)
                return row;
    return nullptr;
}

QList<SettingsItem> SettingsScreen::flatList()
{
    // The sections in their fixed order. Account and Google Sheets come with
    // their owners; Journal sits between Appearance and Habits & money,
    // Security between Habits & money and Notifications.
    QList<SettingsItem> items;
    // Adds a marker and then its rows. A section without rows leaves a lone marker, which
    // groupSettings turns into no card.
    auto section = [&items](const QString &title, const QList<QWidget *> &rows) {
        items.append(SettingsItem::header(title));
        for (QWidget *row : rows)
            items.append(SettingsItem::of(row));
    };
    if (m_cloud)
        section(QStringLiteral("Account"), AccountRows::rows(*m_cloud));
    if (m_sheets)
        section(QStringLiteral("Google Sheets"), SheetsSection::rows(*this, *m_sheets));
    section(QStringLiteral("Profile"), SettingsSections::profile(*this));
    section(QStringLiteral("Appearance"), SettingsSections::appearance(*this));
    section(QStringLiteral("Habits & money"), SettingsSections::habitsAndMoney(*this));
    section(QStringLiteral("Notifications"), SettingsSections::notifications(*this));
    section(QStringLiteral("Windows"), SettingsSections::windows(*this));
    section(QStringLiteral("Data"), SettingsSections::data(*this));
    section(QStringLiteral("Help & info"), SettingsSections::helpAndInfo(*this));
    return items;
}

void SettingsScreen::refresh()
{
    QScrollBar *bar = scrollArea()->verticalScrollBar();
    // The position and the focused control's name are taken before show, because fill hides the
    // old rows and clears their names.
    const int scrolled = bar->value();
    QWidget *focus = QApplication::focusWidget();
    const QString focusName = focus && isAncestorOf(focus) ? focus->objectName() : QString();
    show(groupSettings(flatList()));
    ++m_builds;
    bar->setValue(scrolled);
    QPointer<SettingsScreen> self(this);
    // A scroll bar limits its value to its present range, which may still be too short before the
    // new rows are laid out, so the position is set a second time once the event loop runs.
    QTimer::singleShot(0, this, [self, scrolled, focusName] {
        self->scrollArea()->verticalScrollBar()->setValue(scrolled);
        if (focusName.isEmpty())
            return;
        for (QWidget *widget : self->findChildren<QWidget *>(focusName))
            if (widget->isVisible()) {
                widget->setFocus(Qt::OtherFocusReason);
                break;
            }
    });
}

void SettingsScreen::show(const QList<SettingsGroup> &groups)
{
    // Opening About adds rows but no title, so the cards stay. Setting the Sheets export adds a
    // title, say from seven to eight, and the column is rebuilt.
    bool same = groups.size() == m_groups.size();
    for (qsizetype i = 0; same && i < groups.size(); ++i)
        same = m_groups[i]->property("sectionTitle").toString() == groups[i].title;
    if (same) {
        for (qsizetype i = 0; i < groups.size(); ++i)
            fill(m_groups[i], groups[i]);
        return;
    }
    // The Security and Journal sections keep their own rows; they only move
    // with the rest.
    if (m_security) {
        // Moved under the page first: a widget still inside a Reveal would be deleted with it in
        // the steps below.
        m_security->hide();
        m_security->setParent(this);
    }
    if (m_journal) {
        m_journal->hide();
        m_journal->setParent(this);
    }
    qDeleteAll(m_reveals);
    m_reveals.clear();
    m_groups.clear();
    // The order counts Journal and Security too: Profile 0, Appearance 1, Journal 2, Habits &
    // money 3, Security 4, Notifications 5, when Account and Google Sheets are absent.
    int order = 0;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        auto *list = new GroupedList;
        list->setMargin(QMargins());
        list->setDividerIndent(62);
        list->setRadius(16);
        list->setHeader(groups[i].title);
        list->setProperty("sectionTitle", groups[i].title);
        fill(list, groups[i]);
        auto *reveal = new Reveal(list, order++, 14);
        add(reveal, i == 0 ? Gap::None : Gap::Section);
        m_reveals.append(reveal);
        m_groups.append(list);
        // The match is by title, so a renamed or missing Appearance card would leave Journal
        // hidden.
        if (m_journal && groups[i].title == QLatin1String("Appearance")) {
            m_journal->show();
            auto *journal = new Reveal(m_journal, order++, 14);
            add(journal, Gap::Section);
            m_reveals.append(journal);
        }
        if (m_security && groups[i].title == QLatin1String("Habits & money")) {
            m_security->show();
            auto *security = new Reveal(m_security, order++, 14);
            add(security, Gap::Section);
            m_reveals.append(security);
        }
    }
}

void SettingsScreen::fill(GroupedList *list, const SettingsGroup &group)
{
    for (QWidget *row : list->rows()) {
        row->hide();
        // The focus goes back to the new row of this name, not the old one.
        for (QWidget *child : row->findChildren<QWidget *>())
            child->setObjectName(QString());
        row->setObjectName(QString());
    }
    list->clearRows();
    for (QWidget *row : group.rows)
        list->addRow(row);
}

} // namespace zelmo
