/*
 * Stacks a large title over an empty state in one column without gaps; both are children of the
 * page, which deletes them.
 */
#include "screens/home/placeholder_page.h"

#include "widgets/empty_state.h"
#include "widgets/large_title.h"

#include <QVBoxLayout>

namespace zelmo {

PlaceholderPage::PlaceholderPage(const QString &title, const QString &icon, const QString &heading,
                                 const QString &message, QWidget *parent)
    : QWidget(parent), m_title(new LargeTitle(title, this)), m_state(new EmptyState(icon, heading, message, {}, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_title->setMargin(QMargins(20, 8, 20, 4));
    layout->addWidget(m_title);
    // Stretch 1 gives the state the height the title leaves.
    layout->addWidget(m_state, 1);
}

} // namespace zelmo
