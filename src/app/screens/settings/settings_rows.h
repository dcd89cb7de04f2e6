#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QWidget;

namespace zelmo {

class ListRow;
class SegmentedControl;
class SwitchButton;

// The rows of the settings page: a title, an optional leading icon tile and
// explanation, and a trailing control. Every control carries an object
// name taken from its row's title, so a rebuilt page finds the control that
// had the keyboard's focus again.
class SettingsRows {
public:
    static constexpr int tileSize = 30;
    // Rows of the settings page divide after their icon.
    static constexpr int dividerIndent = 62;
    static QColor gray() { return QColor(0x8E, 0x8E, 0x93); }

    static QWidget *tile(const QString &glyph, const QColor &colour);
    // A plain row, with a leading tile when a glyph is given.
    static ListRow *row(const QString &title, const QString &glyph = {}, const QColor &colour = {});
    // A row whose title opens an explanation under it (when titleToggles)
    // and whose icon toggles it too.
    static ListRow *hintRow(const QString &title, const QString &hintId, const QString &explanation, bool titleToggles,
                            const QString &glyph, const QColor &colour);
    // A switch at the row's end; a tap on the row beside the title flips it.
    static SwitchButton *addSwitch(ListRow *row, bool on, std::function<void(bool)> toggled);
    static SegmentedControl *addSegments(ListRow *row, const QStringList &labels, int current,
                                         std::function<void(int)> chosen);
    static QComboBox *addDropDown(ListRow *row, const QStringList &labels, int current,
                                  std::function<void(int)> chosen);
    // A trailing icon (a pencil, an arrow out) in the tertiary label colour.
    static void addGlyph(ListRow *row, const QString &glyph);
    // A title with a control 8 px under it across the row's width.
    static QWidget *stacked(const QString &title, QWidget *below, const QString &glyph = {}, const QColor &colour = {});

    static QString controlName(const QString &title);
};

} // namespace zelmo
