/*
 * Sends settings from one store through a backup archive into a second store with its own folder
 * and clock, then compares what arrives.
 */
#include "services/settings_service.h"
#include "support/temp_store.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace zelmo {

// A backup carries the settings export and gives it back to the settings
// service of another computer with every kind intact.
TEST(BackupSettings, SettingsTravelThroughABackupWithTheirKinds)
{
    TempStore source;
    SettingsService settings(source.clock);
    runTask(settings.init(source.folder));
    runTask(settings.set(QStringLiteral("name"), QStringLiteral("Asha")));
    runTask(settings.set(QStringLiteral("weekStart"), 7));
    runTask(settings.set(QStringLiteral("haptics"), false));
    runTask(settings.set(QStringLiteral("sync.peers"), QStringLiteral("[\"phone\"]")));
    QTemporaryDir out;
    const QString archive = out.filePath(QStringLiteral("b.zip"));
    runTask(source.store->exportBackup(archive, QJsonObject::fromVariantMap(settings.exportAll())));

    TempStore target;
    SettingsService restored(target.clock);
    runTask(restored.init(target.folder));
    const QJsonObject back = runTask(target.store->importBackup(archive));
    runTask(restored.importAll(back.toVariantMap()));
    EXPECT_EQ(restored.get(SettingKeys::name), QStringLiteral("Asha"));
    EXPECT_EQ(restored.weekStart(), 7);
    EXPECT_FALSE(restored.get(SettingKeys::haptics));
    // The peers were set on the source, yet the key must have no value here: this setting does not
    // travel with a backup.
    EXPECT_FALSE(restored.value(QStringLiteral("sync.peers")).isValid());
    // JSON has a single number type, so the 7 could come back as another QVariant type and still
    // compare equal. The type ids are compared to catch that.
    EXPECT_EQ(restored.value(QStringLiteral("weekStart")).typeId(),
              settings.value(QStringLiteral("weekStart")).typeId());
}

} // namespace zelmo
