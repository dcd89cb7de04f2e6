#include "services/settings_fixture.h"
#include "services/settings_look_source.h"

namespace zelmo {

// The date picker's weeks begin where the settings say, and a change tells
// the look.
TEST_F(SettingsTest, TheLookSourceGivesTheWeekStartAndTellsOfItsChange)
{
    SettingsLookSource source(*settings);
    EXPECT_EQ(source.weekStart(), 1);
    QSignalSpy changed(&source, &LookSource::changed);
    set(QStringLiteral("weekStart"), 7);
    EXPECT_EQ(source.weekStart(), 7);
    EXPECT_FALSE(changed.isEmpty());
}

} // namespace zelmo
