#pragma once

#include <QWidget>

namespace zelmo {

class IconButton;
class TextView;

// The home shell's bar: the app's name at the start (after the app icon in
// the narrow layout), then the search and lock buttons at the end.
class HomeAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 52;
    static constexpr int titleSpacing = 20;
    static constexpr int iconSize = 28;

    explicit HomeAppBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // The narrow layout shows the app icon before the name.
    void setNarrow(bool narrow);
    bool isNarrow() const { return m_narrow; }

    TextView *titleView() const { return m_title; }
    IconButton *searchButton() const { return m_search; }
    IconButton *lockButton() const { return m_lock; }
    // Where the app icon is drawn; empty in the wide layout.
    QRect iconRect() const;

    QSize sizeHint() const override { return QSize(400, barHeight); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    TextView *m_title;
    IconButton *m_search;
    IconButton *m_lock;
    bool m_narrow = false;
};

} // namespace zelmo
