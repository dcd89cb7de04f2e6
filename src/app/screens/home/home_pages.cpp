/*
 * Holds the page order and each page's label and icon names in two static lists, built on first
 * use and then shared by all callers. Both follow the order of the HomePage enum.
 */
#include "screens/home/home_pages.h"

namespace zelmo {

const QList<HomePage> &HomePages::all()
{
    static const QList<HomePage> pages{
        HomePage::today, HomePage::tasks, HomePage::habits,   HomePage::money,    HomePage::journal,
        HomePage::notes, HomePage::files, HomePage::calendar, HomePage::settings,
    };
    return pages;
}

const HomePageInfo &HomePages::info(HomePage page)
{
    // The enum's value is the index: Money is 3 and finds the fourth entry. A page inserted in the
    // enum needs its entry at the same place here, or the pages after it show a neighbour's label
    // and icons.
    static const QList<HomePageInfo> infos{
        {QStringLiteral("Today"), QStringLiteral("house"), QStringLiteral("house.fill")},
        {QStringLiteral("Tasks"), QStringLiteral("checkmark.circle"), QStringLiteral("checkmark.circle.fill")},
        {QStringLiteral("Habits"), QStringLiteral("flame"), QStringLiteral("flame.fill")},
        {QStringLiteral("Money"), QStringLiteral("creditcard"), QStringLiteral("creditcard.fill")},
        {QStringLiteral("Journal"), QStringLiteral("book"), QStringLiteral("book.fill")},
        {QStringLiteral("Notes"), QStringLiteral("doc.text"), QStringLiteral("doc.text.fill")},
        {QStringLiteral("Files"), QStringLiteral("folder"), QStringLiteral("folder.fill")},
        {QStringLiteral("Calendar"), QStringLiteral("calendar"), QStringLiteral("calendar.today")},
        {QStringLiteral("Settings"), QStringLiteral("gear"), QStringLiteral("gear.fill")},
    };
    return infos[int(page)];
}

} // namespace zelmo
