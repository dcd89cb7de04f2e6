/*
 * Finds the file picker for a control through its window: setFor stores a pointer in a property of
 * the window, and of reads it back or falls back on the one shared system dialog. The window does
 * not own the picker, so a picker must outlive its time there.
 */
#include "screens/file_picker.h"

#include <QFileDialog>
#include <QUrl>
#include <QVariant>
#include <QWidget>

namespace zelmo {

namespace {

const char *const pickerProperty = "zelmoFilePicker";

class SystemFilePicker : public FilePicker {
public:
    QCoro::Task<QString> pickOne(QWidget *near) override
    {
        const QUrl url = QFileDialog::getOpenFileUrl(near ? near->window() : nullptr, QStringLiteral("Attach receipt"));
        co_return url.isLocalFile() ? url.toLocalFile() : QString();
    }
};

} // namespace

FilePicker &FilePicker::of(const QWidget *context)
{
    static SystemFilePicker system;
    const QWidget *window = context ? context->window() : nullptr;
    auto *set = window ? static_cast<FilePicker *>(window->property(pickerProperty).value<void *>()) : nullptr;
    return set ? *set : system;
}

void FilePicker::setFor(QWidget *window, FilePicker *picker)
{
    // Stored as a FilePicker pointer turned void, the same type that of casts back to; a null one
    // reads as not set.
    if (window)
        window->setProperty(pickerProperty, QVariant::fromValue(static_cast<void *>(picker)));
}

} // namespace zelmo
