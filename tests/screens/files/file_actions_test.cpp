/*
 * Checks what can be done with a file in the vault: renaming and filing it through the info sheet,
 * deleting it with an undo, reaching the actions by key, click or swipe, and opening it. Actions
 * that ask something are coroutines, so a test starts one, keeps its task, moves the animations on
 * until the sheet is up, answers it, and only then runs the task to its end. Opened addresses are
 * collected in a list, which tells whether the file, its folder or nothing was opened.
 */
#include "core/zip_writer.h"
#include "data/vault_file.h"
#include "screens/files/file_image_viewer.h"
#include "screens/files/file_info_form.h"
#include "screens/files/file_menu.h"
#include "screens/files/file_runnable.h"
#include "screens/files/files_rig.h"
#include "screens/files/open_vault_file.h"
#include "widgets/ask_question.h"
#include "widgets/filled_button.h"
#include "widgets/icon_button.h"
#include "widgets/menu_overlay.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/overlay.h"
#include "widgets/page_list.h"
#include "widgets/page_list_row.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace zelmo {

namespace {

// Looks only in the topmost overlay, so a sheet lying under another is not found. Null means
// either no overlay or one with other content.
template<typename T>
T *overlayContent(Navigator *navigator)
{
    Overlay *overlay = navigator->topOverlay();
    return overlay ? overlay->findChild<T *>() : nullptr;
}

// A press, moves and a release with the left button, from one point of a
// row to another.
void swipe(QWidget *row, QPoint from, QPoint to)
{
    // The screen stays where it is while the row slides under the pointer.
    const QPoint origin = row->mapToGlobal(QPoint(0, 0));
    // Global positions come from the origin taken before the press. Mapping through the row each
    // time would add the row's own slide to the pointer's, and the distance dragged would come out
    // wrong.
    auto send = [row, origin](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, origin + at, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(row, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Six even steps, the last exactly on the end point. For a drag of -80 the first lands at -13
    // and the third at -40.
    for (int i = 1; i <= 6; ++i)
        send(QEvent::MouseMove, from + (to - from) * i / 6, Qt::LeftButton);
    // A release event names the button let go but no longer counts it among those held.
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// The info sheet a call of editMeta opened.
FileInfoForm *infoSheet(FilesRig &f)
{
    // Time for the sheet to come up. The caller has to start the edit first, or there is no
    // overlay to search.
    f.rig.advance(500);
    return overlayContent<FileInfoForm>(f.rig.navigator);
}

QString barText(FilesRig &f)
{
    // With no bar up the text is empty, so a comparison with an expected text fails instead of
    // reading through null.
    MessageBar *bar = f.rig.navigator->messages()->current();
    return bar ? bar->textView()->text() : QString();
}

} // namespace

// One text and whether a rule accepts it, used for file names and folder names alike.
struct NameCase {
    QString name;
    bool ok;
};

// GoogleTest finds this by its name and arguments when it prints a parameter. The NUL is spelled
// out to be visible, on a copy because replace changes the string it is called on.
inline void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << '"' << QString(c.name).replace(QChar(0), QStringLiteral("\\0")).toStdString() << '"';
}

class FileNameRuleTest : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameRuleTest, RefusesEmptyNamesSlashesAndNul)
{
    // The rule answers with a message for the user, so an empty answer means the name will do.
    EXPECT_EQ(FileInfoForm::problemWith(GetParam().name).isEmpty(), GetParam().ok) << GetParam().name.toStdString();
}

// Spaces alone count as empty. A backslash and a leading dot are fine in a file's name; the dot is
// refused only for folders.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNameRuleTest,
    testing::Values(NameCase{QStringLiteral("Report.pdf"), true}, NameCase{QStringLiteral("a b (2).txt"), true},
                    NameCase{QStringLiteral(".hidden"), true}, NameCase{QStringLiteral("back\\slash"), true},
                    NameCase{QString(), false}, NameCase{QStringLiteral("   "), false},
                    NameCase{QStringLiteral("a/b.pdf"), false}, NameCase{QStringLiteral("/"), false},
                    NameCase{QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false}));

class FolderRuleTest : public testing::TestWithParam<NameCase> {};

// Folders starting with "." are the app's own (".journal" holds journal
// attachments, which the page never lists).
TEST_P(FolderRuleTest, RefusesFoldersStartingWithADot)
{
    EXPECT_EQ(FileInfoForm::folderProblemWith(GetParam().name).isEmpty(), GetParam().ok)
        << GetParam().name.toStdString();
}

