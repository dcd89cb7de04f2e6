#include "screens/files/file_picker.h"

#include "core/completion.h"
#include "widgets/cover_guard.h"

#include <QFileDialog>
#include <QUrl>
#include <QVariant>
#include <QWidget>

namespace zelmo {

namespace {

const char *const pickerProperty = "zelmo.filePicker";

// Entries the platform gives without a local path (a remote place) are left
// out.
QStringList localPaths(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

FilePicker &FilePicker::of(const QWidget *context)
{
    static DialogFilePicker platform;
    const QWidget *window = context ? context->window() : nullptr;
    auto *set = window ? static_cast<FilePicker *>(window->property(pickerProperty).value<void *>()) : nullptr;
    return set ? *set : platform;
}

void FilePicker::setFor(QWidget *window, FilePicker *picker)
{
    if (window)
        window->setProperty(pickerProperty, QVariant::fromValue(static_cast<void *>(picker)));
}

QCoro::Task<QStringList> DialogFilePicker::pickFiles(QPointer<QWidget> parent, QString title)
{
    return pick(std::move(parent), std::move(title), true);
}

QCoro::Task<QString> DialogFilePicker::pickOne(QPointer<QWidget> parent, QString title)
{
    const QStringList paths = co_await pick(std::move(parent), std::move(title), false);
    co_return paths.value(0);
}

QCoro::Task<QStringList> DialogFilePicker::pick(QPointer<QWidget> parent, QString title, bool many)
{
    auto *dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    dialog->setFileMode(many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    return acceptedPaths(dialog, std::move(parent));
}

QCoro::Task<QStringList> acceptedPaths(QFileDialog *dialog, QPointer<QWidget> context)
{
    Completion<QStringList> chosen;
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, context, chosen](int result) mutable {
        QStringList paths;
        if (result == QDialog::Accepted && !(context && CoverGuard::hides(context)))
            paths = localPaths(dialog->selectedUrls());
        chosen.complete(paths);
        dialog->deleteLater();
    });
    QObject::connect(dialog, &QObject::destroyed, [chosen]() mutable { chosen.complete({}); });
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    co_return co_await chosen;
}

} // namespace zelmo
