#pragma once

#include "widgets/page_list_source.h"

#include <functional>

namespace zelmo {

// The rows of one kind of search result: a header row, then a row per
// result. The results stay the page's; the source asks for an id and an item
// by the result's position.
class SearchGroupSource : public PageListSource {
public:
    using IdOf = std::function<QString(int)>;
    using Describe = std::function<PageListItem(int)>;

    SearchGroupSource(QString header, int kind, IdOf idOf, Describe describe)
        : m_header(std::move(header)), m_kind(kind), m_idOf(std::move(idOf)), m_describe(std::move(describe))
    {
    }

    // How many results there are now; tell the list afterwards.
    void setSize(int size) { m_size = size; }
    int size() const { return m_size; }

    int count() const override { return m_size > 0 ? m_size + 1 : 0; }
    QString id(int row) const override { return row == 0 ? QStringLiteral("header") : m_idOf(row - 1); }
    int kind(int row) const override { return row == 0 ? int(PageListItem::Header) : m_kind; }
    PageListItem item(int row) const override
    {
        if (row > 0)
            return m_describe(row - 1);
        PageListItem header;
        header.title = m_header;
        return header;
    }

private:
    QString m_header;
    int m_kind;
    IdOf m_idOf;
    Describe m_describe;
    int m_size = 0;
};

} // namespace zelmo
