#pragma once

#include "core/app_theme.h"
#include "core/type_scale.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>

namespace zelmo {

// A text in one of the theme's styles and colours: plain text (outside text
// is never interpreted), wrapped to a number of lines with an ellipsis, or on
// one line cut with an ellipsis. It follows the look when the look changes.
// Its font, measures and the lines at the last few widths are worked out
// once and kept until the text, its style or the look changes: layouts ask
// for the height at a width many times a pass.
class TextView : public QWidget {
    Q_OBJECT
public:
    explicit TextView(const QString &text = {}, TextRole role = TextRole::BodyLarge, Ink ink = Ink::OnSurface,
                      QWidget *parent = nullptr);
    ~TextView() override;

    QString text() const { return m_text; }
    void setText(const QString &text);

    void setRole(TextRole role);
    void setInk(Ink ink);
    // A colour of its own instead of an ink (it then no longer follows the
    // theme's colours).
    void setColor(const QColor &colour);
    void setOpacity(qreal opacity);
    void setSize(qreal px);
    void setWeight(int weight);
    void setLetterSpacing(qreal px);
    // 0: as many lines as the text needs; 1: one line, never wrapped.
    void setMaxLines(int lines);
    void setAlignment(Qt::Alignment alignment);
    void setUpperCase(bool on);
    // Digits of equal width, so that changing numbers do not shift.
    void setTabularFigures(bool on);

    TextStyle effectiveStyle() const;
    QFont effectiveFont() const;
    QColor effectiveColor() const;
    // The text as drawn at a width, with cut lines ending in an ellipsis.
    QStringList linesFor(qreal width) const;
    qreal naturalWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_maxLines != 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    // The distance between baselines, and a line's width, in the font drawn.
    qreal lineSpacing() const;
    qreal lineAdvance(const QString &line) const;

private:
    struct Layout;

    QString shownText() const;
    // The font and measures in the look in force, made again when it changed.
    Layout &layout() const;
    QStringList breakLines(const Layout &layout, qreal width) const;
    qreal advance(const Layout &layout, const QString &line) const;
    void drawLine(QPainter &painter, const Layout &layout, const QString &line, qreal x, qreal baseline) const;
    void changed();

    QString m_text;
    TextRole m_role;
    Ink m_ink;
    std::optional<QColor> m_color;
    qreal m_opacity = 1.0;
    std::optional<qreal> m_size;
    std::optional<int> m_weight;
    std::optional<qreal> m_letterSpacing;
    int m_maxLines = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    bool m_upper = false;
    bool m_tabular = false;
    mutable std::unique_ptr<Layout> m_layout;
};

} // namespace zelmo
