#include "widgets/sub_page.h"

#include "widgets/page_app_bar.h"
#include "widgets/text_view.h"

#include <QVBoxLayout>

namespace zelmo {

SubPage::SubPage(const QString &title, QWidget *parent) : Page(parent), m_bar(new PageAppBar(title, this))
{
    setAccessibleName(title);
    // Above the page's scroll area, outside what scrolls.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_bar);
}

} // namespace zelmo
