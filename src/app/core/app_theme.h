#pragma once

#include "core/brightness.h"
#include "core/ios_tokens.h"
#include "core/type_scale.h"

#include <QColor>
#include <QMargins>
#include <QPalette>

#include <optional>

namespace zelmo {

// The colour roles of a theme.
struct ColorScheme {
    QColor primary, onPrimary;
    QColor secondary, onSecondary;
    QColor tertiary, onTertiary;
    QColor error, onError;
    QColor surface, surfaceDim, onSurface;
    QColor primaryContainer, onPrimaryContainer;
    QColor secondaryContainer, onSecondaryContainer;
    QColor tertiaryContainer, onTertiaryContainer;
    QColor errorContainer, onErrorContainer;
    QColor surfaceBright, surfaceContainerLowest, surfaceContainerLow, surfaceContainer;
    QColor surfaceContainerHigh, surfaceContainerHighest;
    QColor onSurfaceVariant, outline, outlineVariant;
    QColor shadow, scrim;
    QColor inverseSurface, onInverseSurface, inversePrimary;
    QColor surfaceTint;

    bool operator==(const ColorScheme &other) const = default;
};

// Colours a control names instead of holding one, so that it follows the
// theme when the theme changes.
enum class Ink {
    OnSurface,
    Accent,
    SecondaryLabel,
    TertiaryLabel,
    Red,
    White,
    OnInverseSurface,
};

// Sizes of the standard controls, in logical pixels.
struct ThemeMetrics {
    qreal dividerThickness = 0.5;
    int appBarHeight = 48;
    int appBarIcon = 24;
    qreal cardRadius = 16;
    qreal dialogRadius = 20;
    qreal dialogTitleSize = 18;
    int dialogActionPadding = 16;
    int dialogActionBottom = 14;
    qreal sheetRadius = 24;
    QSize sheetHandle{36, 5};
    qreal menuRadius = 14;
    qreal messageBarRadius = 14;
    qreal fieldRadius = 12;
    int fieldPaddingH = 16;
    int fieldPaddingV = 14;
    qreal fieldFocusLine = 1.5;
    qreal fieldErrorLine = 1.2;
    qreal chipLabelSize = 14;
    QSize filledButtonMin{64, 50};
    int filledButtonPadH = 22;
    int filledButtonPadV = 14;
    int outlinedButtonPadH = 18;
    qreal buttonRadius = 14;
    qreal textButtonRadius = 12;
    QSize textButtonMin{44, 44};
    int iconButtonMin = 44;
    int listRowPadH = 16;
    int listRowMinPadV = 10;
    qreal segmentRadius = 9;
    qreal segmentTextSize = 13;
    int sliderTrack = 4;
    qreal checkBoxBorder = 1.5;
    qreal tooltipRadius = 10;

    // A page (Page): its column, the gaps in it and the floating add button.
    int pageInset = 16;      // left and right of the column
    int pageTitleInset = 20; // left and right of the large title
    int pageTop = 8;
    int pageBottom = 32;
    int pageMaxWidth = 720; // a wider page centres its column
    int formMaxWidth = 420; // the column of a form page
    int titleGap = 12;      // below the large title
    int sectionGap = 24;    // between the sections of a column
    int rowGap = 16;        // between the controls of a section
    int textGap = 6;        // between a heading and its text
    int addButtonSize = 56;
    int addButtonInset = 20; // from the bottom right corner of the scroll area

    // Rows of a grouped list (ListRow, GroupedList, PageList).
    int rowMinHeight = 44;
    int rowTrailingPad = 12;
    int rowSpacing = 14; // between the leading control, the texts and the trailing ones
    int rowTextGap = 2;  // between a title and its subtitle
    int rowChevron = 14;
    int groupHeaderTop = 18;
    int groupHeaderBottom = 7;

    // Dialogs (DialogBox) and forms (FormPage).
    QMargins dialogInsets{24, 20, 16, 12};    // around a dialog's column
    int dialogGap = 8;                        // between a dialog's parts
    int dialogButtonsTop = 12;                // above its row of buttons
    int dialogButtonGap = 8;                  // between its buttons
    int formTop = 8;                          // above a form's first card
    int formBottom = 40;                      // below its last
    QMargins dialogFormInsets{24, 20, 24, 8}; // the fields of a form shown as a dialog
    int dialogFormGap = 12;                   // between them
    int formFieldInset = 20;                  // left and right of plain fields in a form sheet
    QMargins pageBarInsets{4, 0, 8, 0};       // a pushed form's bar around Back and its actions
    int cardRowPad = 6;                       // left and right of a card row of several controls
    int fieldGap = 4;                         // between a field and the line under it
    // Cards and panels a page lays out itself (task cards, the Today and
    // habits pages' cards, the home shell's sheet and offers).
    int cardInset = 16;                    // left and right of such a card in the column
    int cardGap = 12;                      // between cards side by side, and above a row of them
    int cardPadding = 16;                  // around a chart or a legend in a card
    int glassPadding = 18;                 // left and right of a glass card's content
    int captionInset = 4;                  // left and right of a caption line in the column
    QMargins chartPadding{12, 24, 12, 12}; // around a bar chart, with room for its bubble above
    QMargins menuPadding{20, 14, 20, 12};  // around a page's menu of text buttons
    QMargins offerPadding{24, 24, 16, 12}; // around an offer that opens by itself
    QMargins sheetPadding{0, 4, 0, 20};    // around a sheet's list of rows
    int sidebarPadding = 10;               // around the sidebar's rows

    bool operator==(const ThemeMetrics &other) const = default;
};

// A complete theme for one brightness: what every control paints with.
class AppTheme {
public:
    Brightness brightness = Brightness::Light;
    ColorScheme scheme;
    TypeScale text;
    ThemeMetrics metrics;
    // The named colours attached to the theme; a theme may carry none.
    std::optional<IosTokens> tokens;

    QColor accent() const { return scheme.primary; }
    bool isDark() const { return brightness == Brightness::Dark; }

    // The named colours of this theme, or the set of its brightness when it
    // carries none.
    const IosTokens &ios() const;

    // The touch feedback colours.
    QColor pressedOverlay() const;
    QColor hoverOverlay() const;
    QColor selection() const;
    QColor messageBarAction() const;
    QColor selectedSegment() const;

    QColor ink(Ink ink) const;
    const TextStyle &style(TextRole role) const { return text.style(role); }

    // The colours of a theme part of the way from one theme to another (a
    // change of theme fades); everything else is the target's.
    static AppTheme between(const AppTheme &from, const AppTheme &to, qreal t);

    // The palette given to stock Qt widgets so that they match (AppStyle
    // paints their shapes from it). Link holds the accent.
    QPalette palette() const;
};

// A linear blend of each ARGB channel from a (t = 0) towards b (t = 1).
QColor blend(const QColor &a, const QColor &b, qreal t);

// The theme of one brightness around an accent colour from the palette.
AppTheme buildTheme(const QColor &accent, Brightness brightness);

} // namespace zelmo
