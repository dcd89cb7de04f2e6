#pragma once

#include "widgets/sub_page.h"

#include <QDateTime>
#include <QList>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zelmo {

class CheckCircle;
class FilledButton;
class GoogleAccount;
class ListRow;
class OutlinedButton;
class SheetsSync;
class SwitchButton;
class TextView;
class UrlOpener;

// "Google Sheets": which kinds the export copies, whether it updates by
// itself, the upload's state and the way to the sheet. The choices are a
// local copy stored only by the save button.
class SheetsSettingsPage : public SubPage {
    Q_OBJECT
public:
    SheetsSettingsPage(SheetsSync &sync, UrlOpener &browser, QWidget *parent = nullptr);
    // Opens the sheet in the system's browser.
    explicit SheetsSettingsPage(SheetsSync &sync, QWidget *parent = nullptr);
    ~SheetsSettingsPage() override;

    CheckCircle *tick(const QString &kind) const;
    ListRow *tickRow(const QString &kind) const;
    SwitchButton *autoSwitch() const { return m_autoSwitch; }
    FilledButton *saveButton() const { return m_save; }
    OutlinedButton *updateButton() const { return m_update; }
    OutlinedButton *openButton() const { return m_open; }
    TextView *statusText() const { return m_status; }
    ListRow *accountRow() const { return m_account; }
    QSet<QString> chosen() const { return m_tabs; }

private:
    void refresh() override;
    bool changedChoices() const;
    QCoro::Task<> toggle(QString kind, bool ticked);
    QCoro::Task<> save();
    QCoro::Task<> updateNow();
    void open();
    void snack(const QString &text);

    SheetsSync &m_sync;
    std::unique_ptr<UrlOpener> m_ownBrowser;
    UrlOpener &m_browser;
    QSet<QString> m_tabs;
    bool m_auto;
    bool m_busy = false;
    // Whose face the account row shows; none for the sign-in hint.
    std::optional<QString> m_shownEmail = QString(QChar(0));
    ListRow *m_account;
    QList<ListRow *> m_rows;
    QList<CheckCircle *> m_ticks;
    SwitchButton *m_autoSwitch;
    FilledButton *m_save;
    TextView *m_status;
    TextView *m_notice;
    OutlinedButton *m_update;
    OutlinedButton *m_open;
};

} // namespace zelmo
