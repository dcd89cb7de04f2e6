#pragma once

#include "widgets/text_view.h"

#include <functional>

namespace zelmo {

class CountTween;

// A number that counts to its new value, in tabular figures.
class AnimatedCount : public TextView {
    Q_OBJECT
public:
    using Format = std::function<QString(double)>;

    explicit AnimatedCount(Format format, TextRole role = TextRole::HeadlineMedium, QWidget *parent = nullptr);

    void setValue(double value);
    double value() const;
    double shownValue() const;

private:
    Format m_format;
    CountTween *m_tween;
};

} // namespace zelmo
