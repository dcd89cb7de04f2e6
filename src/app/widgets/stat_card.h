#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace zelmo {

class IconView;
class TextView;
class Tilt;
class ValueLine;

// A small statistic card: an icon and a label, the value, an optional
// caption; it leans toward the pointer.
class StatCard : public QWidget {
    Q_OBJECT
public:
    StatCard(const QString &icon, const QString &label, const QString &value, QWidget *parent = nullptr);

    void setValue(const QString &value);
    void setNumber(double number, std::function<QString(double)> format);
    void setCaption(const QString &caption);
    void setColor(const std::optional<QColor> &colour);

    ValueLine *valueLine() const { return m_value; }

private:
    IconView *m_icon;
    TextView *m_label;
    ValueLine *m_value;
    TextView *m_caption;
};

} // namespace zelmo