// An empty text means no folder and is allowed. The dot counts only in front, so "Tax 2026.old"
// passes, and outer spaces do not hide it, so "  .journal " is refused.
INSTANTIATE_TEST_SUITE_P(Folders, FolderRuleTest,
                         testing::Values(NameCase{QString(), true}, NameCase{QStringLiteral("Work"), true},
                                         NameCase{QStringLiteral("Tax 2026.old"), true},
                                         NameCase{QStringLiteral(".journal"), false},
                                         NameCase{QStringLiteral("  .journal "), false},
                                         NameCase{QStringLiteral(".hidden"), false},
                                         NameCase{QStringLiteral("."), false}));

TEST(FileActions, TheInfoSheetKeepsAFileOutOfTheAppsOwnFolders)
{
    FilesRig f;
    VaultFilePtr file = f.add(QStringLiteral("scan.pdf"));
    // The task stays suspended while the sheet waits for an answer. It is kept so that it can be
    // run to its end once the sheet has closed.
    QCoro::Task<> editing = f.screen->editMeta(file);
    FileInfoForm *form = infoSheet(f);
    ASSERT_NE(form, nullptr);
    form->folderField()->setText(QStringLiteral(".journal"));
    QTest::mouseClick(form->appBar()->saveButton(), Qt::LeftButton);
    f.rig.settle();
    // The same pointer and not just some info sheet: a new one would have lost what was typed.
    ASSERT_EQ(overlayContent<FileInfoForm>(f.rig.navigator), form) << "stays open";
    EXPECT_TRUE(form->folderProblemView()->isVisibleTo(form));
    EXPECT_EQ(form->folderProblemView()->text(), QStringLiteral("A folder name cannot start with \".\"."));
    EXPECT_TRUE(form->folderField()->hasFocus());

    // Without the dot it is an ordinary folder, so the sheet that just refused now saves.
    form->folderField()->setText(QStringLiteral("Journal"));
    QTest::mouseClick(form->appBar()->saveButton(), Qt::LeftButton);
    f.rig.advance(500);
    runTask(std::move(editing));
    EXPECT_EQ(f.data().files().first()->folder, QStringLiteral("Journal"));
    EXPECT_EQ(f.shownNames(), QStringList{QStringLiteral("scan.pdf")}) << "still listed";
}

TEST(FileActions, TheInfoSheetRefusesABadNameThenSavesNameFolderAndTagsKeepingTheBytes)
{
    FilesRig f;
    VaultFilePtr file = f.add(QStringLiteral("scan.pdf"), QStringLiteral("Work"));
    ASSERT_NE(file, nullptr);
    QCoro::Task<> editing = f.screen->editMeta(file);
    FileInfoForm *form = infoSheet(f);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("scan.pdf"));
    EXPECT_EQ(form->folderField()->text(), QStringLiteral("Work"));
    form->nameField()->setText(QStringLiteral("tax/2026.pdf"));
    QTest::mouseClick(form->appBar()->saveButton(), Qt::LeftButton);
    f.rig.settle();
    ASSERT_EQ(overlayContent<FileInfoForm>(f.rig.navigator), form) << "stays open";
    EXPECT_TRUE(form->problemView()->isVisibleTo(form));
    EXPECT_EQ(form->problemView()->text(), QStringLiteral("A name cannot contain \"/\"."));
    form->nameField()->setText(QStringLiteral("  "));
    // Return in the name field submits as the button does and meets the same rules.
    QTest::keyClick(form->nameField(), Qt::Key_Return);
    EXPECT_EQ(form->problemView()->text(), QStringLiteral("A file needs a name."));

    // Each field is tidied on saving: the name loses its outer spaces, a folder of spaces becomes
    // none, and of the four parts between the commas the two blank ones are dropped.
    form->nameField()->setText(QStringLiteral("  Tax 2026.pdf "));
    form->folderField()->setText(QStringLiteral("   "));
    form->tagsField()->setText(QStringLiteral("#tax, , home ,"));
    QTest::mouseClick(form->appBar()->saveButton(), Qt::LeftButton);
    f.rig.advance(500);
    runTask(std::move(editing));
    ASSERT_EQ(f.data().files().size(), 1);
    const VaultFilePtr saved = f.data().files().first();
    EXPECT_EQ(saved->name, QStringLiteral("Tax 2026.pdf"));
    EXPECT_TRUE(saved->folder.isEmpty());
    EXPECT_EQ(saved->tags, (QStringList{QStringLiteral("#tax"), QStringLiteral("home")})) << "a # typed here stays";
    // The record has its new name at once while the path is still the old one: saving the sheet
    // does not move the bytes.
    EXPECT_EQ(saved->path, file->path);
    EXPECT_TRUE(QFileInfo::exists(saved->path));

    // The bytes take the vault's name for the new one at the next load.
    runTask(f.data().reload());
    const VaultFilePtr loaded = f.data().files().first();
    EXPECT_EQ(loaded->path, f.data().localPathFor(loaded->id, QStringLiteral("Tax 2026.pdf")));
    QFile bytes(loaded->path);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes.readAll(), QByteArray("some bytes"));
}

