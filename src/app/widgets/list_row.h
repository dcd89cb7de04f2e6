#pragma once

#include <QWidget>

class QHBoxLayout;

namespace zelmo {

class TextView;

// A row of a grouped list: an optional leading control (an icon tile), a
// title with an optional subtitle, an optional trailing text and control,
// and a chevron when it opens something. Tappable rows highlight while
// pressed (inside the card's rounded shape) and emit tapped().
class ListRow : public QWidget {
    Q_OBJECT
public:
    explicit ListRow(const QString &title, QWidget *parent = nullptr);

    void setLeading(QWidget *leading);
    // A title control of its own (a HintTitle) in place of the text.
    void setTitleWidget(QWidget *title);
    void setSubtitle(const QString &subtitle);
    void setTrailingText(const QString &text);
    void setTrailing(QWidget *trailing);
    void setChevron(bool on);
    void setTappable(bool on);
    bool isTappable() const { return m_tappable; }

    TextView *titleView() const { return m_title; }
    TextView *subtitleView() const { return m_subtitle; }
    TextView *trailingTextView() const { return m_trailingText; }

    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QHBoxLayout *m_row;
    QWidget *m_leading = nullptr;
    TextView *m_title;
    TextView *m_subtitle;
    TextView *m_trailingText;
    QWidget *m_trailing = nullptr;
    QWidget *m_chevron;
    bool m_tappable = false;
    bool m_pressed = false;
};

} // namespace zelmo
