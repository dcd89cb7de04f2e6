#pragma once

#include <QColor>
#include <QWidget>

namespace zelmo {

// A coloured rounded square with a white icon: leads settings rows and the
// rows of the More sheet.
class AppIconTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultSize = 30;

    AppIconTile(const QString &icon, const QColor &colour, int size = defaultSize, QWidget *parent = nullptr);

    void setColor(const QColor &colour);
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QColor m_color;
    int m_size;
};

} // namespace zelmo
