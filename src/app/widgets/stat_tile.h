#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace zelmo {

class Glass;
class TextView;
class Tilt;
class ValueLine;

// A statistic on a card that leans toward the pointer: a title, the value
// (with an optional unit; a number counts to new values), and a caption.
class StatTile : public QWidget {
    Q_OBJECT
public:
    StatTile(const QString &title, const QString &value, const QString &caption, QWidget *parent = nullptr);

    void setValue(const QString &value);
    void setNumber(double number, std::function<QString(double)> format);
    void setUnit(const QString &unit);
    void setCaption(const QString &caption);
    void setCaptionColor(const std::optional<QColor> &colour);
    void setTappable(bool on);

    ValueLine *valueLine() const { return m_value; }
    Tilt *tilt() const { return m_tilt; }
    Glass *glass() const { return m_glass; }
    TextView *captionView() const { return m_caption; }

Q_SIGNALS:
    void tapped();

private:
    Tilt *m_tilt;
    Glass *m_glass;
    TextView *m_title;
    ValueLine *m_value;
    TextView *m_caption;
};

} // namespace zelmo