TEST(FileActions, CancellingTheInfoSheetChangesNothing)
{
    FilesRig f;
    VaultFilePtr file = f.add(QStringLiteral("scan.pdf"));
    QCoro::Task<> editing = f.screen->editMeta(file);
    FileInfoForm *form = infoSheet(f);
    ASSERT_NE(form, nullptr);
    // There must be an edit to throw away, or the check at the end would pass without cancelling
    // anything.
    form->nameField()->setText(QStringLiteral("other.pdf"));
    QTest::mouseClick(form->appBar()->cancelButton(), Qt::LeftButton);
    f.rig.advance(500);
    runTask(std::move(editing));
    EXPECT_EQ(f.data().files().first()->name, QStringLiteral("scan.pdf"));
}

TEST(FileActions, DeleteAsksFirstThenOffersAnUndoThatBringsTheBytesBack)
{
    FilesRig f;
    VaultFilePtr file = f.add(QStringLiteral("keep.pdf"), {}, "precious");
    // The first round declines, which must leave the file alone; only the second confirms.
    QCoro::Task<> cancelled = f.screen->confirmDelete(file);
    f.rig.advance(500);
    auto *question = overlayContent<QuestionDialog>(f.rig.navigator);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->textView()->text(), QStringLiteral("\"keep.pdf\" will be removed from the vault."));
    EXPECT_EQ(question->confirmButton()->fillColor(), Look::of(question).ios().red);
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    f.rig.advance(500);
    runTask(std::move(cancelled));
    EXPECT_EQ(f.data().files().size(), 1);

    QCoro::Task<> deleting = f.screen->confirmDelete(file);
    f.rig.advance(500);
    // Searched for again, because the first dialog was closed and its pointer must not be used any
    // more.
    question = overlayContent<QuestionDialog>(f.rig.navigator);
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    f.rig.advance(500);
    runTask(std::move(deleting));
    f.rig.settle();
    EXPECT_TRUE(f.data().files().isEmpty());
    EXPECT_TRUE(f.screen->shown().isEmpty());
    // The bytes leave the disk while the undo is still on offer, so the undo has to bring them
    // back from somewhere other than this path.
    EXPECT_FALSE(QFileInfo::exists(file->path));
    EXPECT_EQ(barText(f), QStringLiteral("File deleted"));
    QTest::mouseClick(f.rig.navigator->messages()->current()->actionButton(), Qt::LeftButton);
    // The undo runs in a task the test does not hold, so its effect is polled for.
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.data().files().size() == 1; }, 10000));
    f.rig.settle();
    EXPECT_EQ(f.screen->shown().size(), 1);
    // The path comes from the restored record and not from the one held since the start, as the
    // two need not agree.
    QFile back(f.data().files().first()->path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("precious"));
}

TEST(FileActions, AFailedDeleteKeepsTheFileAndSaysWhyWithoutAnUndo)
{
    FilesRig f;
    VaultFilePtr file = f.add(QStringLiteral("keep.pdf"), {}, "precious");
    // Makes the delete fail in the database while the list in memory is already loaded. The record
    // and the bytes must then both stay, since either without the other would be useless.
    runTask(f.data().db().execute(QStringLiteral("DROP TABLE files")));
    QCoro::Task<> deleting = f.screen->confirmDelete(file);
    f.rig.advance(500);
    auto *question = overlayContent<QuestionDialog>(f.rig.navigator);
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
    f.rig.advance(500);
    runTask(std::move(deleting));
    f.rig.settle();
    EXPECT_EQ(f.data().files().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(file->path));
    // Only the start is compared, as the rest depends on the error.
    EXPECT_TRUE(barText(f).startsWith(QStringLiteral("The file could not be deleted: "))) << barText(f).toStdString();
}

