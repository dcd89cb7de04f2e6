#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace zelmo {

// One entry of the settings page's flat list: a section's title (a marker,
// never shown itself) or one row of the section above it.
struct SettingsItem {
    static SettingsItem header(const QString &title) { return {title, nullptr}; }
    static SettingsItem of(QWidget *row) { return {QString(), row}; }
    bool isHeader() const { return widget == nullptr; }

    QString title;
    QWidget *widget = nullptr;
};

// The rows between two markers, shown as one card under the section title.
struct SettingsGroup {
    QString title;
    QList<QWidget *> rows;
};

// Walks the flat list in order: each marker starts a group, and a marker
// with no rows after it makes none. Rows before the first marker form a
// group without a title.
QList<SettingsGroup> groupSettings(const QList<SettingsItem> &items);

} // namespace zelmo
