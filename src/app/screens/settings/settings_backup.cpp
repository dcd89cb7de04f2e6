/*
 * Runs a backup or a restore from the file dialog to the closing message. Both choose a path, push
 * a wait page, let the data store work while a callback writes its progress on that page, take the
 * page away and report the outcome. The widget that started it and the wait page may both vanish
 * in between, so they are held by guarded pointers. The data store and the settings service are
 * plain references and must outlive the flow.
 */
#include "screens/settings/settings_backup.h"

#include "core/completion.h"
#include "core/error_text.h"
#include "data/data_store.h"
#include "screens/settings/settings_file_chooser.h"
#include "screens/settings/settings_screen.h"
#include "services/settings_service.h"
#include "widgets/ask_question.h"
#include "widgets/day_wait.h"
#include "widgets/navigator.h"

#include <QJsonObject>
#include <QLocale>
#include <QPointer>

namespace zelmo {

QString SettingsBackup::suggestedName(const QString &appName, const QDateTime &now)
{
    // The C locale keeps the digits plain in any system language; at 09:07 the name ends in
    // "-0907.zip". Both values go into one arg() call, so a "%2" within the app name is not
    // replaced.
    return QStringLiteral("%1-backup-%2.zip").arg(appName, QLocale::c().toString(now, QStringLiteral("yyyyMMdd-HHmm")));
}

QString SettingsBackup::progressText(qint64 done, qint64 total)
{
    // Qt's default format counts in powers of 1024 with two decimals: 1536 of 3072 bytes reads
    // "1.50 KiB of 3.00 KiB".
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("%1 of %2").arg(locale.formattedDataSize(done), locale.formattedDataSize(total));
}

DayWait *SettingsBackup::showWait(QWidget *context, const QString &title, const QString &subtitle)
{
    Navigator *navigator = Navigator::of(context);
    // With no navigator the work still goes on without a wait page: the progress callback and
    // endWait() both accept a null one.
    if (!navigator)
        return nullptr;
    auto *wait = new DayWait(title, subtitle);
    navigator->push(wait);
    return wait;
}

QCoro::Task<> SettingsBackup::endWait(DayWait *wait)
{
    QPointer<DayWait> page(wait);
    if (!page)
        co_return;
    Completion<bool> gone;
    // Both signals are connected before setDone(), so a finish that comes at once is not missed.
    // Listening for destroyed as well lets this coroutine go on when the page is deleted early;
    // otherwise it would wait forever.
    QObject::connect(wait, &DayWait::finished, wait, [gone]() mutable { gone.complete(true); });
    QObject::connect(wait, &QObject::destroyed, [gone]() mutable { gone.complete(false); });
    wait->setDone(true);
    co_await gone;
    if (!page)
        co_return;
    // Only the top page may be popped. If another lies over the wait page, pop() would take that
    // one away, so the wait page is deleted directly.
    if (Navigator *navigator = Navigator::of(page); navigator && navigator->topPage() == page)
        navigator->pop();
    else
        page->deleteLater();
}

QCoro::Task<> SettingsBackup::backup(QWidget *context, DataStore &data, SettingsService &settings,
                                     std::shared_ptr<SettingsFileChooser> chooser)
{
    QPointer<QWidget> page(context);
    const QString name = suggestedName(settings.get(SettingKeys::appName), QDateTime::currentDateTime());
    const QString path = co_await chooser->saveFile(context, QStringLiteral("Save backup"), name,
                                                    QStringLiteral("zip"));
    if (path.isEmpty() || !page)
        co_return;
    QPointer<DayWait> wait = showWait(page, QStringLiteral("Backing up everything"),
                                      QStringLiteral("Gathering your data"));
    auto progress = [wait](qint64 done, qint64 total) {
        if (wait)
            wait->setSubtitle(progressText(done, total));
    };
    // C++ does not allow co_await inside a catch block, so the exception is kept and reported
    // after the wait page has been ended, which happens on success and failure alike.
    std::exception_ptr failure;
    try {
        co_await data.exportBackup(path, QJsonObject::fromVariantMap(settings.exportAll()), std::move(progress));
    } catch (...) {
        failure = std::current_exception();
    }
    co_await endWait(wait);
    // If the page has gone the backup has still run; there is just nowhere to show the message.
    if (!page)
        co_return;
    if (failure)
        SettingsScreen::snack(page, QStringLiteral("Backup failed: ") + errorText(failure));
    else
        SettingsScreen::snack(page, QStringLiteral("Backup saved"));
}

QCoro::Task<> SettingsBackup::restore(QWidget *context, DataStore &data, SettingsService &settings,
                                      std::shared_ptr<SettingsFileChooser> chooser)
{
    QPointer<QWidget> page(context);
    const QString path = co_await chooser->openFile(context, QStringLiteral("Choose backup"), QStringLiteral("zip"));
    if (path.isEmpty() || !page)
        co_return;
    // Nothing of the chosen file is read before the user agrees, and a refusal leaves everything
    // as it was.
    const Question question{QStringLiteral("Restore backup?"),
                            QStringLiteral("This replaces ALL current tasks, notes, files and settings."),
                            QStringLiteral("Restore")};
    const bool sure = co_await askQuestion(page, question);
    if (!sure || !page)
        co_return;
    QPointer<DayWait> wait = showWait(page, QStringLiteral("Restoring your backup"),
                                      QStringLiteral("Reading the file"));
    auto progress = [wait](qint64 done, qint64 total) {
        if (wait)
            wait->setSubtitle(progressText(done, total));
    };
    std::exception_ptr failure;
    try {
        // The settings come out of the backup itself, so the store is imported first. If that
        // throws, importAll() is not called and the settings stay untouched.
        const QJsonObject restored = co_await data.importBackup(path, std::move(progress));
        co_await settings.importAll(restored.toVariantMap());
    } catch (...) {
        failure = std::current_exception();
    }
    co_await endWait(wait);
    if (!page)
        co_return;
    if (failure)
        SettingsScreen::snack(page, QStringLiteral("Restore failed: ") + errorText(failure));
    else
        SettingsScreen::snack(page, QStringLiteral("Backup restored"));
}

} // namespace zelmo
