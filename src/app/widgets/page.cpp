/*
 * Builds the frame of a screen: a scroll area whose body stacks a spacer, the title, its gap, the
 * content column and an expanding spacer. relayout() turns the body's width into side margins and
 * reserves room at the end for the floating button. That button is a child of the page, not of the
 * scrolled body, so placeAddButton() has to follow the viewport by hand. refreshLater() and
 * runRefresh() share a pending flag that merges requests.
 */
#include "widgets/page.h"

#include "widgets/grouped_list.h"
#include "widgets/large_title.h"
#include "widgets/look.h"
#include "widgets/page_scroll.h"
#include "widgets/text_view.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace zelmo {

// What the scroll area holds: the title and the column, with insets that
// follow its width.
class Page::Body : public QWidget {
public:
    explicit Body(Page *page) : m_page(page) {}

protected:
    void resizeEvent(QResizeEvent *) override { m_page->relayout(); }

private:
    Page *m_page;
};

// The members are initialised in the order the class declares them, and it matters: the body must
// exist before its layout and before the title and the column widget that take it as parent.
Page::Page(QWidget *parent)
    : QWidget(parent),
      m_scroll(pageScrollArea(this)),
      m_body(new Body(this)),
      m_bodyLayout(new QVBoxLayout(m_body)),
      m_title(new LargeTitle(QString(), m_body)),
      m_titleGap(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed)),
      m_above(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed)),
      m_columnWidget(new QWidget(m_body)),
      m_column(new QVBoxLayout(m_columnWidget))
{
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_scroll);

    m_bodyLayout->setSpacing(0);
    m_bodyLayout->addItem(m_above);
    // The body's margins already give pageInset, so the title adds just the difference: insets of
    // 20 and 16 leave 4.
    const int titleSide = m.pageTitleInset - m.pageInset;
    m_title->setMargin(QMargins(titleSide, 0, titleSide, 0));
    m_title->hide();
    m_bodyLayout->addWidget(m_title);
    m_bodyLayout->addItem(m_titleGap);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_bodyLayout->addWidget(m_columnWidget);
    // Takes up the spare height below the column. For a form m_above expands too, and the two
    // share that height, which centres the form.
    m_bodyLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_body->setAutoFillBackground(false);
    m_scroll->setWidget(m_body);
    // Not a Tab stop of its own: it would take the focus without showing
    // it. Tab through the page's controls scrolls each into view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The viewport can change size while the page does not, for instance when a scroll bar
    // appears, so resizeEvent() alone would miss it.
    m_scroll->viewport()->installEventFilter(this);
    relayout();
    // The derived page is complete on the next turn of the event loop.
    refreshLater();
}

void Page::setTitle(const QString &title)
{
    m_title->setTitle(title);
    m_title->setVisible(!title.isEmpty());
    const int below = title.isEmpty() ? 0 : Look::of(this).theme().metrics.titleGap;
    // changeSize() does not make the layout compute again by itself, so invalidate() has to
    // follow.
    m_titleGap->changeSize(0, below, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_bodyLayout->invalidate();
}

QString Page::title() const
{
    return m_title->titleView()->text();
}

int Page::gap(Gap gap) const
{
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    switch (gap) {
    case Gap::None:
        return 0;
    case Gap::Text:
        return m.textGap;
    case Gap::Row:
        return m.rowGap;
    case Gap::Section:
        return m.sectionGap;
    }
    return 0;
}

void Page::add(QWidget *widget, Gap before, Qt::Alignment alignment)
{
    if (m_column->count() > 0 && before != Gap::None)
        m_column->addSpacing(gap(before));
    m_column->addWidget(widget, 0, alignment);
}

GroupedList *Page::addGroup(const QString &header)
{
    auto *group = new GroupedList;
    // The body's margins already inset the column, so the list's own would push its card out of
    // line.
    group->setMargin(QMargins());
    group->setHeader(header);
    add(group);
    return group;
}

void Page::setForm(bool on)
{
    m_form = on;
    m_above->changeSize(0, 0, QSizePolicy::Minimum, on ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    relayout();
}

void Page::setAddButton(QWidget *button)
{
    // Deleted on a later turn of the event loop, so a slot of the old button may replace it.
    if (m_addButton)
        m_addButton->deleteLater();
    m_addButton = button;
    if (button) {
        button->setParent(this);
        button->show();
        button->raise();
    }
    relayout();
    placeAddButton();
}

void Page::relayout()
{
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    const int widest = m_form ? m.formMaxWidth : m.pageMaxWidth;
    // Width beyond the limit is split between the sides: a body of 1000 with a limit of 600 gets
    // 200 on each. At 500 the quotient is negative and pageInset holds.
    const int side = std::max(m.pageInset, (m_body->width() - widest) / 2);
    int bottom = m.pageBottom;
    // Room for the button with its inset above and below, so the last content can be scrolled
    // clear of it.
    if (m_addButton)
        bottom = std::max(bottom, m_addButton->sizeHint().height() + 2 * m.addButtonInset);
    const QMargins margins(side, m.pageTop, side, bottom);
    // Set only on a real difference: relayout() runs from the body's own resize event, and new
    // margins invalidate the layout, which could start another round.
    if (m_bodyLayout->contentsMargins() != margins)
        m_bodyLayout->setContentsMargins(margins);
}

void Page::placeAddButton()
{
    if (!m_addButton)
        return;
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    const QWidget *viewport = m_scroll->viewport();
    // The button is positioned in the page's coordinates, so the viewport's corner is mapped into
    // them.
    const QRect area(viewport->mapTo(this, QPoint(0, 0)), viewport->size());
    const QSize size = m_addButton->sizeHint();
    // QRect::right() is one less than left plus width, hence the + 1. In an area 400 wide from 0,
    // with an inset of 16 and a button 56 wide, the left edge is 399 + 1 - 16 - 56 = 328.
    m_addButton->setGeometry(area.right() + 1 - m.addButtonInset - size.width(),
                             area.bottom() + 1 - m.addButtonInset - size.height(), size.width(), size.height());
    m_addButton->raise();
}

void Page::refreshLater()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // The page is the timer's context object, so a page destroyed before that turn gets no call.
    QTimer::singleShot(0, this, &Page::runRefresh);
}

void Page::runRefresh()
{
    // Cleared first: a notification during refresh() asks for another.
    m_refreshPending = false;
    refresh();
}

void Page::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Look::of(this).ios().groupedBackground);
}

void Page::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeAddButton();
}

bool Page::event(QEvent *event)
{
    // The add button asks for another size as it folds and unfolds.
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        placeAddButton();
    return result;
}

bool Page::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        placeAddButton();
    // The event is only watched: the base class returns false, and the viewport still handles it.
    return QWidget::eventFilter(watched, event);
}

} // namespace zelmo
