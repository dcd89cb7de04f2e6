// Pictures of the page kit: a page holding a long list (wide, narrow,
// scrolled far down, with the keyboard's focus) and the set-up screen.

#include "app_services.h"
#include "gallery.h"
#include "screens/settings/setup_screen.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "widgets/add_button.h"
#include "widgets/large_title.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/page.h"
#include "widgets/page_list.h"
#include "widgets/page_list_source.h"
#include "widgets/segmented_control.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace zelmo {

namespace {

// A thousand money entries, six a day under a header for each day.
class EntriesSource : public PageListSource {
public:
    // Six entries and a header make seven rows a day, so 170 days give 1020 entries in 1190 rows.
    // The page's subtitle has the 1,020 written out by hand and must change with these numbers.
    static constexpr int perDay = 6;
    static constexpr int days = 170;

    int count() const override { return days * (perDay + 1); }
    QString id(int row) const override { return QStringLiteral("e%1").arg(row); }
    // The header test comes first because the two patterns overlap: row 21 divides by both 7 and 3
    // and is a header. Row 3 has two lines, row 4 has one.
    int kind(int row) const override
    {
        if (row % (perDay + 1) == 0)
            return PageListItem::Header;
        return row % 3 == 0 ? PageListItem::TwoLines : PageListItem::Line;
    }
    // Works everything out from the row number, so a row looks the same each time it is asked for.
    // Row 15 gives day 15 / 7 = 2, so it falls under 12 March, two days before the newest header.
    PageListItem item(int row) const override
    {
        static const char *const names[] = {"Groceries at the corner shop",
                                            "Bus pass",
                                            "Coffee",
                                            "Rent",
                                            "A very long name for a birthday present that does not fit",
                                            "Books",
                                            "Electricity"};
        static const char *const icons[] = {"creditcard.fill", "calendar",  "star",      "house.fill",
                                            "sparkles",        "book.fill", "flame.fill"};
        PageListItem item;
        const int day = row / (perDay + 1);
        if (kind(row) == PageListItem::Header) {
            item.title = QDate(2026, 3, 14).addDays(-day).toString(QStringLiteral("dddd, d MMMM"));
            return item;
        }
        // One index serves the names, icons and tiles, so the three arrays must keep seven items
        // each.
        const int n = row % 7;
        const IosTokens &ios = IosTokens::lightSet();
        const QColor tiles[] = {ios.green, ios.blue, ios.orange, ios.indigo, ios.pink, ios.brown, ios.red};
        item.title = QString::fromLatin1(names[n]);
        item.icon = QString::fromLatin1(icons[n]);
        item.iconTile = tiles[n];
        if (kind(row) == PageListItem::TwoLines)
            item.subtitle = QStringLiteral("Paid by card, split with Asha");
        // The product is taken modulo 4000 before 120 is added, so amounts run from 120 to at most
        // 4119. Row 200 gives 7400 % 4000 = 3400, shown as 3520.
        item.trailing = QStringLiteral("\u20b9 %1").arg(120 + row * 37 % 4000);
        item.chevron = true;
        return item;
    }
};

// Returns the page, not the navigator holding it, because scrollFar casts the scene back to a
// Page.
Page *entriesPage(QWidget *window)
{
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    auto *page = new Page;
    page->setTitle(QStringLiteral("Money"));
    page->largeTitle()->setSubtitle(QStringLiteral("1,020 entries this year"));
    auto *period = new SegmentedControl({QStringLiteral("Week"), QStringLiteral("Month"), QStringLiteral("Year")});
    period->setCurrentIndex(2);
    page->add(period);
    auto *source = new EntriesSource;
    auto *list = new PageList;
    list->setLeadingSize(30);
    list->setSource(source);
    list->setAccessibleName(QStringLiteral("Entries"));
    page->add(list);
    page->setAddButton(new AddButton(QStringLiteral("New entry")));
    // The source has no parent, so it is deleted by hand. destroyed is emitted from the QObject
    // destructor, after the list's own destructor has run, so the list never outlives its source.
    QObject::connect(list, &QObject::destroyed, [source] { delete source; });
    navigator->setRootPage(page);
    return page;
}

QWidget *entries(QWidget *window)
{
    return entriesPage(window);
}

void scrollFar(ManualUiClock &clock, QWidget *scene)
{
    // The cast is unchecked, so this step may be paired with the entries builder but not with
    // setup.
    auto *page = static_cast<Page *>(scene);
    // A scroll bar clamps its value, so a shorter list would stop at its end.
    page->scrollArea()->verticalScrollBar()->setValue(40000);
    clock.advance(500);
}

void focusRow(ManualUiClock &clock, QWidget *scene)
{
    auto *list = scene->findChild<PageList *>();
    // Only the active window has a focus; the picture's window is never
    // shown on a screen, so it is made active by hand.
    QApplication::setActiveWindow(scene->window());
    // The Tab reason gives the list its focus as the keyboard would, not as a click.
    list->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    clock.advance(500);
}

// Settings on a folder of their own and the app lock, kept until the
// picture's window goes.
class SetupServices : public QObject {
public:
    // The lock is made after the settings have been read from the folder, so it starts from loaded
    // settings. The secrets just need the settings object to exist.
    SetupServices()
    {
        services.settings = std::make_unique<SettingsService>();
        services.secrets = std::make_unique<SecretChecks>(*services.settings);
        QCoro::Task<> init = services.settings->init(dir.path());
        QCoro::waitFor(init);
        services.lock = std::make_unique<LockController>(*services.settings, *services.secrets);
        services.sound = std::make_unique<SoundService>(*services.settings);
    }
    // Drops the lock while the settings and secrets it refers to still stand, whatever order
    // AppServices declares them in.
    ~SetupServices() override { services.lock.reset(); }

    QTemporaryDir dir;
    AppServices services;
};

// The services are made first but parented last, so the window deletes the navigator and its
// screen before them. The screen itself is returned for typeName to cast.
QWidget *setup(QWidget *window)
{
    auto *held = new SetupServices;
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    auto *screen = new SetupScreen(*held->services.settings, *held->services.lock);
    navigator->setRootPage(screen);
    held->setParent(window);
    return screen;
}

// Sends a key press for each letter, so the field reacts as it does to a user, which setText would
// not fully do. It works on scenes built by setup, as the cast is unchecked.
void typeName(ManualUiClock &clock, QWidget *scene)
{
    QTest::keyClicks(static_cast<SetupScreen *>(scene)->nameField(), QStringLiteral("Asha"));
    clock.advance(500);
}

} // namespace

QList<Scene> pageScenes()
{
    // Empty braces mean no step after building. The pairs matter: scrollFar and focusRow go with
    // entries, typeName with setup.
    return {
        {QStringLiteral("page-list-narrow"), 420, 760, entries, {}},
        {QStringLiteral("page-list-wide"), 1100, 700, entries, {}},
        {QStringLiteral("page-list-scrolled"), 420, 760, entries, scrollFar},
        {QStringLiteral("page-list-focus"), 420, 760, entries, focusRow},
        {QStringLiteral("setup-narrow"), 420, 760, setup, {}},
        {QStringLiteral("setup-wide"), 1100, 700, setup, typeName},
    };
}

} // namespace zelmo
