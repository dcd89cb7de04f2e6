// The interfaces of the controls that hold choices or rows: the segmented
// control's options, the grouped and long lists, the month's days.

#include "widgets/accessible_parts.h"
#include "widgets/chip_row.h"
#include "widgets/grouped_list.h"
#include "widgets/icon_button.h"
#include "widgets/month_grid.h"
#include "widgets/page_list.h"
#include "widgets/page_list_row.h"
#include "widgets/recycling_list.h"
#include "widgets/segmented_control.h"
#include "widgets/text_view.h"

#include <QLocale>
#include <QPointer>
#include <QWindow>

#include <vector>

namespace zelmo {

namespace AccessibleParts {

namespace {

using Accessible::Kind;

// A part of a control that is no widget (an option, a day): registered with
// Qt's cache by its owner, which deletes it with itself.
class Part : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    Part(QWidget *owner, int index) : m_owner(owner), m_index(index) {}

    // The owner is held through a QPointer that turns null when the widget is destroyed, so a part
    // that outlives its control reports itself invalid instead of pointing at freed memory.
    bool isValid() const override { return m_owner; }
    // A part has no QObject of its own. Whoever looks for its place among the children has to
    // compare interface pointers, as Parts::indexOf() does.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_owner ? m_owner->window()->windowHandle() : nullptr; }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    // Looked up on each call instead of stored, so the part holds no pointer to an interface that
    // might be replaced or deleted before it.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_owner); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!m_owner)
            return {};
        // localRect() is in the owner's coordinates. Only the corner needs mapping to the screen;
        // the size carries over unchanged.
        const QRect box = localRect();
        return QRect(m_owner->mapToGlobal(box.topLeft()), box.size());
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters because the result is a void pointer: the action base lies at another
        // address than the first base, and the reader casts the pointer back without adjusting it.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    // state() is virtual, so the subclass's view of itself decides. A disabled part offers no
    // action at all, which is also what makes doAction() refuse it.
    QStringList actionNames() const override { return state().disabled ? QStringList() : QStringList{pressAction()}; }
    void doAction(const QString &action) override
    {
        // The list is asked again at the moment of the press, so a listener that remembered the
        // action from earlier cannot press a part whose control has since been disabled or
        // covered.
        if (action == pressAction() && actionNames().contains(action))
            press();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // The disabled, focusable and focused states every part shares.
    QAccessible::State ownerState(bool current) const
    {
        QAccessible::State s;
        s.focusable = true;
        // A control under an overlay counts as disabled too, which empties actionNames(). Each
        // test starts with the null check, so a part without an owner ends up disabled and
        // invisible.
        s.disabled = !m_owner || !m_owner->isEnabled() || !Accessible::isReachable(m_owner);
        // The keyboard focus really sits on the owner widget; it is lent to the current part, so
        // the other parts of the same control do not claim it.
        s.focused = current && m_owner && m_owner->hasFocus();
        s.invisible = !m_owner || !m_owner->isVisible();
        return s;
    }

protected:
    // In the owner's coordinates; rect() turns it into screen coordinates.
    virtual QRect localRect() const = 0;
    // Called from doAction() after its checks, so an implementation need not test again whether
    // the part is enabled.
    virtual void press() = 0;
    QWidget *owner() const { return m_owner; }
    int index() const { return m_index; }

private:
    QPointer<QWidget> m_owner;
    int m_index;
};

// The parts of one control, made when first asked for and deleted with it.
class Parts {
public:
    // Qt's cache owns the registered interfaces, so they are deleted through their ids and not
    // with delete. An id of 0 marks a slot that was never asked for.
    ~Parts()
    {
        for (QAccessible::Id id : m_ids) {
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    // Returns the part in slot index and calls make() only when the slot is still empty, so a
    // listener gets the same object each time it asks. Negative indexes give null; the upper limit
    // is the caller's to check, since the vector grows to fit whatever is asked.
    template<typename Make>
    QAccessibleInterface *at(int index, Make make) const
    {
        if (index < 0)
            return nullptr;
        // Asking for index 4 first makes five slots, four of them still 0. The vector is not
        // shortened here, so ids already given out keep their places.
        if (size_t(index) >= m_ids.size())
            m_ids.resize(size_t(index) + 1, 0);
        // Taken after the resize, which may move the storage and would leave an earlier reference
        // dangling.
        QAccessible::Id &id = m_ids[size_t(index)];
        // Registering hands the new interface to Qt's cache; from here on the id is the handle to
        // it.
        if (!id)
            id = QAccessible::registerAccessibleInterface(make());
        return QAccessible::accessibleInterface(id);
    }
    int indexOf(const QAccessibleInterface *part) const
    {
        // Empty slots are skipped and not filled, so a search makes no parts. An interface that
        // did not come from this object gives -1.
        for (size_t i = 0; i < m_ids.size(); ++i) {
            if (m_ids[i] && QAccessible::accessibleInterface(m_ids[i]) == part)
                return int(i);
        }
        return -1;
    }

private:
    // Mutable because Qt declares child() const, while the first request for a part has to store
    // its id.
    mutable std::vector<QAccessible::Id> m_ids;
};

// One option of a segmented control: a radio button.
class Segment : public Part {
public:
    using Part::Part;

    QString text(QAccessible::Text t) const override
    {
        // value() gives an empty string for an index past the end, so a segment whose label is
        // gone reads as nameless instead of failing.
        return t == QAccessible::Name ? control()->labels().value(index()) : QString();
    }
    QAccessible::Role role() const override { return QAccessible::RadioButton; }
    QAccessible::State state() const override
    {
        // Used twice: the chosen option is checked whether or not the control has the focus, and
        // focused only while it does.
        const bool current = control()->currentIndex() == index();
        QAccessible::State s = ownerState(current);
        s.checkable = true;
        s.checked = current;
        return s;
    }

protected:
    QRect localRect() const override
    {
        // At least 1, so a control without labels does not divide by zero below.
        const int count = std::max<int>(1, int(control()->labels().size()));
        // The options share the width less 2 pixels at either side. At width 304 with three labels
        // each is 300 / 3 = 100 wide and option 1 starts at 102. The division drops a remainder:
        // at width 306 the last 2 pixels belong to no option.
        const int w = (control()->width() - 4) / count;
        return QRect(2 + index() * w, 0, w, control()->height());
    }
    void press() override { control()->activate(index()); }

private:
    // Sound because Segmented::child() is what makes segments, and it passes its own
    // SegmentedControl as owner.
    SegmentedControl *control() const { return static_cast<SegmentedControl *>(owner()); }
};

// A segmented control: a named group of radio buttons, the chosen one its
// value (and description) and the focus while the control has it.
class Segmented : public QAccessibleWidget {
public:
    explicit Segmented(SegmentedControl *control) : QAccessibleWidget(control, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        // The value is the chosen label in any case; the description falls back on it only when
        // the widget has no description of its own.
        if (t == QAccessible::Value || (t == QAccessible::Description && widget()->accessibleDescription().isEmpty()))
            return control()->labels().value(control()->currentIndex());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = reachableState(this);
        // The chosen option holds the focus, not the group.
        s.focused = false;
        return s;
    }
    QAccessibleInterface *parent() const override { return parentOf(widget()); }
    int childCount() const override { return int(control()->labels().size()); }
    QAccessibleInterface *child(int index) const override
    {
        // Checks the upper bound alone; a negative index is turned away by Parts::at(). Without
        // this check the parts would grow beyond the labels.
        if (index >= childCount())
            return nullptr;
        return m_parts.at(index, [this, index] { return new Segment(widget(), index); });
    }
    int indexOfChild(const QAccessibleInterface *child) const override { return m_parts.indexOf(child); }
    QAccessibleInterface *focusChild() const override
    {
        // With nothing chosen, an index of -1 passes through child() and comes back as null.
        return widget()->hasFocus() ? child(control()->currentIndex()) : nullptr;
    }
    // The group itself cannot be pressed; its options carry the press action.
    QStringList actionNames() const override { return {}; }

private:
    SegmentedControl *control() const { return static_cast<SegmentedControl *>(widget()); }
    Parts m_parts;
};

// A grouped list: its rows, named by its header, described by its footer.
class Grouped : public QAccessibleWidget {
public:
    explicit Grouped(GroupedList *list) : QAccessibleWidget(list, QAccessible::List) {}

    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget wins. A hidden header gives an empty name on purpose of the
        // early return: its leftover text is not read out, and the base class is not asked for a
        // substitute.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty() && list()->headerView())
            return list()->headerView()->isHidden() ? QString() : list()->headerView()->text();
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty() && list()->footerView())
            return list()->footerView()->isHidden() ? QString() : list()->footerView()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessibleInterface *parent() const override { return parentOf(widget()); }
    // Count, child and index all go through rows(), so they agree on the same filtered list. With
    // the second of three rows hidden, the count is 2 and child 1 is the third row.
    int childCount() const override { return int(rows().size()); }
    QAccessibleInterface *child(int index) const override { return childIn(rows(), index); }
    int indexOfChild(const QAccessibleInterface *child) const override { return indexIn(rows(), child); }
    QStringList actionNames() const override { return {}; }

private:
    GroupedList *list() const { return static_cast<GroupedList *>(widget()); }
    QList<QWidget *> rows() const
    {
        QList<QWidget *> shown;
        for (QWidget *row : list()->rows()) {
            // isHidden() is true for a row hidden itself, not for one whose page is merely not
            // showing. With isVisible() the list would look empty whenever an ancestor is hidden.
            if (!row->isHidden() && !isLeftOut(row))
                shown.append(row);
        }
        return shown;
    }
};

// A table a listener reads but does not select in: what the long list and
// the month grid share.
class ReadTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    ReadTable(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QStringList actionNames() const override { return {}; }
    // Offers the table side of the object and leaves other requests, such as the action interface,
    // to the base class.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    // False tells the caller that nothing was selected. The selection can be read through the
    // subclasses but not changed through the table.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Nothing to update: the subclasses work out their rows and cells from the widget at each
    // call.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}
};

// A long list: the rows on screen as its children, all of them counted
// through the table interface (one column), the current one focused.
class Recycling : public ReadTable {
public:
    explicit Recycling(RecyclingList *list) : ReadTable(list, QAccessible::List) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = reachableState(this);
        // While a row is current on screen the row holds the focus.
        if (s.focused && currentWidget())
            s.focused = false;
        return s;
    }
    QAccessibleInterface *parent() const override { return parentOf(widget()); }
    int childCount() const override { return int(list()->shownRowWidgets().size()); }
    // The index counts the widgets on screen and is not a row number. With 12 of 500 rows showing,
    // children run from 0 to 11 while rowCount() is 500; cellAt() is the way to go by row number.
    QAccessibleInterface *child(int index) const override { return childIn(list()->shownRowWidgets(), index); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return indexIn(list()->shownRowWidgets(), child);
    }
    QAccessibleInterface *focusChild() const override
    {
        return widget()->hasFocus() ? QAccessible::queryAccessibleInterface(currentWidget()) : nullptr;
    }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        // A row that is counted but has no widget on screen gives null, as Qt returns no interface
        // for a null object.
        return column == 0 ? QAccessible::queryAccessibleInterface(list()->shownWidgetOf(row)) : nullptr;
    }
    int selectedCellCount() const override { return currentWidget() ? 1 : 0; }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QAccessibleInterface *current = QAccessible::queryAccessibleInterface(currentWidget());
        return current ? QList<QAccessibleInterface *>{current} : QList<QAccessibleInterface *>();
    }
    QString columnDescription(int) const override { return {}; }
    int selectedRowCount() const override { return currentWidget() ? 1 : 0; }
    int columnCount() const override { return 1; }
    int rowCount() const override { return list()->count(); }
    QList<int> selectedRows() const override
    {
        const int row = currentRow();
        return row >= 0 ? QList<int>{row} : QList<int>();
    }
    // The test for a negative row is needed because currentRow() is -1 when there is none, and a
    // question about row -1 would otherwise be answered with yes.
    bool isRowSelected(int row) const override { return row >= 0 && row == currentRow(); }

private:
    RecyclingList *list() const { return static_cast<RecyclingList *>(widget()); }
    int currentRow() const
    {
        // A page list keeps its own current row. Any other list is judged by its focus widget
        // below: the row holding the child that last took the focus, or -1 without one.
        if (auto *pages = qobject_cast<PageList *>(widget()))
            return pages->currentRow();
        QWidget *focus = widget()->focusWidget();
        return focus ? list()->rowOfWidget(focus) : -1;
    }
    QWidget *currentWidget() const
    {
        const int row = currentRow();
        return row >= 0 ? list()->shownWidgetOf(row) : nullptr;
    }
};

// A row of a page list on screen: a list item (a header: a heading) that
// the list activates, at its place among all the rows.
class PageRow : public QAccessibleWidget, public QAccessibleTableCellInterface {
public:
    explicit PageRow(PageListRow *row) : QAccessibleWidget(row, QAccessible::ListItem) {}