TEST(FileActions, TheKeyboardAndTheRowsEndReachTheActions)
{
    FilesRig f;
    f.add(QStringLiteral("a.pdf"));
    f.rig.settle();
    PageList *list = f.screen->list();
    list->setFocus(Qt::TabFocusReason);
    // The Menu key acts on the current row, so one has to be set before it is pressed.
    list->setCurrentRow(0);
    f.rig.press(list, Qt::Key_Menu, Qt::NoModifier);
    f.rig.advance(500);
    auto *menu = overlayContent<FileMenu>(f.rig.navigator);
    ASSERT_NE(menu, nullptr);
    // It drops from the current row's dots rather than opening in the middle.
    auto *drop = qobject_cast<MenuOverlay *>(f.rig.navigator->topOverlay());
    ASSERT_NE(drop, nullptr);
    const QWidget *current = list->rowWidget(0);
    ASSERT_NE(current, nullptr);
    // Both rectangles are in screen coordinates, so that the row in the list and the card in the
    // overlay can be compared.
    const QRect rowRect(current->mapToGlobal(QPoint()), current->size());
    const QRect card(drop->card()->mapToGlobal(QPoint()), drop->card()->size());
    // QRect::bottom() is the last line of pixels inside the rectangle, hence the 1: a row at 100
    // that is 60 high has its bottom at 159, and the card starts at 160 plus the gap.
    EXPECT_EQ(card.top(), rowRect.bottom() + 1 + MenuOverlay::gap);
    EXPECT_EQ(card.right(), rowRect.right());
    QStringList labels;
    for (TextButton *button : menu->buttons())
        labels << button->text();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Open"), QStringLiteral("Show in folder"),
                                   QStringLiteral("Rename / folder / tags"), QStringLiteral("Delete")}));
    // The key goes to whatever has the focus, as it would from a keyboard, or to the menu when
    // nothing has it.
    f.rig.press(f.rig.window.get()->focusWidget() ? f.rig.window->focusWidget() : menu, Qt::Key_Escape, Qt::NoModifier);
    f.rig.advance(500);
    EXPECT_EQ(overlayContent<FileMenu>(f.rig.navigator), nullptr) << "Escape closes it";
    EXPECT_EQ(QApplication::focusWidget(), list) << "and gives the focus back";

    f.rig.press(list, Qt::Key_Delete, Qt::NoModifier);
    f.rig.advance(500);
    EXPECT_NE(overlayContent<QuestionDialog>(f.rig.navigator), nullptr);
    // Closed without an answer, so the file is still there for the click that follows.
    Navigator::close(overlayContent<QuestionDialog>(f.rig.navigator));
    f.rig.advance(500);

    PageListRow *row = list->rowWidget(0);
    ASSERT_NE(row, nullptr);
    // Ten pixels in from the right edge and halfway down. The dots must take this click themselves
    // and not let it through as a click on the row.
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(row->width() - 10, row->height() / 2));
    f.rig.advance(500);
    EXPECT_NE(overlayContent<FileMenu>(f.rig.navigator), nullptr) << "the dots at the row's end";
    ASSERT_NE(qobject_cast<MenuOverlay *>(f.rig.navigator->topOverlay()), nullptr);
    EXPECT_TRUE(f.opener.opened.isEmpty()) << "and not the file";
}

// The name serves twice, as the file's name in the vault and as the label in the test's output;
// its ending is part of what is tested.
struct RunCase {
    const char *name;
    QByteArray bytes;
    bool runs;
};

