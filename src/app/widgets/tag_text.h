#pragma once

#include "widgets/text_view.h"

namespace zelmo {

// A tag as "#tag" in the accent colour.
class TagText : public TextView {
    Q_OBJECT
public:
    explicit TagText(const QString &tag, QWidget *parent = nullptr);
};

} // namespace zelmo
