#pragma once

#include "core/manual_clock.h"
#include "services/settings_service.h"
#include "support/diag_file.h"
#include "support/run_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zelmo {

// A settings service opened on a folder of its own, with a clock that moves
// only when the test moves it and the diagnostics log read back.
struct SettingsTest : testing::Test {
    DiagFile log;
    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 30))};
    std::unique_ptr<SettingsService> settings;
    std::unique_ptr<QSignalSpy> changes;

    SettingsTest() { open(); }

    void open()
    {
        settings = std::make_unique<SettingsService>(clock);
        runTask(settings->init(dir.path()));
        changes = std::make_unique<QSignalSpy>(settings.get(), &SettingsService::changed);
    }

    void set(const QString &key, const QVariant &value) { runTask(settings->set(key, value)); }
    void remote(const QString &key, const QString &text) { runTask(settings->applyRemote(key, text)); }
};

} // namespace zelmo
