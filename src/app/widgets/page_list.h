#pragma once

#include "core/change_set.h"
#include "widgets/page_list_item.h"
#include "widgets/recycling_list.h"

#include <QHash>

#include <functional>
#include <vector>

class QPainter;

namespace zelmo {

class Look;
class PageListRow;
class PageListSource;

// A list for records that may run to thousands (money entries, files,
// journal entries, search results) in the look of grouped lists:
// rows in cards, a header row starting each group, hairlines between rows.
// It is as tall as all its rows and lies in a page's scroll area, but makes
// row widgets only for the rows its ancestors leave visible, and binds them
// to other rows as they scroll away (RecyclingList). Its source is asked for
// items only for those rows.
//
// The list takes the keyboard focus as one control: Up, Down, Page Up, Page
// Down, Home and End move the current row (headers are passed over) and
// scroll it into view; Enter, Return and Space activate it, as does a
// click. The current row shows a focus ring while the focus came from the
// keyboard. Each row widget carries its item's spoken name, and the current
// row is announced as focused.
//
// Changes come by record id (apply()) or as a whole (reset()); a row widget
// stays with its record through both.
class PageList : public RecyclingList {
    Q_OBJECT
public:
    // Draws the content of a row of a caller's kind: the part between the
    // leading icon and the trailing text (the list draws the card, hairline,
    // press and focus).
    using Painter =
        std::function<void(QPainter &painter, const QRect &content, const PageListItem &item, const Look &look)>;

    explicit PageList(QWidget *parent = nullptr);
    ~PageList() override;

    // The source stays the caller's and must outlive the list, or be
    // replaced first. Setting one resets the list.
    void setSource(PageListSource *source);
    PageListSource *source() const { return m_source; }

    // Space around the cards (none by default: a page's column gives it).
    void setMargin(const QMargins &margin);
    // Room for a leading icon of this size on every row (0: none); rows
    // grow to hold it, and hairlines start after it.
    void setLeadingSize(int px);
    int leadingSize() const { return m_leading; }
    // A kind of the caller's (from PageListItem::FirstCustom), its row
    // height at the normal text size and its painter.
    void setPainter(int kind, int height, Painter painter);
    const Painter *painter(int kind) const;

    // Everything may have changed.
    void reset();
    // Rows of these ids were added, changed or removed in the source.
    // Changed rows alone re-read only those rows.
    void apply(const ChangeSet &changes);

    int kindHeight(int kind) const;
    int indexOf(const QString &id) const;

    int currentRow() const { return m_current; }
    QString currentId() const { return m_currentId; }
    void setCurrentRow(int row);
    void activate(int row);

    // The row widgets bound now, top to bottom, and the one of a row.
    QList<PageListRow *> rowWidgets() const;
    PageListRow *rowWidget(int row) const;
    // Every row widget there is, bound or spare.
    int madeRows() const { return madeWidgets(); }
    bool showsFocus(int row) const;

Q_SIGNALS:
    void currentChanged(int row, const QString &id);
    void activated(int row, const QString &id);

protected:
    QWidget *makeWidget(int row) override;
    void bindWidget(QWidget *widget, int row) override;
    void unbindWidget(QWidget *widget) override;
    QString keyOf(int row) const override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class PageListRow;
    void measure();
    void rebuild();
    std::vector<int> rowHeights() const;
    void moveCurrent(int row, bool byKeyboard);
    int selectable(int from, int step) const;
    void announce(int row);
    void rowClicked(int row);
    int boundRowOf(const QString &id) const;

    PageListSource *m_source = nullptr;
    int m_leading = 0;
    struct Custom {
        int height;
        Painter painter;
    };
    QHash<int, Custom> m_custom;
    std::vector<int> m_heights; // by kind, at the look's text size
    std::vector<int> m_kinds;   // by row
    mutable QHash<QString, int> m_index;
    mutable bool m_indexed = false;
    int m_current = -1;
    QString m_currentId;
    bool m_keyboard = false;
};

} // namespace zelmo
