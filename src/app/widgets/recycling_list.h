#pragma once

#include <QHash>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

namespace zelmo {

class ViewportWatch;

// The base of the long lists (PageList, TaskList). The list is as tall as
// all its rows and lies in a page's scroll area, but it has row widgets only
// for the rows its ancestors leave visible, and gives them to other rows as
// they scroll away. A derived list names its rows (their heights and the
// space above each), makes and binds the widgets, and may measure a bound
// row whose height its content decides; rows below a row that grew move.
//
// Widgets keep their row's record (its key) when the rows are set anew, so a
// row's state carries on; a widget that is busy (a write under way) is not
// given another row until it has settled; the keyboard's focus stays in the
// list when its row scrolls away. While the list is hidden it gives its
// widgets back, but for one the derived list keeps, and makes them again
// when it is shown, before its first paint.
class RecyclingList : public QWidget {
    Q_OBJECT
public:
    explicit RecyclingList(QWidget *parent = nullptr);
    ~RecyclingList() override;

    int count() const { return int(m_heights.size()); }
    // The height of all rows with their gaps, without the margins.
    int contentHeight() const { return m_tops.back(); }
    // The row's box in the list's coordinates, between the side margins.
    QRect rowRect(int row) const;
    // The row at a height in the list's coordinates, -1 outside the rows.
    int rowAt(int y) const;
    // Scrolls the nearest scroll area holding the list so that the row is
    // in view.
    void scrollToRow(int row);
    // Every row widget that exists: bound, spare or still busy.
    int madeWidgets() const;
    // For assistive technology: the widgets of the rows on screen, top to
    // bottom, the one of a row (none off screen) and a widget's row (-1 for
    // none).
    QList<QWidget *> shownRowWidgets() const;
    QWidget *shownWidgetOf(int row) const { return m_bound.value(row); }
    int rowOfWidget(const QWidget *widget) const;

    QSize sizeHint() const override;

protected:
    // What the derived list says about its rows. Rows of one pool share
    // widgets (a header and a row are two pools).
    virtual int poolOf(int row) const;
    // A new widget for the row's pool (it is bound to the row next).
    virtual QWidget *makeWidget(int row) = 0;
    // Shows the row's content in the widget (it may have shown another row,
    // or the same one before a change).
    virtual void bindWidget(QWidget *widget, int row) = 0;
    // The widget's row scrolled away or left; it is hidden already.
    virtual void unbindWidget(QWidget *widget);
    // The record a row shows, which its widget keeps over a new set of rows
    // (empty: none).
    virtual QString keyOf(int row) const;
    // A bound row's height read from its widget, none where the row's height
    // is known.
    virtual std::optional<int> measure(QWidget *widget, int row);
    virtual bool isBusy(const QWidget *widget) const;
    // Whether a widget stays while the list is hidden (the one the focus
    // comes back to).
    virtual bool keepsWhenHidden(const QWidget *widget) const;
    // The widget's box inside its row's box.
    virtual QRect placeOf(int row, const QRect &box) const;
    // The list's width changed: heights that follow it may be read again.
    virtual void widthChanged();

    // Sets every row anew: its height and the space above it (none without
    // gaps). The rows on screen are bound again, each widget to its key's
    // row where that is on screen.
    void setRows(std::vector<int> heights, std::vector<int> gaps = {});
    int rowHeight(int row) const { return m_heights[size_t(row)]; }
    // A row's new height; the rows below move.
    void setRowHeight(int row, int height);
    void setMargins(const QMargins &margins);
    QMargins margins() const { return m_margins; }

    // Binds the row's widget again, when it has one.
    void rebind(int row);
    // Binds the rows now visible and gives back the others' widgets.
    void layoutRows();
    // A busy widget has settled: it may show another row again.
    void settle(QWidget *widget);
    // Whether the list is binding or releasing widgets just now.
    bool isLaying() const { return m_laying; }

    QWidget *widgetOf(int row) const { return m_bound.value(row); }
    // The bound rows, top to bottom.
    QList<int> boundRows() const;
    const QHash<int, QWidget *> &boundWidgets() const { return m_bound; }

    bool event(QEvent *event) override;

private:
    std::pair<int, int> visibleRows() const;
    void restack(int from);
    QWidget *bind(int row, QHash<QString, QWidget *> *kept);
    QWidget *takeKept(QHash<QString, QWidget *> *from, const QString &key, int pool);
    bool measureBound(int first, int last);
    void release(QWidget *widget);
    void releaseHeld();
    void discard(QWidget *widget);
    void giveBack();

    QMargins m_margins;
    std::vector<int> m_heights;
    std::vector<int> m_gaps;
    std::vector<int> m_tops; // by row, and the end
    QHash<int, QWidget *> m_bound;
    QHash<int, QString> m_keys; // of the bound rows
    QHash<int, QList<QWidget *>> m_spare;
    QHash<const QWidget *, int> m_pools;
    // Widgets kept while the list is hidden, by their rows' keys.
    QHash<QString, QWidget *> m_held;
    QList<QPointer<QWidget>> m_busy;
    ViewportWatch *m_viewport = nullptr;
    bool m_laying = false;
};

} // namespace zelmo
