#pragma once

#include <QList>

class QWidget;

namespace zelmo {

class SettingsScreen;
class SheetsSync;

// The settings page's "Google Sheets" section: the one row "Upload to Google
// Sheets" that says whether the export runs and opens its page.
namespace SheetsSection {

QList<QWidget *> rows(SettingsScreen &screen, SheetsSync &sheets);

} // namespace SheetsSection

} // namespace zelmo
