/*
 * Checks two steps of writing dates: qtPattern turns a pattern in the app's letters into Qt's, and
 * format gives the text for a date, a time or both. Letters that qtPattern does not know raise
 * FormatError, so a bad pattern fails instead of printing odd text.
 */
#include "core/date_text.h"
#include "core/format_error.h"

#include <gtest/gtest.h>

namespace zelmo {

TEST(DateText, TranslatesTheAppsPatternsToQts)
{
    struct Case {
        const char *app;
        const char *qt;
    };
    const Case cases[] = {
        {"d MMM y", "d MMM yyyy"},
        {"EEE, d MMM", "ddd, d MMM"},
        {"h:mm a", "h:mm AP"},
        {"HH:mm", "HH:mm"},
        {"MMMM y", "MMMM yyyy"},
        {"yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm"},
        {"yyyyMMdd-HHmm", "yyyyMMdd-HHmm"},
        {"EEEE", "dddd"},
        {"d MMM 'at' h:mm a", "d MMM' at 'h:mm AP"},
        {"h 'o''clock'", "h' o''clock'"},
    };
    // Quoted text takes in the spaces next to it: d MMM 'at' h:mm a becomes d MMM' at 'h:mm AP. A
    // doubled quote inside stays doubled.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.app);
        EXPECT_EQ(DateText::qtPattern(QString::fromLatin1(c.app)), QString::fromLatin1(c.qt));
    }
    // The length of a run counts too: y and yyyy are known but yyy is not, and a is known but aa
    // is not.
    for (const char *unknown : {"G", "d MMM yyy", "zzz", "aa", "Q"}) {
        SCOPED_TRACE(unknown);
        EXPECT_THROW(DateText::qtPattern(QString::fromLatin1(unknown)), FormatError);
    }
}

TEST(DateText, FormatsInEnglishUnitedStates)
{
    const QDateTime afternoon(QDate(2026, 3, 5), QTime(14, 7));
    // Seven minutes past midnight is the edge case of the hour: h with a gives 12:07 AM, HH gives
    // 00:07.
    const QDateTime morning(QDate(2026, 3, 5), QTime(0, 7));
    struct Case {
        QDateTime moment;
        const char *pattern;
        const char *text;
    };
    const Case cases[] = {
        {afternoon, "d MMM y", "5 Mar 2026"},
        {afternoon, "EEE, d MMM", "Thu, 5 Mar"},
        {afternoon, "h:mm a", "2:07 PM"},
        {morning, "h:mm a", "12:07 AM"},
        {afternoon, "HH:mm", "14:07"},
        {morning, "HH:mm", "00:07"},
        {afternoon, "MMMM y", "March 2026"},
        {afternoon, "EEEE", "Thursday"},
        {afternoon, "d MMM 'at' h:mm a", "5 Mar at 2:07 PM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(DateText::format(c.moment, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(DateText::format(QDate(2026, 12, 25), QStringLiteral("EEE, d MMM")), QStringLiteral("Fri, 25 Dec"));
    EXPECT_EQ(DateText::format(QTime(21, 0), QStringLiteral("h:mm a")), QStringLiteral("9:00 PM"));
}

} // namespace zelmo
