#pragma once

#include <QWidget>

namespace zelmo {

// A habit's round badge: its palette colour with its glyph in white (one of
// the habit symbols, or the first letter of its name).
class HabitBadge : public QWidget {
    Q_OBJECT
public:
    explicit HabitBadge(int diameter = 38, QWidget *parent = nullptr);

    void setHabit(int icon, int color, const QString &name);
    int diameter() const { return m_diameter; }

    // Draws a glyph centred in the box, the symbol at symbolSize.
    static void paintGlyph(QPainter &painter, const QRectF &box, int icon, const QString &name, const QColor &colour,
                           qreal symbolSize);

    QSize sizeHint() const override { return QSize(m_diameter, m_diameter); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_diameter;
    int m_icon = 0;
    int m_color = 0;
    QString m_name;
};

} // namespace zelmo
