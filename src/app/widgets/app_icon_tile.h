#pragma once

#include "core/ios_tokens.h"

#include <QColor>
#include <QWidget>

namespace zelmo {

// A coloured rounded square with a white icon: leads settings rows and the
// rows of the More sheet.
class AppIconTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultSize = 30;

    // One of the look's colours, read as the tile paints, so it follows the
    // look when it changes.
    using Tone = QColor IosTokens::*;

    AppIconTile(const QString &icon, const QColor &colour, int size = defaultSize, QWidget *parent = nullptr);
    AppIconTile(const QString &icon, Tone tone, int size = defaultSize, QWidget *parent = nullptr);

    void setColor(const QColor &colour);
    QColor color() const;
    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    Tone m_tone = nullptr;
    QColor m_color;
    int m_size;
};

} // namespace zelmo