// A zip archive holding these entries, each with a few bytes.
QByteArray zipOf(const QStringList &entries)
{
    // The folder goes when the function returns, so the archive is handed back as bytes and not as
    // a path.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("a.zip"));
    ZipWriter writer(path);
    // Every entry gets the same manifest text, even a picture, so the archives differ only in the
    // names of their entries.
    for (const QString &entry : entries)
        writer.addBytes(entry, "Manifest-Version: 1.0\n");
    // A zip's directory stands at its end, so the archive has to be finished before it is read.
    writer.close();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray elf()
{
    // The literal is split because E is a hex digit and would be read as part of the escape before
    // it. The length is given because the last of the 8 bytes is zero, where a plain C string
    // would stop; with 64 more zeros the result is 72 bytes.
    return QByteArray("\x7f"
                      "ELF\x02\x01\x01\x00",
                      8) +
           QByteArray(64, '\0');
}

// The bytes are left out, as binary content would make the test's output unreadable.
inline void PrintTo(const RunCase &c, std::ostream *os)
{
    *os << c.name;
}

class FileRunsTest : public testing::TestWithParam<RunCase> {};

TEST_P(FileRunsTest, OpensTheFolderOfAProgramOrScriptAndTheFileOtherwise)
{
    FilesRig f;
    VaultFilePtr file = f.add(QString::fromUtf8(GetParam().name), {}, GetParam().bytes);
    ASSERT_NE(file, nullptr);
    // The rule is asked directly here and then seen at work in what gets opened, so a failure
    // shows which of the two is wrong.
    EXPECT_EQ(fileRunsAsProgram(*file), GetParam().runs);
    EXPECT_FALSE(QFileInfo(file->path).permissions() &
                 (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther))
        << "vault copies are never executable";
    runTask(openVaultFile(f.screen, f.data(), file));
    // Exactly one address, so a program cannot be opened along with its folder.
    ASSERT_EQ(f.opener.opened.size(), 1);
    const QUrl expected = QUrl::fromLocalFile(GetParam().runs ? QFileInfo(file->path).absolutePath() : file->path);
    EXPECT_EQ(f.opener.opened.first(), expected);
}

// Some endings are enough, whatever their case: install.sh has no #! line and macro.PY is in
// capitals. Otherwise the first bytes decide, so innocent.txt runs by its #! and README by its ELF
// header, and for a zip the names inside it. The firmware's content is given with a length because
// it begins with a zero, where a plain literal would end.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FileRunsTest,
    testing::Values(RunCase{"letter.pdf", "%PDF-1.4\n", false}, RunCase{"notes.txt", "plain words\n", false},
                    RunCase{"setup.exe", "MZ\x90\x00", true}, RunCase{"install.sh", "echo hi\n", true},
                    RunCase{"Tool.AppImage", "x", true}, RunCase{"run.desktop", "[Desktop Entry]\n", true},
                    RunCase{"macro.PY", "print(1)\n", true}, RunCase{"helper.bat", "@echo off\n", true},
                    RunCase{"innocent.txt", "#!/bin/sh\nrm -rf ~\n", true}, RunCase{"README", elf(), true},
                    // Firmware, disk images and program output are data
                    // unless their bytes say otherwise.
                    RunCase{"firmware.bin", QByteArray("\x00\x01\xfe\xed firmware", 14), false},
                    RunCase{"backup.run", "plain log\n", false}, RunCase{"results.out", "42\n", false},
                    RunCase{"router.bin", elf(), true}, RunCase{"setup.run", "#!/bin/sh\nexit 0\n", true},
                    RunCase{"report.dat", QByteArray("MZ\x90\x00", 4) + QByteArray(60, '\0'), true},
                    // A Java or Android program is a zip with a manifest; an
                    // office document's manifest is of another name.
                    RunCase{"tool.zip", zipOf({QStringLiteral("META-INF/MANIFEST.MF")}), true},
                    RunCase{"game.zip", zipOf({QStringLiteral("AndroidManifest.xml")}), true},
                    RunCase{"letter.odt", zipOf({QStringLiteral("META-INF/manifest.xml")}), false},
                    RunCase{"photos.zip", zipOf({QStringLiteral("a.jpg")}), false}));

// The desktop opens the bytes by the name they lie under, which keeps the
// name they came with until the next load: a script renamed to a text
// still runs.
TEST(FileActions, ARenamedProgramStillOpensItsFolder)
{
    FilesRig f;
    // The content has no #! line and no program's header, so the ending left in the path is all
    // that gives these files away.
    for (const char *name : {"tool.py", "setup.exe", "run.desktop"}) {
        SCOPED_TRACE(name);
        VaultFilePtr file = f.add(QString::fromLatin1(name), {}, "print(1)\n");
        ASSERT_NE(file, nullptr);
        VaultFile renamed = *file;
        renamed.name = QStringLiteral("notes.txt");
        runTask(f.data().saveFileMeta(renamed));
        VaultFilePtr saved;
        // Found by id, since the files of earlier rounds are still in the vault and by now share
        // the same name.
        for (const VaultFilePtr &stored : f.data().files())
            if (stored->id == file->id)
                saved = stored;
        ASSERT_NE(saved, nullptr);
        ASSERT_EQ(saved->ext(), QStringLiteral("txt"));
        EXPECT_TRUE(fileRunsAsProgram(*saved));
        // Emptied in each round, so that the count of one below is this round's own.
        f.opener.opened.clear();
        runTask(openVaultFile(f.screen, f.data(), saved));
        ASSERT_EQ(f.opener.opened.size(), 1);
        EXPECT_EQ(f.opener.opened.first(), QUrl::fromLocalFile(QFileInfo(saved->path).absolutePath()));
    }
}

