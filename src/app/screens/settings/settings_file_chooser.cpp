/*
 * Lets the user pick one file to save or open in a Qt file dialog and returns its path to an
 * awaiting caller. Both entry points share makeDialog() for the common setup, add their own mode
 * and then wait in runDialog().
 */
#include "screens/settings/settings_file_chooser.h"

#include "screens/files/file_picker.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace zelmo {

namespace {

QCoro::Task<QString> runDialog(QFileDialog *dialog, QPointer<QWidget> context)
{
    const QStringList files = co_await acceptedPaths(dialog, std::move(context));
    // An empty list gives an empty string, which callers take as nothing chosen.
    co_return files.value(0);
}

QFileDialog *makeDialog(QWidget *context, const QString &title, const QString &extension)
{
    auto *dialog = new QFileDialog(context ? context->window() : nullptr, title);
    // Blocks only the window the dialog belongs to, not the whole app.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setNameFilter(QStringLiteral("*.%1").arg(extension));
    // A name typed without an ending gets this one: "mine" becomes "mine.zip" for zip.
    dialog->setDefaultSuffix(extension);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    return dialog;
}

} // namespace

QCoro::Task<QString> SystemFileChooser::saveFile(QWidget *context, QString title, QString suggestedName,
                                                 QString extension)
{
    QFileDialog *dialog = makeDialog(context, title, extension);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(suggestedName);
    co_return co_await runDialog(dialog, QPointer<QWidget>(context));
}

QCoro::Task<QString> SystemFileChooser::openFile(QWidget *context, QString title, QString extension)
{
    QFileDialog *dialog = makeDialog(context, title, extension);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    co_return co_await runDialog(dialog, QPointer<QWidget>(context));
}

} // namespace zelmo
