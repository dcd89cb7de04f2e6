#pragma once

#include "widgets/page.h"

namespace zelmo {

class PageAppBar;

// A page pushed over another: the back bar (its Back and Escape pop the
// page) above the page's scroll area and column. The bar holds the title;
// the large title stays hidden.
class SubPage : public Page {
    Q_OBJECT
public:
    explicit SubPage(const QString &title, QWidget *parent = nullptr);

    PageAppBar *appBar() const { return m_bar; }

private:
    PageAppBar *m_bar;
};

} // namespace zelmo
