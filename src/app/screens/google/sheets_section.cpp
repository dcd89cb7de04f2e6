/*
 * Builds the row with a subtitle read once from the sync object, and a tap handler that pushes a
 * new settings page onto the navigator around the screen.
 */
#include "screens/google/sheets_section.h"

#include "core/ios_tokens.h"
#include "google/sheets_sync.h"
#include "screens/google/sheets_settings_page.h"
#include "screens/settings/settings_rows.h"
#include "screens/settings/settings_screen.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/navigator.h"

#include <QPointer>

namespace zelmo {

QList<QWidget *> SheetsSection::rows(SettingsScreen &screen, SheetsSync &sheets)
{
    ListRow *row = SettingsRows::row(QStringLiteral("Upload to Google Sheets"), QStringLiteral("tablecells"),
                                     Look::of(&screen).ios().green);
    if (!sheets.connected())
        row->setSubtitle(QStringLiteral("Not connected"));
    else
        row->setSubtitle((sheets.on() ? QStringLiteral("Uploading to ") : QStringLiteral("Connected as ")) +
                         sheets.email());
    row->setChevron(true);
    row->setTappable(true);
    // The row may outlive either object, so the handler holds guarded pointers and a tap does
    // nothing once one of them is gone or no navigator is found.
    QPointer<SettingsScreen> self(&screen);
    QPointer<SheetsSync> sync(&sheets);
    QObject::connect(row, &ListRow::tapped, row, [self, sync] {
        if (Navigator *navigator = self && sync ? Navigator::of(self) : nullptr)
            navigator->push(new SheetsSettingsPage(*sync));
    });
    return {row};
}

} // namespace zelmo