    // Read from the row at each call, so the role follows the row if the widget turns from item to
    // header.
    QAccessible::Role role() const override { return row()->isHeader() ? QAccessible::Heading : QAccessible::ListItem; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? row()->item().spokenName() : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = reachableState(this);
        // A header stops here: it is read, but gains no selectable or focusable state and, by
        // actionNames(), no action.
        if (row()->isHeader())
            return s;
        auto *list = pageList();
        const bool current = list && list->currentRow() == row()->row();
        s.selectable = true;
        s.focusable = true;
        s.selected = current;
        // The list widget holds the keyboard focus and the current row reports it.
        // Recycling::state() drops its own focus in that case, so that the two do not both claim
        // it. A null list is covered, since current is then false.
        s.focused = current && list->hasFocus();
        return s;
    }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(pageList()); }
    // The row's spoken name stands for its contents, so the widgets inside are not offered as
    // children.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QStringList actionNames() const override
    {
        if (row()->isHeader() || state().disabled)
            return {};
        return {pressAction(), setFocusAction()};
    }
    void doAction(const QString &action) override
    {
        if (!actionNames().contains(action))
            return;
        PageList *list = pageList();
        // Comes first for both actions, so the row is already the current one when it is opened or
        // when the list takes the focus.
        list->setCurrentRow(row()->row());
        if (action == pressAction())
            list->activate(row()->row());
        else
            list->setFocus(Qt::OtherFocusReason);
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    // The place among all rows of the list, not among the children on screen.
    int rowIndex() const override { return row()->row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    PageListRow *row() const { return static_cast<PageListRow *>(widget()); }
    // Null when the row's direct parent is not a page list; state() then treats the row as not
    // current.
    PageList *pageList() const { return qobject_cast<PageList *>(widget()->parentWidget()); }
};

// A day of the month grid: a cell, selected while it is the chosen day.
class Day : public Part, public QAccessibleTableCellInterface {
public:
    using Part::Part;

    // A cell stands for a place in the grid, not for a fixed date. With a grid starting on 30 June
    // 2025, index 10 is 10 July; once the grid shows another month, the same object names another
    // day.
    QDate date() const { return grid()->gridStart().addDays(index()); }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return {};
        // Weekday and month come in the default locale's language. In English, a day with markers
        // that is also today reads "Thursday, 10 July 2025, today, " followed by the marker text.
        QString name = QLocale().toString(date(), QStringLiteral("dddd, d MMMM yyyy"));
        if (date() == grid()->today())
            name += QStringLiteral(", today");
        if (const int dots = grid()->dotsOn(date()); dots > 0)
            name += QStringLiteral(", ") + grid()->markerText(dots);
        return name;
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        // Focus follows the keyboard's day and selection the chosen day; the two can be different
        // cells.
        QAccessible::State s = ownerState(date() == grid()->focusedDay());
        s.selectable = true;
        s.selected = date() == grid()->selected();
        // Marks the days of neighbouring months that fill up the six weeks. Comparing the month
        // number without the year is enough, because 42 days cannot hold the same month of two
        // years.
        s.offscreen = date().month() != grid()->month().month();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cell side is added here; Part still answers for the action interface, without which
        // a day could not be pressed.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return Part::interface_cast(type);
    }

    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    // Index 10 is column 3 of row 1, counted from 0. Calendar::cellAt() does the reverse, so the
    // two must keep the same week length.
    int columnIndex() const override { return index() % 7; }
    int rowIndex() const override { return index() / 7; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

protected:
    QRect localRect() const override { return grid()->dayRect(date()); }
    void press() override { grid()->activate(date()); }

private:
    MonthGrid *grid() const { return static_cast<MonthGrid *>(owner()); }
};

// The month grid: a table of six weeks of days after the month's buttons;
// the keyboard's day holds the focus, the chosen day is selected.
class Calendar : public ReadTable {
public:
    // Six rows of seven; rowCount(), columnCount(), cellAt() and the cells' own row and column
    // rest on the same numbers.
    static constexpr int days = 42;

    explicit Calendar(MonthGrid *grid) : ReadTable(grid, QAccessible::Table) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            // The month is part of the name even when the widget has one, so the listener hears
            // which month is showing.
            return name.isEmpty() ? grid()->monthTitle() : name + QStringLiteral(", ") + grid()->monthTitle();
        }
        if (t == QAccessible::Description)
            return {};
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = reachableState(this);
        // The grid does not claim the focus for itself; the keyboard's day does, through
        // focusChild() and Day::state().
        s.focused = false;
        return s;
    }
    QAccessibleInterface *parent() const override { return parentOf(widget()); }
    // Children 0 and 1 are the back and forward buttons, and 2 to 43 are the days.
    int childCount() const override { return 2 + days; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(grid()->backButton());
        if (index == 1)
            return QAccessible::queryAccessibleInterface(grid()->forwardButton());
        if (index < 2 || index >= 2 + days)
            return nullptr;
        // The stored parts count days from 0, so the two buttons are taken off here and added
        // again in indexOfChild().
        return m_parts.at(index - 2, [this, index] { return new Day(widget(), index - 2); });
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // The buttons are widgets and are recognised by their object. A day has none, so it falls
        // through to the search by pointer.
        if (child->object() == grid()->backButton())
            return 0;
        if (child->object() == grid()->forwardButton())
            return 1;
        const int part = m_parts.indexOf(child);
        // The -1 of a failed search is kept apart; adding 2 to it would name the forward button.
        return part < 0 ? -1 : part + 2;
    }
    QAccessibleInterface *focusChild() const override
    {
        return widget()->hasFocus() ? child(2 + int(grid()->gridStart().daysTo(grid()->focusedDay()))) : nullptr;
    }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        // Both limits are needed: row 0 with column 7 would otherwise quietly become the first day
        // of row 1. Row 1, column 3 leads to child 12, the day with index 10.
        if (row < 0 || row >= 6 || column < 0 || column >= 7)
            return nullptr;
        return child(2 + row * 7 + column);
    }
    int selectedCellCount() const override { return selectedIndex() >= 0 ? 1 : 0; }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        const int at = selectedIndex();
        return at >= 0 ? QList<QAccessibleInterface *>{child(2 + at)} : QList<QAccessibleInterface *>();
    }
    QString columnDescription(int column) const override
    {
        // Taken from the dates of the first week, so the headings follow whatever weekday the grid
        // starts on.
        return QLocale().dayName(grid()->gridStart().addDays(column).dayOfWeek());
    }
    // Days are selected one by one, so no row counts as selected; the chosen day is found through
    // selectedCells().
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return 7; }
    int rowCount() const override { return 6; }
    QList<int> selectedRows() const override { return {}; }
    bool isRowSelected(int) const override { return false; }

