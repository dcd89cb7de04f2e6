#pragma once

#include "core/app_theme.h"

#include <QWidget>

#include <optional>

namespace zelmo {

// One of the app's icons at a size, in an ink of the theme or a colour.
class IconView : public QWidget {
    Q_OBJECT
public:
    explicit IconView(const QString &name, int size = 24, Ink ink = Ink::SecondaryLabel, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    void setIconSize(int size);
    void setInk(Ink ink);
    void setColor(const QColor &colour);
    QColor effectiveColor() const;

    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QString m_name;
    int m_size;
    Ink m_ink;
    std::optional<QColor> m_color;
};

} // namespace zelmo
