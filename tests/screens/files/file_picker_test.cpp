/*
 * Drives DialogFilePicker and acceptedPaths through a real QFileDialog and checks which paths come
 * back. Each test follows the same order: start the pick, which runs until it waits on the dialog,
 * then find the dialog and type into it or dismiss it, and only then run the task to its end.
 * Running the task first would leave it waiting for a choice nobody makes.
 */
#include "screens/files/file_picker.h"
#include "support/look_fixture.h"
#include "support/qt_file_dialogs.h"
#include "support/run_task.h"
#include "widgets/navigator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// The platform's picker over Qt's own dialog, on a window of its own and a
// folder of files to choose from.
struct DialogFilePickerTest : testing::Test {
    QtFileDialogs qtDialogs;
    QTemporaryDir dir;
    QWidget window;
    DialogFilePicker picker;

    DialogFilePickerTest()
    {
        window.resize(600, 400);
        window.show();
        for (const char *name : {"a.txt", "b.txt"}) {
            QFile file(path(QString::fromLatin1(name)));
            if (file.open(QIODevice::WriteOnly))
                file.write("bytes");
        }
    }

    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
};

} // namespace

TEST_F(DialogFilePickerTest, WhatIsTypedAndAcceptedInQtsOwnDialogIsChosen)
{
    // Qt's dialog takes several files as quoted names separated by spaces, so the second case
    // types both full paths in quotes and expects two entries.
    const struct {
        const char *name;
        QString typed;
        QStringList chosen;
    } cases[] = {
        {"one file", path(QStringLiteral("a.txt")), {path(QStringLiteral("a.txt"))}},
        {"two files",
         QStringLiteral("\"%1\" \"%2\"").arg(path(QStringLiteral("a.txt")), path(QStringLiteral("b.txt"))),
         {path(QStringLiteral("a.txt")), path(QStringLiteral("b.txt"))}},
    };
    for (const auto &c : cases) {
        QCoro::Task<QStringList> picking = picker.pickFiles(&window, QStringLiteral("Add files"));
        QFileDialog *dialog = QtFileDialogs::shown();
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add files"));
        QtFileDialogs::choose(dialog, c.typed);
        QStringList chosen = runTask(std::move(picking), 5000);
        // The order in which the dialog returns the files is not part of the check, so the result
        // is sorted to match the expected a.txt, b.txt.
        chosen.sort();
        EXPECT_EQ(chosen, c.chosen) << c.name;
    }
}

TEST_F(DialogFilePickerTest, TheOneFileOfAReceiptIsChosenAndEscapeChoosesNothing)
{
    QCoro::Task<QString> picking = picker.pickOne(&window, QStringLiteral("Attach receipt"));
    QFileDialog *dialog = QtFileDialogs::shown();
    ASSERT_NE(dialog, nullptr);
    QtFileDialogs::choose(dialog, path(QStringLiteral("b.txt")));
    EXPECT_EQ(runTask(std::move(picking), 5000), path(QStringLiteral("b.txt")));

    QCoro::Task<QStringList> dismissed = picker.pickFiles(&window, QStringLiteral("Add files"));
    dialog = QtFileDialogs::shown();
    ASSERT_NE(dialog, nullptr);
    QtFileDialogs::dismiss(dialog);
    // Dismissing must finish the task with an empty list, not leave it pending, and no dialog may
    // stay on screen.
    EXPECT_EQ(runTask(std::move(dismissed), 5000), QStringList());
    EXPECT_EQ(QtFileDialogs::visible(), nullptr);
}

namespace {

// A page under a navigator whose cover (the lock) can come.
struct LockedPickTest : LookFixture {
    QtFileDialogs qtDialogs;
    Navigator *navigator = new Navigator(window.get());
    QWidget *page = new QWidget;

    LockedPickTest()
    {
        window->resize(600, 400);
        navigator->resize(600, 400);
        navigator->setRootPage(page);
        show();
    }
};

} // namespace

TEST_F(LockedPickTest, AChoiceThatEndsWhileTheWindowIsLockedTakesNothing)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("a.txt"));
    // The file has to exist, because ExistingFiles mode does not accept the name of a missing one.
    QFile(file).open(QIODevice::WriteOnly);
    // A dialog the lock cannot close, as a desktop's own may be.
    const struct {
        const char *name;
        bool locked;
        QStringList chosen;
    } cases[] = {{"unlocked", false, {file}}, {"locked", true, {}}};
    for (const auto &c : cases) {
        // With no parent, the dialog does not belong to the window that gets covered.
        auto *dialog = new QFileDialog(nullptr, QStringLiteral("Add files"));
        dialog->setFileMode(QFileDialog::ExistingFiles);
        QCoro::Task<QStringList> picking = acceptedPaths(dialog, page);
        auto *cover = new QWidget;
        if (c.locked) {
            // The cover arrives while the pick is still pending. The same file is then accepted in
            // both cases, so the lock alone explains the empty result.
            navigator->setCover(cover);
            settle();
        }
        ASSERT_EQ(QtFileDialogs::shown(), dialog) << c.name;
        QtFileDialogs::choose(dialog, file);
        EXPECT_EQ(runTask(std::move(picking), 5000), c.chosen) << c.name;
        // The navigator gives up the cover before it is deleted, so it is not left with a dangling
        // pointer. In the unlocked case the cover was never handed over and is simply freed here.
        navigator->setCover(nullptr);
        delete cover;
        settle();
    }
}

} // namespace zelmo
