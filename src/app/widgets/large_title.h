#pragma once

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace zelmo {

class TextView;

// A page's large title, with an optional subtitle below it and an optional
// control at the end of the row, aligned with the bottom of the title.
class LargeTitle : public QWidget {
    Q_OBJECT
public:
    explicit LargeTitle(const QString &title = {}, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    // A subtitle control of the caller's (its own style wins).
    void setSubtitleWidget(QWidget *subtitle);
    void setTrailing(QWidget *trailing);
    void setMargin(const QMargins &margin);

    TextView *titleView() const { return m_title; }
    TextView *subtitleView() const { return m_subtitle; }

private:
    QHBoxLayout *m_row;
    QVBoxLayout *m_column;
    TextView *m_title;
    TextView *m_subtitle;
    QWidget *m_trailing = nullptr;
};

} // namespace zelmo
