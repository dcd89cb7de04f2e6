/*
 * Stacks a header, a card and a footer, and paints the card's surface and dividers behind the
 * rows. Setting an empty header or footer folds that part away, adding and clearing rows maintains
 * the list that the painting walks, and shapeFor() gives a row the outline it may fill without
 * crossing the card's rounded corners. Radius and indent live in the list and are read by its card
 * on each paint.
 */
#include "widgets/grouped_list.h"

#include "core/squircle.h"
#include "widgets/card_row.h"
#include "widgets/look.h"
#include "widgets/text_view.h"

#include <QPainter>
#include <QVBoxLayout>

namespace zelmo {

class GroupedList::Card : public QWidget {
public:
    explicit Card(GroupedList *list) : QWidget(list), m_list(list) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Look &look = Look::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(Squircle::path(QRectF(rect()), m_list->m_radius), look.ios().card);
        const qreal thickness = look.theme().metrics.dividerThickness;
        bool first = true;
        for (QWidget *row : std::as_const(m_list->m_rows)) {
            // Hidden rows are skipped before first is cleared, so a hidden first row leaves no
            // divider at the card's top edge.
            if (row->isHidden())
                continue;
            if (!first) {
                // The line lies on the row's top edge and runs to the card's right edge: with an
                // indent of 16 and a width of 300 it covers x from 16 to 300.
                painter.fillRect(QRectF(m_list->m_indent, row->geometry().top(), width() - m_list->m_indent, thickness),
                                 look.ios().separator);
            }
            first = false;
        }
    }

private:
    GroupedList *m_list;
};

GroupedList::GroupedList(QWidget *parent)
    : QWidget(parent),
      m_layout(new QVBoxLayout(this)),
      m_header(new TextView(QString(), TextRole::BodySmall, Ink::SecondaryLabel, this)),
      m_footer(new TextView(QString(), TextRole::BodySmall, Ink::SecondaryLabel, this)),
      m_card(new Card(this)),
      m_rowsLayout(new QVBoxLayout(m_card))
{
    m_layout->setContentsMargins(16, 0, 16, 0);
    m_layout->setSpacing(0);
    m_header->setUpperCase(true);
    m_header->setLetterSpacing(0.3);
    m_header->setContentsMargins(0, 0, 0, 0);
    m_header->hide();
    m_footer->hide();
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);

    auto *headerBox = new QVBoxLayout;
    headerBox->setContentsMargins(16, 18, 16, 7);
    headerBox->addWidget(m_header);
    auto *footerBox = new QVBoxLayout;
    footerBox->setContentsMargins(16, 7, 16, 0);
    footerBox->addWidget(m_footer);
    // The order matters: setHeader() reaches the header box as item 0 and setFooter() the footer
    // box as item 2.
    m_layout->addLayout(headerBox);
    m_layout->addWidget(m_card);
    m_layout->addLayout(footerBox);
    setHeader(QString());
    setFooter(QString());
}

QPainterPath GroupedList::shapeFor(const QWidget *widget)
{
    QPainterPath shape;
    const QWidget *marked = nullptr;
    if (const std::optional<CardRow> place = CardRow::of(widget, &marked)) {
        // The card runs on past the ends that are not its own.
        const qreal reach = place->first && place->last ? 0 : 2 * place->radius;
        // An end that is not the row's own is pushed out by twice the radius, which takes its
        // rounded corners off the row. With a radius of 16, a middle row 50 tall gets a card from
        // -32 to 82, while a first row gets 0 to 82 and is rounded at the top only.
        QRectF card(marked->rect());
        if (!place->first)
            card.setTop(card.top() - reach);
        if (!place->last)
            card.setBottom(card.bottom() + reach);
        // Moves the card into the widget's coordinates: for a widget 10 px below the marked one's
        // top, the card starts 10 px higher.
        const QPoint offset = widget->mapTo(marked, QPoint(0, 0));
        shape = Squircle::path(card.translated(-offset), place->radius);
        QPainterPath own;
        own.addRect(QRectF(widget->rect()));
        return shape.intersected(own);
    }
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        // The list's parentage alone is not enough: the header and footer are also its children
        // but lie outside the card.
        if (auto *list = qobject_cast<const GroupedList *>(w->parentWidget()); list && w == list->m_card) {
            const QPoint offset = widget->mapTo(w, QPoint(0, 0));
            shape = Squircle::path(QRectF(w->rect()).translated(-offset), list->m_radius);
            QPainterPath own;
            own.addRect(QRectF(widget->rect()));
            return shape.intersected(own);
        }
    }
    shape.addRect(QRectF(widget->rect()));
    return shape;
}

QWidget *GroupedList::card() const
{
    return m_card;
}

void GroupedList::setHeader(const QString &header)
{
    m_header->setText(header);
    m_header->setVisible(!header.isEmpty());
    // Without a header the header's spacing goes too.
    m_layout->itemAt(0)->layout()->setContentsMargins(header.isEmpty() ? QMargins() : QMargins(16, 18, 16, 7));
}

void GroupedList::setFooter(const QString &footer)
{
    m_footer->setText(footer);
    m_footer->setVisible(!footer.isEmpty());
    m_layout->itemAt(2)->layout()->setContentsMargins(footer.isEmpty() ? QMargins() : QMargins(16, 7, 16, 0));
}

void GroupedList::setMargin(const QMargins &margin)
{
    m_layout->setContentsMargins(margin);
}

void GroupedList::setDividerIndent(int indent)
{
    m_indent = indent;
    m_card->update();
}

void GroupedList::setRadius(qreal radius)
{
    m_radius = radius;
    m_card->update();
}

void GroupedList::addRow(QWidget *row)
{
    m_rows.append(row);
    m_rowsLayout->addWidget(row);
    m_card->update();
}

void GroupedList::clearRows()
{
    // The widgets go when the event loop runs, but rows() is empty at once and painting no longer
    // walks them.
    for (QWidget *row : std::as_const(m_rows))
        row->deleteLater();
    m_rows.clear();
}

} // namespace zelmo
