/*
 * Builds a form and opens it through a navigator as a dialog or a sheet, chosen by the navigator's
 * width; the task completes with that overlay's result.
 */
#include "widgets/form_sheet.h"

#include "widgets/navigator.h"

namespace zelmo {

QCoro::Task<QVariant> FormSheet::show(Navigator &navigator, std::function<QWidget *()> builder, Options options)
{
    QWidget *content = builder();
    // A width of 700 gives a dialog, 699 a sheet; the caller's size limits reach only the dialog.
    if (opensAsDialog(navigator.width())) {
        DialogOverlay::Options dialog;
        dialog.maxWidth = options.maxWidth;
        dialog.maxHeight = options.maxHeight;
        dialog.fill = true;
        return navigator.showDialog(content, dialog);
    }
    SheetOverlay::Options sheet;
    sheet.dragHandle = false;
    sheet.pageBackground = true;
    sheet.fullHeight = true;
    sheet.maxWidth = navigator.width();
    // Lets the form stretch over the full-height sheet while keeping its horizontal policy.
    content->setSizePolicy(content->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    return navigator.showSheet(content, sheet);
}

QCoro::Task<QVariant> FormSheet::showFrom(const QWidget *near, std::function<QWidget *()> builder, Options options)
{
    Navigator *navigator = Navigator::of(near);
    if (!navigator)
        co_return QVariant();
    co_return co_await show(*navigator, std::move(builder), options);
}

} // namespace zelmo
