#pragma once

#include "widgets/page_list_item.h"

#include <QString>

namespace zelmo {

// The rows of a PageList, asked for one by one: a source never hands over
// all its records at once. count(), id() and kind() are asked for every row
// when the list lays out and must be cheap; item() is asked only for the
// rows on screen.
class PageListSource {
public:
    virtual ~PageListSource() = default;
    virtual int count() const = 0;
    // The record's id: stable while the record exists, unique in the list.
    virtual QString id(int row) const = 0;
    virtual int kind(int row) const = 0;
    virtual PageListItem item(int row) const = 0;
};

} // namespace zelmo
