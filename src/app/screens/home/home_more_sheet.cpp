/*
 * Builds a grouped list with one tappable row for each page that pages() offers. A tap closes the
 * sheet through the Navigator with the page wrapped in a QVariant, which the code that showed the
 * sheet unwraps. Rows and tiles are appended in the order of pages(), and the recolouring relies
 * on that, giving tile i the colour of page i.
 */
#include "screens/home/home_more_sheet.h"

#include "screens/home/home_pages.h"
#include "widgets/app_icon_tile.h"
#include "widgets/grouped_list.h"
#include "widgets/icon_view.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/navigator.h"

#include <QVBoxLayout>

namespace zelmo {

namespace {

// Settings falls to the default, a fixed grey that does not come from the theme's tokens. A page
// added to the list without a case here turns grey too.
QColor tileColour(HomePage page, const IosTokens &ios)
{
    switch (page) {
    case HomePage::journal:
        return ios.purple;
    case HomePage::notes:
        return ios.yellow;
    default:
        return QColor::fromRgba(0xFF8E8E93);
    }
}

} // namespace

const QList<HomePage> &HomeMoreSheet::pages()
{
    // Files and Calendar have no row: Ctrl+7, Ctrl+8 and the Today page reach them.
    static const QList<HomePage> list{HomePage::journal, HomePage::notes, HomePage::settings};
    return list;
}

HomeMoreSheet::HomeMoreSheet(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Look::of(this).theme().metrics.sheetPadding);
    auto *list = new GroupedList(this);
    list->setDividerIndent(62);
    list->setRadius(16);
    for (HomePage page : pages()) {
        const HomePageInfo &entry = HomePages::info(page);
        auto *row = new ListRow(entry.label);
        // The tile starts with an invalid colour; applyColours() at the end of the constructor
        // gives it the real one.
        auto *tile = new AppIconTile(entry.filledIcon, QColor(), AppIconTile::defaultSize);
        row->setLeading(tile);
        row->setTrailing(new IconView(QStringLiteral("chevron.right"), 16, Ink::TertiaryLabel));
        row->setTappable(true);
        connect(row, &ListRow::tapped, this, [this, page] { Navigator::close(this, QVariant::fromValue(page)); });
        list->addRow(row);
        m_rows.append(row);
        m_tiles.append(tile);
    }
    layout->addWidget(list);
    applyColours();
}

void HomeMoreSheet::applyColours()
{
    const IosTokens &ios = Look::of(this).ios();
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setColor(tileColour(pages()[i], ios));
}

// The sheet can be made without a parent, so its look is read again once it gets one and when it
// is shown.
bool HomeMoreSheet::event(QEvent *event)
{
    // The tiles' token colours follow the theme.
    if (event->type() == Look::changeEvent() || event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        applyColours();
    return QWidget::event(event);
}

} // namespace zelmo
