#pragma once

#include <QPainterPath>
#include <QWidget>

class QVBoxLayout;

namespace zelmo {

class TextView;

// Rows in one inset card: an optional header above it (upper case), hairline
// dividers between the rows, an optional footer below it. Rows are shown as
// they are: the list adds no chevrons or taps of its own.
class GroupedList : public QWidget {
    Q_OBJECT
public:
    explicit GroupedList(QWidget *parent = nullptr);

    void setHeader(const QString &header);
    void setFooter(const QString &footer);
    // Outer spacing; 16 at the left and right by default.
    void setMargin(const QMargins &margin);
    void setDividerIndent(int indent);
    void setRadius(qreal radius);
    void addRow(QWidget *row);
    void clearRows();

    QList<QWidget *> rows() const { return m_rows; }
    // The card's rounded shape in a widget's coordinates when the widget
    // lies in a grouped list's card (rows that paint their own surface stay
    // inside it); else the widget's own rectangle.
    static QPainterPath shapeFor(const QWidget *widget);
    TextView *headerView() const { return m_header; }
    TextView *footerView() const { return m_footer; }
    QWidget *card() const;
    int dividerIndent() const { return m_indent; }
    qreal radius() const { return m_radius; }

private:
    class Card;
    QVBoxLayout *m_layout;
    TextView *m_header;
    TextView *m_footer;
    Card *m_card;
    QVBoxLayout *m_rowsLayout;
    QList<QWidget *> m_rows;
    int m_indent = 16;
    qreal m_radius = 16;
};

} // namespace zelmo
