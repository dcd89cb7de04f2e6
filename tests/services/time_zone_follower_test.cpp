/*
 * Checks that a zone change announced by a watcher makes the process read its local time zone
 * again, and that the follower deletes its watcher. The fixture points TZ at a link in a temporary
 * folder, so a test can switch zones without touching the system's. The offset of one fixed summer
 * moment shows which zone is in force.
 */
#include "services/time_zone_follower.h"
#include "services/time_zone_watcher.h"
#include "services/timedate_zone_watcher.h"

#include <QDateTime>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>

namespace zelmo {

namespace {

class FakeTimeZoneWatcher : public TimeZoneWatcher {
public:
    void announce() { Q_EMIT zoneChanged(); }
};

// A zone file of the test's own that it can switch, standing in for
// /etc/localtime; TZ names it as start-up names the system's.
struct TimeZoneFollowerTest : testing::Test {
    QTemporaryDir dir;
    QByteArray savedZone = qgetenv("TZ");

    QString zoneFile() const { return dir.filePath(QStringLiteral("localtime")); }

    void pointAt(const char *zone)
    {
        // A link cannot be made over an existing name, so the old one goes first.
        QFile::remove(zoneFile());
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/") + QLatin1String(zone), zoneFile()));
    }

    void SetUp() override
    {
        pointAt("Europe/Berlin");
        // The leading colon marks the value as a file to read, and tzset makes the C library take
        // it up.
        qputenv("TZ", ":" + zoneFile().toLocal8Bit());
        tzset();
    }

    void TearDown() override
    {
        qputenv("TZ", savedZone);
        tzset();
    }

    static int summerOffset()
    {
        // 1 July 2026, noon UTC.
        return QDateTime::fromMSecsSinceEpoch(1782907200000).offsetFromUtc();
    }
};

} // namespace

TEST_F(TimeZoneFollowerTest, AnAnnouncedChangeIsReadAfresh)
{
    auto *watcher = new FakeTimeZoneWatcher;
    TimeZoneFollower follower(watcher);
    // This also makes the process read and keep Berlin's rules before the link moves; without it
    // the next check would prove nothing.
    ASSERT_EQ(summerOffset(), 2 * 3600);

    pointAt("America/New_York");
    EXPECT_EQ(summerOffset(), 2 * 3600) << "the zone once read is kept";
    watcher->announce();
    EXPECT_EQ(summerOffset(), -4 * 3600);
    EXPECT_EQ(qgetenv("TZ"), ":" + zoneFile().toLocal8Bit());
}

TEST_F(TimeZoneFollowerTest, TheFollowerOwnsItsWatcher)
{
    QPointer<FakeTimeZoneWatcher> watcher = new FakeTimeZoneWatcher;
    {
        TimeZoneFollower follower(watcher);
        EXPECT_EQ(watcher->parent(), &follower);
    }
    EXPECT_TRUE(watcher.isNull());
}

TEST(TimedateZoneWatcher, OnlyTheZonePropertyCounts)
{
    // A property may be reported with its new value or merely named as invalidated, and either way
    // has to count.
    const struct {
        QVariantMap changed;
        QStringList invalidated;
        bool zone;
    } cases[] = {
        {{{QStringLiteral("Timezone"), QStringLiteral("Asia/Tokyo")}}, {}, true},
        {{}, {QStringLiteral("Timezone")}, true},
        {{{QStringLiteral("NTP"), true}}, {QStringLiteral("LocalRTC")}, false},
        {{}, {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TimedateZoneWatcher::mentionsZone(c.changed, c.invalidated), c.zone);
}

} // namespace zelmo
