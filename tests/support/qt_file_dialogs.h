#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace zelmo {

// Qt's own file dialog in place of the platform's, for as long as this
// lives, and the user's part in it: a path typed into the name field and
// the Open or Save button, or Escape. That dialog is what every session
// without a GTK or KDE platform theme gets.
class QtFileDialogs {
public:
    QtFileDialogs() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true); }
    ~QtFileDialogs() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false); }
    QtFileDialogs(const QtFileDialogs &) = delete;
    QtFileDialogs &operator=(const QtFileDialogs &) = delete;

    // The file dialog on screen, once one shows and has listed its folder;
    // nullptr when none shows. Qt's dialog lists on a thread of its own and,
    // when the listing comes, rewrites what was typed meanwhile: a user types
    // into a folder on screen.
    static QFileDialog *shown(int timeoutMs = 5000)
    {
        QFileDialog *found = nullptr;
        (void)QTest::qWaitFor(
            [&found] {
                found = visible();
                return found != nullptr;
            },
            timeoutMs);
        auto *model = found ? found->findChild<QFileSystemModel *>() : nullptr;
        if (!model)
            return found;
        const QString folder = found->directory().absolutePath();
        QSignalSpy listed(model, &QFileSystemModel::directoryLoaded);
        (void)QTest::qWaitFor([&] { return !listed.isEmpty() || model->rowCount(model->index(folder)) > 0; },
                              timeoutMs);
        QCoreApplication::processEvents();
        return found;
    }

    static QFileDialog *visible()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(window); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // Several paths go in quotes, as the dialog itself writes them.
    static void type(QFileDialog *dialog, const QString &text)
    {
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!field)
            return;
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // Typed, then the dialog's Open or Save button clicked.
    static void choose(QFileDialog *dialog, const QString &text)
    {
        type(dialog, text);
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        if (!buttons)
            return;
        for (QAbstractButton *button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    static void dismiss(QFileDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }
};

} // namespace zelmo
