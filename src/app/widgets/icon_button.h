#pragma once

#include "core/app_theme.h"

#include <QAbstractButton>

namespace zelmo {

// A tappable icon in the accent colour, at least 44 by 44 (app bar actions).
class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    IconButton(const QString &icon, const QString &label, int iconSize = 22, QWidget *parent = nullptr);

    void setInk(Ink ink);
    void setIcon(const QString &icon);
    QString iconName() const { return m_icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    int m_size;
    Ink m_ink = Ink::Accent;
};

} // namespace zelmo
