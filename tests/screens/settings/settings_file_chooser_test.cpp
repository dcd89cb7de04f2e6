/*
 * Opens the system file chooser against Qt's own file dialog and compares the path its task
 * returns with what was typed. Each round starts the task first, finds the dialog it opened,
 * accepts or dismisses it, and then runs the task to its end.
 */
#include "screens/settings/settings_file_chooser.h"
#include "support/qt_file_dialogs.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace zelmo {

// The backup's and the restore's choosers over Qt's own dialog, typed into
// and accepted as a user does.
TEST(SystemFileChooserTest, TheBackupsAndTheRestoresChoiceInQtsOwnDialogComesBack)
{
    QtFileDialogs qtDialogs;
    QTemporaryDir dir;
    QWidget window;
    window.resize(600, 400);
    window.show();
    const QString existing = QDir(dir.path()).filePath(QStringLiteral("old.zip"));
    // Opening the temporary QFile creates an empty file and closes it again at the end of the
    // statement, so the restore case has an existing file to pick.
    QFile(existing).open(QIODevice::WriteOnly);
    SystemFileChooser chooser;

    const struct {
        const char *name;
        bool save;
        QString typed;
        QString chosen;
    } cases[] = {
        {"backup, the suffix added", true, QDir(dir.path()).filePath(QStringLiteral("new")),
         QDir(dir.path()).filePath(QStringLiteral("new.zip"))},
        {"restore", false, existing, existing},
    };
    for (const auto &c : cases) {
        // The task is held rather than run to its end here: it finishes once its dialog is
        // answered, which happens below.
        QCoro::Task<QString> choosing = c.save ? chooser.saveFile(&window, QStringLiteral("Back up"),
                                                                  QStringLiteral("backup.zip"), QStringLiteral("zip"))
                                               : chooser.openFile(&window, QStringLiteral("Restore"),
                                                                  QStringLiteral("zip"));
        QFileDialog *dialog = QtFileDialogs::shown();
        ASSERT_NE(dialog, nullptr) << c.name;
        QtFileDialogs::choose(dialog, c.typed);
        EXPECT_EQ(runTask(std::move(choosing), 5000), c.chosen) << c.name;
        EXPECT_EQ(QtFileDialogs::visible(), nullptr) << c.name;
    }

    QCoro::Task<QString> dismissed = chooser.openFile(&window, QStringLiteral("Restore"), QStringLiteral("zip"));
    QFileDialog *dialog = QtFileDialogs::shown();
    ASSERT_NE(dialog, nullptr);
    QtFileDialogs::dismiss(dialog);
    // A dismissed dialog gives an empty path, the same answer that callers read as cancelled.
    EXPECT_EQ(runTask(std::move(dismissed), 5000), QString());
}

} // namespace zelmo
