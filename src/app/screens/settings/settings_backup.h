#pragma once

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;

namespace zelmo {

class DataStore;
class DayWait;
class SettingsFileChooser;
class SettingsService;

// The settings page's "Back up everything" and "Restore from backup": the
// file dialog, for a restore the question first, then the wait page with
// the progress while the store writes or reads the zip, and the message.
class SettingsBackup {
public:
    // "<app name>-backup-yyyyMMdd-HHmm.zip" at a local time.
    static QString suggestedName(const QString &appName, const QDateTime &now);
    // "12.5 MB of 40 MB".
    static QString progressText(qint64 done, qint64 total);

    static QCoro::Task<> backup(QWidget *context, DataStore &data, SettingsService &settings,
                                std::shared_ptr<SettingsFileChooser> chooser);
    static QCoro::Task<> restore(QWidget *context, DataStore &data, SettingsService &settings,
                                 std::shared_ptr<SettingsFileChooser> chooser);

private:
    // Pushes the wait page over the context's navigator.
    static DayWait *showWait(QWidget *context, const QString &title, const QString &subtitle);
    // Ends the wait and completes once the page has gone.
    static QCoro::Task<> endWait(DayWait *wait);
};

} // namespace zelmo
