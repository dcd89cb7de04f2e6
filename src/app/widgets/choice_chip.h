#pragma once

#include "core/ios_tokens.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

namespace zelmo {

// A choice chip: a label (with an optional leading icon) on a grey pill,
// filled with the accent, or a colour of its own, while it is selected. It
// does not select itself: a tap (or Space or Enter) emits clicked() and the
// owner decides what is selected. For accessibility it is a checkable button
// whose checked state is the selection.
class ChoiceChip : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int minHeight = 34;
    static constexpr int padH = 12;
    static constexpr int iconGap = 4;
    static constexpr int badgeGap = 6;

    explicit ChoiceChip(const QString &label = {}, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const { return text(); }
    // A figure after the label (a count), quieter than the label; empty:
    // none.
    void setBadge(const QString &badge);
    QString badge() const { return m_badge; }
    QColor badgeColor() const;
    void setSelected(bool on);
    bool isSelected() const { return isChecked(); }

    // An icon before the label, drawn at this size.
    void setIcon(const QString &name, int size = 16);
    QString iconName() const { return m_icon; }

    // A named colour of the theme in force, read when the chip paints.
    using Token = QColor IosTokens::*;

    // The fill of the selected chip (a colour, or a token that follows the
    // theme) and its label's colour; the accent and white when not given.
    void setSelectedFill(const std::optional<QColor> &fill);
    void setSelectedFill(Token token);
    void setSelectedLabel(const std::optional<QColor> &colour);
    // The icon's colour when not selected; the label's when not given.
    void setIconColor(Token token);
    // A fixed colour of the icon when not selected (a category's own).
    void setIconColor(const QColor &colour);

    // What is painted now.
    QColor fillColor() const;
    QColor labelColor() const;
    QColor iconColor() const;
    bool showsFocusRing() const { return hasFocus() && m_keyboardFocus; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void nextCheckState() override {}
    bool event(QEvent *event) override;

private:
    QFont labelFont() const;
    QFont badgeFont() const;

    QString m_icon;
    QString m_badge;
    int m_iconSize = 16;
    std::optional<QColor> m_selectedFill;
    Token m_fillToken = nullptr;
    std::optional<QColor> m_selectedLabel;
    Token m_iconToken = nullptr;
    std::optional<QColor> m_iconColour;
    // The ring shows while the focus came from the keyboard.
    bool m_keyboardFocus = false;
};

} // namespace zelmo
