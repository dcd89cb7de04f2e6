/*
 * Cuts the page's flat list of markers and rows into titled groups in one pass, holding the
 * current group until the next marker or the end closes it.
 */
#include "screens/settings/settings_grouping.h"

namespace zelmo {

QList<SettingsGroup> groupSettings(const QList<SettingsItem> &items)
{
    QList<SettingsGroup> groups;
    SettingsGroup collecting;
    auto close = [&groups, &collecting] {
        if (!collecting.rows.isEmpty())
            groups.append(collecting);
        collecting = SettingsGroup();
    };
    for (const SettingsItem &item : items) {
        if (item.isHeader()) {
            close();
            collecting.title = item.title;
        } else {
            collecting.rows.append(item.widget);
        }
    }
    close();
    return groups;
}

} // namespace zelmo
