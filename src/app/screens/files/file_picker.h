#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QFileDialog;

namespace zelmo {

// Opens a file dialog (modal to its window, without blocking) and completes
// with the local paths it was accepted with, once it has finished; then it
// goes. Empty when it was dismissed or went, and when it ended while the
// context was under the lock's cover: a file chosen while locked is never
// taken. Read at the end because Qt's own dialog says filesSelected and a
// platform's urlsSelected, and both finish.
QCoro::Task<QStringList> acceptedPaths(QFileDialog *dialog, QPointer<QWidget> context);

// The platform's dialog for choosing files to open, behind an interface so
// that tests answer in its place. A window may have its own picker set;
// else the platform's is used.
class FilePicker {
public:
    virtual ~FilePicker() = default;

    // The local paths of the files chosen (several allowed); empty when the
    // dialog was closed without a choice.
    virtual QCoro::Task<QStringList> pickFiles(QPointer<QWidget> parent, QString title) = 0;
    // The path of the one file chosen; empty when nothing (or nothing
    // local) was chosen.
    virtual QCoro::Task<QString> pickOne(QPointer<QWidget> parent, QString title) = 0;

    // The picker of the window a control is in.
    static FilePicker &of(const QWidget *context);
    // nullptr goes back to the platform's.
    static void setFor(QWidget *window, FilePicker *picker);
};

// The platform's own file dialog (Qt's file dialog, which uses the desktop's
// portal or native dialog where there is one), shown without blocking.
class DialogFilePicker : public FilePicker {
public:
    QCoro::Task<QStringList> pickFiles(QPointer<QWidget> parent, QString title) override;
    QCoro::Task<QString> pickOne(QPointer<QWidget> parent, QString title) override;

private:
    static QCoro::Task<QStringList> pick(QPointer<QWidget> parent, QString title, bool many);
};

} // namespace zelmo
