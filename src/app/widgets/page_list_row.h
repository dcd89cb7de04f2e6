#pragma once

#include "widgets/page_list_item.h"

#include <QPainterPath>
#include <QWidget>

namespace zelmo {

class Look;
class PageList;

// A row of a PageList on screen. The list binds it to a row and takes it
// back when the row scrolls away, to bind it to another; it paints its item
// in the look of a grouped list's row (or a header above a group) and
// carries the item's spoken name. It never takes the focus: the list does.
class PageListRow : public QWidget {
    Q_OBJECT
public:
    explicit PageListRow(PageList *list);

    void bind(int row, const QString &id, int kind, PageListItem item, bool firstInGroup, bool lastInGroup);
    void unbind();

    int row() const { return m_row; }
    QString id() const { return m_id; }
    int kind() const { return m_kind; }
    const PageListItem &item() const { return m_item; }
    bool isHeader() const { return m_kind == PageListItem::Header; }
    bool isFirstInGroup() const { return m_first; }
    bool isLastInGroup() const { return m_last; }
    // The row's part of its group's card: rounded at the group's ends.
    QPainterPath cardShape() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintHeader(QPainter &painter, const Look &look) const;
    void paintRow(QPainter &painter, const Look &look) const;
    void paintLeading(QPainter &painter, const Look &look) const;
    int paintTrailing(QPainter &painter, const Look &look, int left) const;
    void paintTexts(QPainter &painter, const Look &look, const QRect &box) const;

    PageList *m_list;
    int m_row = -1;
    QString m_id;
    int m_kind = PageListItem::Line;
    PageListItem m_item;
    bool m_first = true;
    bool m_last = true;
    bool m_pressed = false;
};

} // namespace zelmo