// Chmod 0755 on the source does not reach the vault copy.
TEST(FileActions, AnExecutableSourceGivesAPlainCopy)
{
    FilesRig f;
    const QString path = f.source(QStringLiteral("tool.txt"), "words");
    // Set before the file is added, so that a copy which took over the source's permissions would
    // show it.
    QFile::setPermissions(path,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    runTask(f.data().addFiles({path}, {}));
    const VaultFilePtr file = f.data().files().first();
    EXPECT_FALSE(QFileInfo(file->path).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    EXPECT_FALSE(fileRunsAsProgram(*file));
}

TEST(FileActions, APictureOpensInTheViewerAndAFileNotHereSaysWhere)
{
    FilesRig f;
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString source = QDir(f.sources.path()).filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(image.save(source));
    runTask(f.data().addFiles({source}, {}));
    const VaultFilePtr picture = f.data().files().first();
    // From another page of the shell, as the Today page opens it.
    QApplication::setActiveWindow(f.rig.window.get());
    // Called with the shell and not with the files page; the viewer has to come up in the same
    // navigator.
    runTask(openVaultFile(f.rig.shell, f.data(), picture));
    f.rig.advance(500);
    auto *viewer = overlayContent<FileImageViewer>(f.rig.navigator);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->hasImage());
    EXPECT_TRUE(f.opener.opened.isEmpty());
    // The argument is a factor on the present zoom: 1 times 2 is 2, while 2 times 0.1 would be 0.2
    // and is held at 1.
    viewer->zoomBy(2, viewer->rect().center());
    EXPECT_DOUBLE_EQ(viewer->zoom(), 2);
    viewer->zoomBy(0.1, viewer->rect().center());
    EXPECT_DOUBLE_EQ(viewer->zoom(), 1) << "never smaller than fitted";
    QTest::mouseClick(viewer->closeButton(), Qt::LeftButton);
    f.rig.advance(500);
    EXPECT_EQ(overlayContent<FileImageViewer>(f.rig.navigator), nullptr);

    // Only the bytes go and the record stays, which is how a file looks that is known here but not
    // yet downloaded. Nothing may be handed to the desktop then.
    QFile::remove(picture->path);
    runTask(openVaultFile(f.screen, f.data(), picture));
    f.rig.settle();
    EXPECT_EQ(barText(f), QStringLiteral("This file is on your other device. Connect to sync to download it."));
    EXPECT_TRUE(f.opener.opened.isEmpty());
}

TEST(FileActions, ASwipeTowardTheStartDeletesAtOnceWithAnUndoAShortOneNothing)
{
    FilesRig f;
    f.add(QStringLiteral("swiped.pdf"), {}, "kept for undo");
    PageListRow *row = f.screen->list()->rowWidget(0);
    ASSERT_NE(row, nullptr);
    const int y = row->height() / 2;
    // Kept from before the swipe, to tell afterwards whether the row came back to its place.
    const int x = row->x();
    // In a row 400 wide the pointer goes from 320 to 240, a fifth of the width.
    swipe(row, QPoint(row->width() - 80, y), QPoint(row->width() - 80 - row->width() / 5, y));
    f.rig.settle();
    EXPECT_EQ(f.data().files().size(), 1) << "a fifth of the width is not enough";
    EXPECT_EQ(row->x(), x) << "the row springs back";
    EXPECT_TRUE(f.opener.opened.isEmpty()) << "a swipe is no click";

    // Six tenths of the width, from 320 to 80 in a row 400 wide, is far enough to delete.
    swipe(row, QPoint(row->width() - 80, y), QPoint(row->width() - 80 - row->width() * 6 / 10, y));
    // No question comes up on this way and the test holds no task for the deletion, so it polls
    // the store.
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.data().files().isEmpty(); }, 5000));
    f.rig.settle();
    EXPECT_EQ(barText(f), QStringLiteral("File deleted"));
    EXPECT_TRUE(f.screen->shown().isEmpty());
    QTest::mouseClick(f.rig.navigator->messages()->current()->actionButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.data().files().size() == 1; }, 10000));
    // With no question asked beforehand the undo is the way back from a slip, so it has to restore
    // the content and not only the record.
    QFile back(f.data().files().first()->path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("kept for undo"));
}

} // namespace zelmo
