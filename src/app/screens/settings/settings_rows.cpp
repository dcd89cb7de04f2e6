/*
 * Makes the settings page's rows and the controls at their end. A caller first makes a row, then
 * passes it to one of the add functions; those for controls copy the row's object name and
 * accessible name, so the row must have its names before. The switch, segments and drop-down get
 * their starting value before the callback is connected, so building a page does not write a
 * setting back.
 */
#include "screens/settings/settings_rows.h"

#include "widgets/app_icon_tile.h"
#include "widgets/hint_icon.h"
#include "widgets/hint_title.h"
#include "widgets/icon_view.h"
#include "widgets/list_row.h"
#include "widgets/segmented_control.h"
#include "widgets/switch_button.h"
#include "widgets/text_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zelmo {

// The title Theme gives settings:Theme, and its segments become settings:Theme:choice. Two rows
// with one title would share a name, and the focus could return to the wrong one.
QString SettingsRows::controlName(const QString &title)
{
    return QStringLiteral("settings:") + title;
}

QWidget *SettingsRows::tile(const QString &glyph, const QColor &colour)
{
    return new AppIconTile(glyph, colour, tileSize);
}

ListRow *SettingsRows::row(const QString &title, const QString &glyph, const QColor &colour)
{
    auto *row = new ListRow(title);
    row->setObjectName(controlName(title));
    row->setAccessibleName(title);
    if (!glyph.isEmpty())
        row->setLeading(tile(glyph, colour));
    return row;
}

ListRow *SettingsRows::hintRow(const QString &title, const QString &hintId, const QString &explanation,
                               bool titleToggles, const QString &glyph, const QColor &colour)
{
    auto *row = new ListRow(title);
    row->setObjectName(controlName(title));
    row->setAccessibleName(title);
    // The icon and the title widget get the same hintId, which ties them to one explanation.
    auto *icon = new HintIcon(hintId, tile(glyph, colour));
    icon->setObjectName(controlName(title + QStringLiteral(":hint")));
    icon->setAccessibleName(QStringLiteral("What is '%1'?").arg(title));
    row->setLeading(icon);
    row->setTitleWidget(new HintTitle(title, hintId, explanation, titleToggles));
    return row;
}

SwitchButton *SettingsRows::addSwitch(ListRow *row, bool on, std::function<void(bool)> toggled)
{
    auto *button = new SwitchButton;
    button->setObjectName(row->objectName() + QStringLiteral(":switch"));
    button->setAccessibleName(row->accessibleName());
    button->setCheckedNow(on);
    QObject::connect(button, &QAbstractButton::toggled, button, std::move(toggled));
    row->setTrailing(button);
    row->setTappable(true);
    // The switch is the row's one stop for the keyboard.
    row->setFocusPolicy(Qt::NoFocus);
    // A tap goes through the button's own toggle, so it reaches the callback the same way as a
    // click on the switch.
    QObject::connect(row, &ListRow::tapped, button, &QAbstractButton::toggle);
    return button;
}

SegmentedControl *SettingsRows::addSegments(ListRow *row, const QStringList &labels, int current,
                                            std::function<void(int)> chosen)
{
    auto *segments = new SegmentedControl(labels);
    segments->setObjectName(row->objectName() + QStringLiteral(":choice"));
    segments->setAccessibleName(row->accessibleName());
    segments->setCurrentIndex(current);
    QObject::connect(segments, &SegmentedControl::activated, segments, std::move(chosen));
    row->setTrailing(segments);
    return segments;
}

QComboBox *SettingsRows::addDropDown(ListRow *row, const QStringList &labels, int current,
                                     std::function<void(int)> chosen)
{
    auto *box = new QComboBox;
    box->setObjectName(row->objectName() + QStringLiteral(":menu"));
    box->setAccessibleName(row->accessibleName());
    box->addItems(labels);
    box->setCurrentIndex(current);
    // activated comes only from the user's choice, also when the same entry is picked again, and
    // not from setCurrentIndex.
    QObject::connect(box, &QComboBox::activated, box, std::move(chosen));
    row->setTrailing(box);
    return box;
}

void SettingsRows::addGlyph(ListRow *row, const QString &glyph)
{
    row->setTrailing(new IconView(glyph, 18, Ink::TertiaryLabel));
}

QWidget *SettingsRows::stacked(const QString &title, QWidget *below, const QString &glyph, const QColor &colour)
{
    auto *box = new QWidget;
    box->setObjectName(controlName(title));
    // SettingsScreen::row finds a row by this accessible name.
    box->setAccessibleName(title);
    auto *row = new QHBoxLayout(box);
    // With a tile the title starts at 16 + 30 + 14 = 60 px, without one at 16 px.
    row->setContentsMargins(16, 10, 12, 12);
    row->setSpacing(14);
    if (!glyph.isEmpty())
        row->addWidget(tile(glyph, colour), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new TextView(title, TextRole::BodyLarge));
    column->addWidget(below);
    row->addLayout(column, 1);
    return box;
}

} // namespace zelmo
