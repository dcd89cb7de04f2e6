#include "screens/settings/settings_file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include <qcoro/qcorosignal.h>

namespace zelmo {

namespace {

QCoro::Task<QString> runDialog(QFileDialog *dialog)
{
    QPointer<QFileDialog> guard(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    const int result = co_await qCoro(dialog, &QFileDialog::finished);
    if (!guard)
        co_return QString();
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty())
        co_return QString();
    co_return files.first();
}

QFileDialog *makeDialog(QWidget *context, const QString &title, const QString &extension)
{
    auto *dialog = new QFileDialog(context ? context->window() : nullptr, title);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setNameFilter(QStringLiteral("*.%1").arg(extension));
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
    co_return co_await runDialog(dialog);
}

QCoro::Task<QString> SystemFileChooser::openFile(QWidget *context, QString title, QString extension)
{
    QFileDialog *dialog = makeDialog(context, title, extension);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    co_return co_await runDialog(dialog);
}

} // namespace zelmo
