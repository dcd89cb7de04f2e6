#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <array>

namespace zelmo {

enum class TextRole {
    DisplayLarge,
    DisplayMedium,
    DisplaySmall,
    HeadlineLarge,
    HeadlineMedium,
    HeadlineSmall,
    TitleLarge,
    TitleMedium,
    TitleSmall,
    BodyLarge,
    BodyMedium,
    BodySmall,
    LabelLarge,
    LabelMedium,
    LabelSmall,
};

// One text style of the type scale. Sizes and letter spacing are logical
// pixels; the line height is a multiple of the size (0: the font's own).
struct TextStyle {
    QString family;
    qreal size = 14;
    int weight = 400;
    qreal letterSpacing = 0;
    qreal lineHeight = 0;
    QColor color;

    TextStyle withSize(qreal value) const;
    TextStyle withWeight(int value) const;
    TextStyle withColor(const QColor &value) const;

    // The font at the platform's text scale; bold text raises every weight
    // below bold to bold.
    QFont font(qreal textScale = 1.0, bool boldText = false) const;
    // The distance between two baselines in pixels at that scale.
    qreal lineSpacing(qreal textScale = 1.0, bool boldText = false) const;

    bool operator==(const TextStyle &other) const = default;
};

// The app's fifteen text styles over its two families.
class TypeScale {
public:
    static constexpr const char *textFamily = "Inter";
    static constexpr const char *displayFamily = "Inter Display";
    static constexpr int roleCount = 15;

    static TypeScale build(const QColor &onSurface);

    const TextStyle &style(TextRole role) const { return m_styles[static_cast<int>(role)]; }

private:
    std::array<TextStyle, roleCount> m_styles;
};

} // namespace zelmo
