#pragma once

#include <QColor>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>

namespace zelmo {

// One row of the day's progress: a kind of plan with how much of it is done.
struct ProgressItem {
    QString label;
    QString icon;
    QColor color;
    int done = 0;
    int total = 0;
    std::function<void()> onTap;
    std::optional<QString> valueText;
    QString caption;

    // 0 with nothing planned; done over total, 0 to 1.
    double fraction() const { return total < 1 ? 0.0 : std::clamp(double(done) / total, 0.0, 1.0); }
    // "3 of 4", "Nothing due", or the row's own value text.
    QString shownValue() const
    {
        if (valueText)
            return *valueText;
        return total > 0 ? QStringLiteral("%1 of %2").arg(done).arg(total) : QStringLiteral("Nothing due");
    }
};

} // namespace zelmo