private:
    MonthGrid *grid() const { return static_cast<MonthGrid *>(widget()); }
    int selectedIndex() const
    {
        const qint64 at = grid()->gridStart().daysTo(grid()->selected());
        // A chosen day outside the weeks on show gives -1, and no cell is reported as selected.
        // With a grid from 30 June, 10 August is the last cell at 41, while 12 August at 43 is
        // out.
        return at >= 0 && at < days ? int(at) : -1;
    }
    Parts m_parts;
};

} // namespace

// Makes a new interface for a class name with its namespace, or returns null for a name not
// handled here. The casts are unchecked, so the key must be the class of the widget or of one of
// its bases.
QAccessibleInterface *groupInterface(const QString &key, QWidget *widget)
{
    if (key == u"zelmo::SegmentedControl")
        return new Segmented(static_cast<SegmentedControl *>(widget));
    if (key == u"zelmo::GroupedList")
        return new Grouped(static_cast<GroupedList *>(widget));
    // A chip row needs no interface class of its own here: the general control with the group kind
    // serves it.
    if (key == u"zelmo::ChipRow")
        return new Control(widget, Kind::Group);
    if (key == u"zelmo::RecyclingList")
        return new Recycling(static_cast<RecyclingList *>(widget));
    if (key == u"zelmo::PageListRow")
        return new PageRow(static_cast<PageListRow *>(widget));
    if (key == u"zelmo::MonthGrid")
        return new Calendar(static_cast<MonthGrid *>(widget));
    return nullptr;
}

} // namespace AccessibleParts

} // namespace zelmo
