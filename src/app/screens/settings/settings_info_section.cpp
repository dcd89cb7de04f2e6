/*
 * Builds the rows of the Help & info section, which lead the user to a page inside the app or to
 * something outside it. helpAndInfo makes the share row and the About row, and while About is open
 * it appends aboutRows, which ends with versionBlock. The rows are made afresh on each build from
 * the screen's current state, so a tap on About only changes that state and leaves the rest to the
 * rebuild.
 */
#include "core/app_links.h"
#include "core/detach.h"
#include "core/license_registry.h"
#include "screens/settings/help_screen.h"
#include "screens/settings/license_page.h"
#include "screens/settings/settings_rows.h"
#include "screens/settings/settings_screen.h"
#include "screens/settings/settings_sections.h"
#include "screens/settings/update_row.h"
#include "services/settings_service.h"
#include "widgets/links_out.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/navigator.h"

#include <QPointer>

namespace zelmo {

namespace {

// Takes ownership of the page: the navigator gets it, or it is deleted here when the context sits
// in no navigator, since nothing else would free it.
void push(QWidget *context, QWidget *page)
{
    if (Navigator *navigator = Navigator::of(context))
        navigator->push(page);
    else
        delete page;
}

ListRow *linkRow(SettingsScreen &screen, const QString &title, const QString &glyph, const QColor &colour,
                 const QString &path)
{
    ListRow *row = SettingsRows::row(title, glyph, colour);
    SettingsRows::addGlyph(row, QStringLiteral("arrow.up.right.square"));
    row->setTappable(true);
    // The lambda may hold the bare row because the row is the sender, so it exists whenever this
    // runs. The path, such as /privacy, is turned into the full address only at the tap.
    QObject::connect(row, &ListRow::tapped, &screen,
                     [row, path] { detach(LinksOut::openWebPage(row, AppLinks::sitePage(path))); });
    return row;
}

} // namespace

QList<QWidget *> SettingsSections::helpAndInfo(SettingsScreen &screen)
{
    const IosTokens &ios = Look::of(&screen).ios();
    const QString appName = screen.settings().get(SettingKeys::appName);
    ListRow *share = SettingsRows::row(QStringLiteral("Share ") + appName, QStringLiteral("share"), ios.blue);
    share->setTappable(true);
    QObject::connect(share, &ListRow::tapped, share, [share, appName] { detach(LinksOut::shareApp(share, appName)); });

    // The title does not open the explanation here, because a tap on this row opens and closes the
    // section.
    ListRow *about = SettingsRows::hintRow(QStringLiteral("About"), QStringLiteral("about"),
                                           QStringLiteral("Help, feedback, privacy, terms, delete data"), false,
                                           QStringLiteral("info.circle"), SettingsRows::gray());
    about->setTappable(true);
    about->setTrailing(new QWidget);
    // The chevron shows only while the rows below are hidden; the description tells a screen
    // reader the same state in words.
    about->setChevron(!screen.isAboutOpen());
    about->setAccessibleDescription(screen.isAboutOpen() ? QStringLiteral("Open") : QStringLiteral("Closed"));
    QPointer<SettingsScreen> self(&screen);
    // Flips the state through the screen, whose refresh then builds this row again with the new
    // chevron and description.
    QObject::connect(about, &ListRow::tapped, about, [self] {
        if (self)
            self->setAboutOpen(!self->isAboutOpen());
    });
    QList<QWidget *> rows{share, about};
    if (screen.isAboutOpen())
        rows << aboutRows(screen);
    return rows;
}

QList<QWidget *> SettingsSections::aboutRows(SettingsScreen &screen)
{
    const IosTokens &ios = Look::of(&screen).ios();
    const QString appName = screen.settings().get(SettingKeys::appName);
    QPointer<SettingsScreen> self(&screen);
    QList<QWidget *> rows;

    ListRow *help = SettingsRows::row(QStringLiteral("Help & FAQ"), QStringLiteral("question.circle"), ios.indigo);
    help->setChevron(true);
    help->setTappable(true);
    // The page is built at the tap, and only if the screen still exists, because push needs it to
    // find the navigator.
    QObject::connect(help, &ListRow::tapped, help, [self, appName] {
        if (self)
            push(self, new HelpScreen(appName, SettingsScreen::versionText()));
    });
    rows << help;

    ListRow *feedback = SettingsRows::hintRow(QStringLiteral("Send feedback"), QStringLiteral("send-feedback"),
                                              QStringLiteral("Tell us what to fix or add"), false,
                                              QStringLiteral("text.bubble"), ios.green);
    feedback->setTappable(true);
    QObject::connect(feedback, &ListRow::tapped, feedback, [feedback, appName] {
        detach(LinksOut::sendFeedback(feedback, appName, SettingsScreen::versionText()));
    });
    rows << feedback;

    ListRow *rate = SettingsRows::hintRow(QStringLiteral("Rate ") + appName, QStringLiteral("rate"),
                                          QStringLiteral("Leave a rating on Google Play"), false,
                                          QStringLiteral("star"), ios.orange);
    SettingsRows::addGlyph(rate, QStringLiteral("arrow.up.right.square"));
    rate->setTappable(true);
    QObject::connect(rate, &ListRow::tapped, rate, [rate] { detach(LinksOut::rateApp(rate)); });
    rows << rate;

    rows << linkRow(screen, QStringLiteral("Privacy policy"), QStringLiteral("hand.raised"), ios.blue,
                    QStringLiteral("/privacy"));
    rows << linkRow(screen, QStringLiteral("Terms of use"), QStringLiteral("doc.text"), ios.blue,
                    QStringLiteral("/terms"));
    rows << linkRow(screen, QStringLiteral("How to delete your data"), QStringLiteral("trash"), ios.red,
                    QStringLiteral("/delete-data"));
    // Without an update check the row is left out. The desktop service may be null and is passed
    // on as it is.
    if (ComputerUpdate *update = screen.update())
        rows << new UpdateRow(*update, screen.desktop());
    rows << versionBlock(screen);
    return rows;
}

QList<QWidget *> SettingsSections::versionBlock(SettingsScreen &screen)
{
    const QString appName = screen.settings().get(SettingKeys::appName);
    // Read once for both uses: the licence page gets a copy through the lambda, and the version
    // line shows it. When the version cannot be read it is empty, and the line shows only the
    // fixed text after it.
    const QString version = SettingsScreen::versionText();
    ListRow *licences = SettingsRows::hintRow(QStringLiteral("Third-party licences"),
                                              QStringLiteral("third-party-licences"),
                                              QStringLiteral("Fonts, icons and code from other makers that Zelmo uses"),
                                              false, QStringLiteral("doc.text"), SettingsRows::gray());
    licences->setChevron(true);
    licences->setTappable(true);
    QPointer<SettingsScreen> self(&screen);
    QObject::connect(licences, &ListRow::tapped, licences, [self, appName, version] {
        if (self)
            push(self, new LicensePage(LicenseRegistry::app(), appName, version));
    });
    ListRow *line = SettingsRows::row(appName + QStringLiteral(" version"), QStringLiteral("info.circle"),
                                      SettingsRows::gray());
    line->setSubtitle(version + QStringLiteral(" · by Keldrith"));
    return {licences, line};
}

} // namespace zelmo
