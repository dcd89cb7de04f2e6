#pragma once

#include "screens/settings/settings_grouping.h"
#include "widgets/page.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zelmo {

class DataStore;
class DesktopService;
class JournalSettingsBody;
class GroupedList;
class LockController;
class SettingsFileChooser;
class CloudSync;
class ComputerUpdate;
class SecretChecks;
class SecuritySection;
class SettingsService;
class SheetsSync;
class SoundService;

// The settings page of the home shell (also Ctrl+comma): one scrolling
// column of grouped sections in a fixed order. Nearly every row reads one
// setting and writes it back through the settings service, whose
// notification rebuilds the rows in place, keeping the scroll position and
// the keyboard's focus.
class SettingsScreen : public Page {
    Q_OBJECT
public:
    // Without a desktop service (tests) start at login is stored only.
    SettingsScreen(SettingsService &settings, SecretChecks &secrets, LockController &lock, DataStore &data,
                   DesktopService *desktop = nullptr, QWidget *parent = nullptr);
    ~SettingsScreen() override;

    // A dialog asking for one line: the text as typed, none when cancelled.
    static QCoro::Task<std::optional<QString>> askText(QWidget *context, QString title, QString text,
                                                       QString help = {});
    // A plain message bar; it waits behind one that is showing.
    static void snack(const QWidget *context, const QString &message);
    // "<version> (<build>)" of the program, empty when it cannot be read.
    static QString versionText();

    SettingsService &settings() const { return m_settings; }
    LockController &lock() const { return m_lock; }
    DataStore &data() const { return m_data; }
    DesktopService *desktop() const { return m_desktop; }
    // With the sound service the page has its Security section and the
    // reminder sound row (both play sounds).
    void setSoundService(SoundService *sound);
    SoundService *sound() const { return m_sound; }
    SecuritySection *securitySection() const { return m_security; }
    // The "Journal" section: one card that follows the settings itself.
    JournalSettingsBody *journalSection() const { return m_journal; }
    // With the update check the About rows offer it.
    void setUpdateCheck(ComputerUpdate *update) { m_update = update; }
    ComputerUpdate *update() const { return m_update; }
    // With the Sheets export the page has its "Google Sheets" section.
    void setSheets(SheetsSync *sheets);
    // With cloud sync the page has its Account section.
    void setCloudSync(CloudSync *cloud) { m_cloud = cloud; }
    std::shared_ptr<SettingsFileChooser> fileChooser() const { return m_chooser; }
    void setFileChooser(std::shared_ptr<SettingsFileChooser> chooser) { m_chooser = std::move(chooser); }
    bool isAboutOpen() const { return m_aboutOpen; }
    void setAboutOpen(bool open);

    // The groups shown now, in order, and a row by its title.
    QList<GroupedList *> groups() const { return m_groups; }
    GroupedList *group(const QString &title) const;
    QWidget *row(const QString &title) const;
    // How many times the rows were built.
    int builds() const { return m_builds; }

protected:
    void refresh() override;

private:
    QList<SettingsItem> flatList();
    void show(const QList<SettingsGroup> &groups);
    void fill(GroupedList *list, const SettingsGroup &group);
    void makeJournalSection();

    SettingsService &m_settings;
    SecretChecks &m_secrets;
    LockController &m_lock;
    DataStore &m_data;
    DesktopService *m_desktop;
    SoundService *m_sound = nullptr;
    SecuritySection *m_security = nullptr;
    JournalSettingsBody *m_journal = nullptr;
    ComputerUpdate *m_update = nullptr;
    SheetsSync *m_sheets = nullptr;
    CloudSync *m_cloud = nullptr;
    std::shared_ptr<SettingsFileChooser> m_chooser;
    QList<QWidget *> m_reveals;
    QList<GroupedList *> m_groups;
    bool m_aboutOpen = false;
    int m_builds = 0;
};

} // namespace zelmo
