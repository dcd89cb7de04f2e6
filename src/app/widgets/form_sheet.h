#pragma once

#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace zelmo {

class Navigator;

// How every editor form opens: a centred dialog on a window at least 700 px
// wide, a full-height bottom sheet on the page background otherwise.
// Completes with the value the form closes with (Navigator::close), or an
// invalid value when it is dismissed.
class FormSheet {
public:
    static constexpr int wideFrom = 700;

    struct Options {
        int maxWidth = 520;
        int maxHeight = 720;
    };

    static QCoro::Task<QVariant> show(Navigator &navigator, std::function<QWidget *()> builder, Options options);
    // From a control: in the navigator of its window; without one nothing is
    // built and the call completes as dismissed.
    static QCoro::Task<QVariant> showFrom(const QWidget *near, std::function<QWidget *()> builder, Options options);
    static bool opensAsDialog(int windowWidth) { return windowWidth >= wideFrom; }
};

inline QCoro::Task<QVariant> showFormSheet(Navigator &navigator, std::function<QWidget *()> builder,
                                           FormSheet::Options options = {})
{
    return FormSheet::show(navigator, std::move(builder), options);
}

inline QCoro::Task<QVariant> showFormSheet(const QWidget *near, std::function<QWidget *()> builder,
                                           FormSheet::Options options = {})
{
    return FormSheet::showFrom(near, std::move(builder), options);
}

} // namespace zelmo
