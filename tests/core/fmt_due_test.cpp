/*
 * Compares fmtDue(due, now) with exact English texts for pairs of local times around one moment.
 * The day part comes from the two calendar dates, and the clock part is left out when the due time
 * is 23:59. Every time is built by at() in the process's time zone, so the daylight-saving rows
 * mean what they say only when the tests run in the zone named below.
 */
#include "core/fmt_due.h"
#include "core/local_time.h"

#include <gtest/gtest.h>

namespace zelmo {

namespace {

QDateTime at(int year, int month, int day, int hour, int minute)
{
    return localDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

// The tests run in Europe/Berlin: the clocks go forward in the night to
// 29 March 2026 and back in the night to 25 October 2026.
TEST(FmtDue, NamesTheDayAndTheTimeOnTheLocalCalendar)
{
    struct Case {
        const char *what;
        QDateTime now;
        QDateTime due;
        const char *text;
    };
    // Hours apart do not decide the day. 24 October 00:05 to 25 October 23:55 is 48 h 50 min
    // because of the extra hour, yet the text is "Tomorrow"; 28 March 23:30 to 29 March 00:30 is a
    // single hour and is "Tomorrow" too. Rows at 23:50 and 23:55 keep their clock time.
    const Case cases[] = {
        {"yesterday", at(2026, 3, 14, 10, 0), at(2026, 3, 13, 15, 30), "Yesterday 3:30 PM"},
        {"today", at(2026, 3, 14, 10, 0), at(2026, 3, 14, 8, 5), "Today 8:05 AM"},
        {"tomorrow", at(2026, 3, 14, 10, 0), at(2026, 3, 15, 9, 0), "Tomorrow 9:00 AM"},
        {"two days ahead", at(2026, 3, 14, 10, 0), at(2026, 3, 16, 9, 0), "16 Mar 9:00 AM"},
        {"two days back", at(2026, 3, 14, 10, 0), at(2026, 3, 12, 0, 0), "12 Mar 12:00 AM"},
        {"all day yesterday", at(2026, 3, 14, 10, 0), at(2026, 3, 13, 23, 59), "Yesterday"},
        {"all day today", at(2026, 3, 14, 0, 0), at(2026, 3, 14, 23, 59), "Today"},
        {"all day tomorrow", at(2026, 3, 14, 23, 58), at(2026, 3, 15, 23, 59), "Tomorrow"},
        {"all day ahead", at(2026, 3, 14, 10, 0), at(2026, 3, 5, 23, 59), "5 Mar"},
        {"tomorrow over the short night", at(2026, 3, 28, 23, 30), at(2026, 3, 29, 0, 30), "Tomorrow 12:30 AM"},
        {"yesterday over the short night", at(2026, 3, 29, 23, 30), at(2026, 3, 28, 0, 0), "Yesterday 12:00 AM"},
        {"tomorrow, the day after the short night", at(2026, 3, 29, 0, 10), at(2026, 3, 30, 23, 50),
         "Tomorrow 11:50 PM"},
        {"tomorrow over the long night", at(2026, 10, 24, 0, 5), at(2026, 10, 25, 23, 55), "Tomorrow 11:55 PM"},
        {"yesterday over the long night", at(2026, 10, 25, 23, 50), at(2026, 10, 24, 0, 5), "Yesterday 12:05 AM"},
        {"two days over the long night", at(2026, 10, 24, 23, 0), at(2026, 10, 26, 0, 30), "26 Oct 12:30 AM"},
        {"today in the long night", at(2026, 10, 25, 0, 30), at(2026, 10, 25, 23, 30), "Today 11:30 PM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.now.isValid() && c.due.isValid());
        EXPECT_EQ(fmtDue(c.due, c.now), QString::fromLatin1(c.text));
    }
}

TEST(FmtDue, ReadsADueTimeGivenInUtcAsLocal)
{
    const QDateTime now = at(2026, 3, 14, 10, 0);
    // 23:59 local is 22:59 UTC in winter: still the all-day mark.
    EXPECT_EQ(fmtDue(at(2026, 3, 15, 23, 59).toUTC(), now), QStringLiteral("Tomorrow"));
    // 00:30 on 15 March is 23:30 UTC on 14 March, so taking the date before converting to local
    // time would give "Today".
    EXPECT_EQ(fmtDue(at(2026, 3, 15, 0, 30).toUTC(), now), QStringLiteral("Tomorrow 12:30 AM"));
}

} // namespace zelmo
