#pragma once

#include "screens/home/home_page.h"
#include "screens/home/page_context.h"

class QWidget;

namespace zelmo {

class SearchScreen;

// Makes the pages of the home shell, each given the services it reads out
// of one page context.
class PageFactory {
public:
    explicit PageFactory(PageContext context);

    const PageContext &context() const { return m_context; }

    // A new page of the shell.
    QWidget *make(HomePage page) const;
    // The search page, pushed above the shell.
    SearchScreen *search() const;

private:
    PageContext m_context;
};

} // namespace zelmo
