#pragma once

#include <QProxyStyle>

class QStyleOptionMenuItem;

namespace zelmo {

class AccentCaret;

// The shapes of the stock Qt widgets the screens use (text fields, scroll
// bars, sliders, progress bars, check boxes, tool tips, menus), painted from
// the palette the look gives every window: filled rounded fields with an
// accent line and an accent text cursor when focused, thin scroll bars, round
// check boxes, the app's focus ring for keyboard focus.
class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    AppStyle();

    // A menu with this property true draws its checkable items as a choice
    // list: tall rows, the label, and a check mark at the end of the chosen.
    static constexpr const char *choiceMenu = "zelmoChoiceMenu";

    // Makes it the application's style once.
    static void install();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;

private:
    void drawChoice(const QStyleOptionMenuItem &item, QPainter *painter, const QWidget *widget) const;

    AccentCaret *m_caret;
};

} // namespace zelmo
