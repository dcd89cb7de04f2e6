#pragma once

#include <QWidget>

class QScrollArea;
class QSpacerItem;
class QVBoxLayout;

namespace zelmo {

class GroupedList;
class LargeTitle;

// The base of a screen: a large title, one scroll area and in it the
// content column, and the slot of the floating add button. The column's
// insets and gaps are the look's metrics; on a wide window the column stops
// growing and is centred. A derived page builds its content in its
// constructor with add(), names what it shows through refreshOn() and
// brings it up to date in refresh().
class Page : public QWidget {
    Q_OBJECT
public:
    // The space above a widget in the column (ThemeMetrics: textGap, rowGap,
    // sectionGap).
    enum class Gap { None, Text, Row, Section };

    explicit Page(QWidget *parent = nullptr);

    // No title (the default) shows none.
    void setTitle(const QString &title);
    QString title() const;
    LargeTitle *largeTitle() const { return m_title; }

    // Adds a widget at the end of the column; the first one has no gap above
    // it.
    void add(QWidget *widget, Gap before = Gap::Section, Qt::Alignment alignment = {});
    // Adds a grouped list whose card lines up with the column.
    GroupedList *addGroup(const QString &header = {});
    QVBoxLayout *column() const { return m_column; }
    QWidget *columnWidget() const { return m_columnWidget; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // A form (set-up, sign-in): the narrower column, centred from top to
    // bottom.
    void setForm(bool on);
    bool isForm() const { return m_form; }

    // The floating add button, over the bottom right corner of the scroll
    // area wherever the page's size goes; the column makes room for it below
    // its end. The page takes it over; nullptr removes it.
    void setAddButton(QWidget *button);
    QWidget *addButton() const { return m_addButton; }

    // Any number of these signals in one turn of the event loop lead to one
    // refresh() on the next.
    template<typename Sender, typename Signal>
    void refreshOn(const Sender *source, Signal signal)
    {
        connect(source, signal, this, &Page::refreshLater);
    }
    void refreshLater();
    bool isRefreshPending() const { return m_refreshPending; }

protected:
    // Brings what the page shows up to date: once on the turn of the event
    // loop after it was built (its derived parts are complete then), and
    // after the notifications it refreshes on. A page may call it at once
    // too, where a change must show before the event loop runs.
    virtual void refresh() {}

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Body;
    void runRefresh();
    int gap(Gap gap) const;
    void placeAddButton();
    void relayout();

    QScrollArea *m_scroll;
    Body *m_body;
    QVBoxLayout *m_bodyLayout;
    LargeTitle *m_title;
    QSpacerItem *m_titleGap;
    QSpacerItem *m_above;
    QWidget *m_columnWidget;
    QVBoxLayout *m_column;
    QWidget *m_addButton = nullptr;
    bool m_form = false;
    bool m_refreshPending = false;
};

} // namespace zelmo
