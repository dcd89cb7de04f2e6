#pragma once

#include <QAbstractButton>
#include <QColor>

namespace zelmo {

// The coloured marks of money categories: a category's badge (its symbol in
// white on a circle of its colour), a symbol to choose (a rounded square,
// filled with the chosen colour while chosen) and a colour to choose (a
// circle with a check mark while chosen). Choices are buttons that a click,
// Space or Enter presses; the owner decides what is chosen.
class CategorySwatch : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape { Badge, Symbol, Colour };

    CategorySwatch(Shape shape, const QString &icon, const QColor &colour, int size, QWidget *parent = nullptr);

    Shape shape() const { return m_shape; }
    QString iconName() const { return m_icon; }
    QColor colour() const { return m_colour; }
    void setIcon(const QString &icon);
    void setColour(const QColor &colour);
    void setChosen(bool on);
    bool isChosen() const { return isChecked(); }

    QSize sizeHint() const override { return QSize(m_size, m_size); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void nextCheckState() override {}

private:
    Shape m_shape;
    QString m_icon;
    QColor m_colour;
    int m_size;
};

} // namespace zelmo
