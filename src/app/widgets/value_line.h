#pragma once

#include "core/type_scale.h"

#include <QWidget>

#include <functional>

namespace zelmo {

class CountTween;
class Look;

// The value line of a statistic: the value (a text, or a number that counts)
// and an optional unit on one baseline, scaled down (never up) to fit the
// width and anchored at the left.
class ValueLine : public QWidget {
    Q_OBJECT
public:
    ValueLine(TextStyle (*style)(const Look &), QWidget *parent = nullptr);

    void setText(const QString &text);
    void setNumber(double number, std::function<QString(double)> format);
    void setUnit(const QString &unit);

    QString shownText() const;
    // The scale the line is drawn at in its width (at most 1).
    qreal fitScale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    qreal naturalWidth() const;

    TextStyle (*m_style)(const Look &);
    QString m_text;
    QString m_unit;
    std::function<QString(double)> m_format;
    CountTween *m_tween;
};

} // namespace zelmo
