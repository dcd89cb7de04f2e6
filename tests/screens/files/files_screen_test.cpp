/*
 * Exercises the files page as a user would, through clicks, keys, drags and the file dialog, and
 * compares what the page shows with what the data store holds. FilesRig supplies the page, the
 * store, a folder of source files and an opener that records URLs instead of launching them.
 * Changes go through the store or the page as tasks; the tests run these to the end and often
 * settle the rig before they look at the widgets. FakeFilePicker stands in for the dialog where a
 * test sets it on the window.
 */
#include "data/vault_file.h"
#include "screens/files/file_add_progress.h"
#include "screens/files/file_info_form.h"
#include "screens/files/file_picker.h"
#include "screens/files/files_rig.h"
#include "widgets/add_button.h"
#include "widgets/choice_chip.h"
#include "widgets/empty_state.h"
#include "widgets/filled_button.h"
#include "widgets/large_title.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/overlay.h"
#include "widgets/page_list.h"
#include "widgets/page_list_row.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// Answers the file dialog with the paths a test gives.
class FakeFilePicker : public FilePicker {
public:
    // Finishes without ever suspending, so a pick is answered as soon as it is made. The title is
    // kept so that a test can check what the dialog would have been called.
    QCoro::Task<QStringList> pickFiles(QPointer<QWidget>, QString title) override
    {
        titles << title;
        co_return answer;
    }
    QCoro::Task<QString> pickOne(QPointer<QWidget>, QString title) override
    {
        titles << title;
        // value(0) gives an empty string when the answer is empty, which stands for a dialog
        // closed without a choice.
        co_return answer.value(0);
    }
    QStringList answer;
    QStringList titles;
};

QString subtitle(FilesScreen *screen)
{
    return screen->largeTitle()->subtitleView()->text();
}

template<typename T>
T *overlayContent(Navigator *navigator)
{
    Overlay *overlay = navigator->topOverlay();
    return overlay ? overlay->findChild<T *>() : nullptr;
}

} // namespace

TEST(FilesScreen, AnEmptyVaultOrOneWithJournalAttachmentsOnlyShowsTheEmptyState)
{
    FilesRig f;
    EXPECT_EQ(subtitle(f.screen), QStringLiteral("Keep important papers close."));
    EXPECT_TRUE(f.screen->emptyState()->isVisibleTo(f.screen));
    EXPECT_FALSE(f.screen->list()->isVisibleTo(f.screen));
    runTask(f.data().addJournalFile(f.source(QStringLiteral("voice.m4a"))));
    f.rig.settle();
    EXPECT_EQ(subtitle(f.screen), QStringLiteral("Keep important papers close."));
    EXPECT_TRUE(f.screen->emptyState()->isVisibleTo(f.screen));
    EXPECT_TRUE(f.screen->chips().isEmpty());
    // The journal attachment was added earlier, so "1 file" and a single row show that it counts
    // neither in the title nor in the list.
    f.add(QStringLiteral("one.pdf"));
    EXPECT_EQ(subtitle(f.screen), QStringLiteral("1 file"));
    EXPECT_FALSE(f.screen->emptyState()->isVisibleTo(f.screen));
    EXPECT_EQ(f.screen->list()->count(), 1);
}

TEST(FilesScreen, TheFolderFilterListsOneFolderWhileTheTitleCountsEveryFile)
{
    FilesRig f;
    f.add(QStringLiteral("loose.txt"));
    EXPECT_TRUE(f.screen->chips().isEmpty()) << "no chips while no file has a folder";
    f.add(QStringLiteral("contract.pdf"), QStringLiteral("Work"));
    f.add(QStringLiteral("beach.jpg"), QStringLiteral("Photos"));
    // Two folders make three chips: All comes first, then the folders by name, so Photos stands
    // before Work although Work was added first.
    ASSERT_EQ(f.screen->chips().size(), 3);
    EXPECT_EQ(f.screen->chips()[0]->label(), QStringLiteral("All"));
    EXPECT_EQ(f.screen->chips()[1]->label(), QStringLiteral("Photos"));
    EXPECT_EQ(f.screen->chips()[2]->label(), QStringLiteral("Work"));
    EXPECT_TRUE(f.screen->chips()[0]->isSelected());
    EXPECT_EQ(f.shownNames(),
              (QStringList{QStringLiteral("beach.jpg"), QStringLiteral("contract.pdf"), QStringLiteral("loose.txt")}))
        << "newest first";

    // The filter narrows the list to one file, while the subtitle still counts all three.
    QTest::mouseClick(f.screen->chips()[2], Qt::LeftButton);
    EXPECT_EQ(f.screen->folder(), QStringLiteral("Work"));
    EXPECT_EQ(f.shownNames(), QStringList{QStringLiteral("contract.pdf")});
    EXPECT_EQ(subtitle(f.screen), QStringLiteral("3 files"));
    EXPECT_TRUE(f.screen->chips()[2]->isSelected());
    EXPECT_FALSE(f.screen->chips()[0]->isSelected());
    QTest::mouseClick(f.screen->chips()[2], Qt::LeftButton);
    EXPECT_TRUE(f.screen->chips()[2]->isSelected()) << "tapping the selected chip keeps it";

    // Moving the last file of the folder elsewhere leaves the empty state.
    VaultFile moved = *f.screen->shown().first();
    moved.folder = QStringLiteral("Papers");
    runTask(f.data().saveFileMeta(moved));
    f.rig.settle();
    EXPECT_TRUE(f.screen->shown().isEmpty());
    EXPECT_TRUE(f.screen->emptyState()->isVisibleTo(f.screen));
    // The page does not fall back to All: the list stays empty and no chip takes over the
    // selection.
    for (ChoiceChip *chip : f.screen->chips())
        EXPECT_FALSE(chip->isSelected()) << chip->label().toStdString();
}

TEST(FilesScreen, RowsKeepTheirWidgetsThroughOtherChangesAndAnEditShowsInItsRow)
{
    FilesRig f;
    for (const char *name : {"a.pdf", "b.pdf", "c.pdf"})
        f.add(QLatin1String(name));
    PageList *list = f.screen->list();
    // The widget pointers are kept to compare later: equal lists mean that the same row widgets
    // are still in the same order. With the newest file first, they stand for c.pdf, b.pdf and
    // a.pdf.
    const QList<PageListRow *> before = list->rowWidgets();
    ASSERT_EQ(before.size(), 3);
    const auto idsOf = [](const QList<PageListRow *> &rows) {
        QStringList ids;
        for (const PageListRow *row : rows)
            ids << row->id();
        return ids;
    };
    // The ids are saved as text because a reused widget could be bound to another file, which
    // comparing pointers alone would not reveal.
    const QStringList ids = idsOf(before);

    // A task saved is no change of the files: the rows are not even bound
    // again, so a click under way still opens its file.
    QSignalSpy activated(list, &PageList::activated);
    // The task is saved between press and release. If that replaced or rebound the rows, the
    // release would not complete the click on this file.
    QTest::mousePress(before.at(2), Qt::LeftButton, {}, QPoint(20, 10));
    f.rig.saveTasks({Task(QStringLiteral("task"), QStringLiteral("Scan the receipts"))});
    QTest::mouseRelease(before.at(2), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(list->rowWidgets() == before);
    ASSERT_EQ(activated.size(), 1);
    // The second argument of activated is the row's id, here that of the last row, a.pdf.
    EXPECT_EQ(activated.at(0).at(1).toString(), ids.at(2));

    // A renamed file shows its new name in its own row.
    VaultFile renamed = *f.screen->shown().at(1);
    // Position 1 is b.pdf. The rename must change only the title: same widget, same id, same
    // place.
    renamed.name = QStringLiteral("Renamed.pdf");
    runTask(f.data().saveFileMeta(renamed));
    f.rig.settle();
    EXPECT_TRUE(list->rowWidgets() == before);
    EXPECT_EQ(idsOf(before), ids);
    EXPECT_EQ(before.at(1)->item().title, QStringLiteral("Renamed.pdf"));

    // A new file comes first; the rows of the others keep their widgets.
    f.add(QStringLiteral("d.pdf"));
    const QList<PageListRow *> after = list->rowWidgets();
    ASSERT_EQ(after.size(), 4);
    // mid(1) skips the new row at the top; the remaining three must be the very widgets from
    // before.
    EXPECT_TRUE(after.mid(1) == before);
    EXPECT_EQ(idsOf(after.mid(1)), ids);
    EXPECT_EQ(after.first()->item().title, QStringLiteral("d.pdf"));
}

TEST(FilesScreen, ARowSaysSizeDayFolderAndTags)
{
    // 1536 bytes are 1.5 times 1024, hence "1.5 KB" below.
    VaultFile file(QStringLiteral("id"), QStringLiteral("a.pdf"), QStringLiteral("/x/a.pdf"), QStringLiteral("Work"),
                   1536);
    file.created = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
    file.tags = {QStringLiteral("tax"), QStringLiteral("2026")};
    // The flag says whether the file is stored locally; when it is false, "Tap to download" leads
    // the line. An empty folder and an empty tag list leave no separators behind, as the second
    // expectation shows.
    EXPECT_EQ(FilesScreen::subtitleOf(file, true), QStringLiteral("1.5 KB  ·  4 Mar 2026  ·  Work  ·  #tax  ·  #2026"));
    file.folder.clear();
    file.tags.clear();
    EXPECT_EQ(FilesScreen::subtitleOf(file, false), QStringLiteral("Tap to download  ·  1.5 KB  ·  4 Mar 2026"));
}

TEST(FilesScreen, AddingThroughTheFileDialogPutsTheFilesIntoTheFolderShown)
{
    FilesRig f;
    f.add(QStringLiteral("first.txt"), QStringLiteral("Work"));
    // The page has to be on a folder before the pick, since the added files take the folder that
    // is shown.
    f.screen->setFolder(QStringLiteral("Work"));
    FakeFilePicker picker;
    // The picker is a local declared after the rig and is destroyed before it, so the window is
    // given nullptr again at the end of the test.
    FilePicker::setFor(f.rig.window.get(), &picker);
    picker.answer = {f.source(QStringLiteral("a.pdf"), "aaa"), f.source(QStringLiteral("b.png"), "bbbb")};
    runTask(f.screen->pickAndAdd());
    f.rig.settle();
    EXPECT_EQ(picker.titles, QStringList{QStringLiteral("Add files")});
    // One file was there before and two were picked. The loop covers all three, so the earlier
    // file must also still be in Work with its local copy.
    ASSERT_EQ(f.data().files().size(), 3);
    for (const VaultFilePtr &file : f.data().files()) {
        EXPECT_EQ(file->folder, QStringLiteral("Work")) << file->name.toStdString();
        EXPECT_TRUE(f.data().hasLocalFile(*file));
        EXPECT_TRUE(file->tags.isEmpty());
    }
    EXPECT_EQ(f.screen->shown().size(), 3);
    EXPECT_FALSE(f.screen->progress()->isVisible());

    // Closed without a choice: nothing.
    picker.answer.clear();
    runTask(f.screen->pickAndAdd());
    EXPECT_EQ(f.data().files().size(), 3);
    FilePicker::setFor(f.rig.window.get(), nullptr);
}

TEST(FilesScreen, DroppedFilesAreAddedAndTheHighlightShowsWhileDragging)
{
    FilesRig f;
    QMimeData mime;
    // The three URLs are a local file, a web address and a local directory. One usable file is
    // enough for the drag to be accepted, and the drop then leaves out the other two.
    mime.setUrls({QUrl::fromLocalFile(f.source(QStringLiteral("dropped.pdf"))),
                  QUrl(QStringLiteral("https://example.com/remote.pdf")), QUrl::fromLocalFile(f.sources.path())});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.screen, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(f.screen->isDropTarget());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.screen, &drop);
    EXPECT_FALSE(f.screen->isDropTarget());
    // The drop starts the adding itself and hands the test no task to run, so this polls for up to
    // 10 seconds. Both conditions are needed: a record may appear while adding is still going on,
    // and before it starts isAdding is false as well.
    EXPECT_TRUE(QTest::qWaitFor([&f] { return !f.data().files().isEmpty() && !f.screen->isAdding(); }, 10000));
    ASSERT_EQ(f.data().files().size(), 1) << "only the local file, not the web address or the folder";
    EXPECT_EQ(f.data().files().first()->name, QStringLiteral("dropped.pdf"));

    // A drag with no local file is refused and shows nothing.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent refused(QPoint(100, 100), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.screen, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_FALSE(f.screen->isDropTarget());
}

TEST(FilesScreen, CancellingStopsBeforeTheNextFileAndLeavesNoPartialCopy)
{
    FilesRig f;
    QStringList paths;
    // Each file is 256 KiB of its own letter, from 'a' to 'f', so no two have the same content.
    for (int i = 0; i < 6; ++i)
        paths << f.source(QStringLiteral("file%1.bin").arg(i), QByteArray(256 * 1024, char('a' + i)));
    // The task runs at once up to its first wait, so the progress can be checked here before any
    // event loop turns. It reads "Adding 1 of 6…" because the first file is under way.
    QCoro::Task<> adding = f.screen->addPaths(paths);
    EXPECT_TRUE(f.screen->isAdding());
    EXPECT_TRUE(f.screen->progress()->isVisibleTo(f.screen));
    EXPECT_EQ(f.screen->progress()->textView()->text(), QStringLiteral("Adding 1 of 6…"));
    // Cancel is pressed during the first file. That copy is finished and the next ones are not
    // begun, so between one and five records are expected.
    QTest::mouseClick(f.screen->progress()->cancelButton(), Qt::LeftButton);
    runTask(std::move(adding));
    EXPECT_FALSE(f.screen->isAdding());
    EXPECT_LT(f.data().files().size(), 6);
    EXPECT_GE(f.data().files().size(), 1) << "the file under way is kept whole";
    const QStringList left = QDir(f.data().vaultDir()).entryList(QDir::Files);
    for (const QString &name : left)
        EXPECT_FALSE(name.endsWith(QStringLiteral(".part"))) << name.toStdString();
    // Equal counts mean that the vault holds no file without a record, whatever its name, and no
    // record lacks its file.
    EXPECT_EQ(left.size(), f.data().files().size());
}

TEST(FilesScreen, AFailedCopySaysSoAndAddsNothingHalfDone)
{
    FilesRig f;
    // The path is only built, never written, so the copy fails for lack of a source.
    const QString missing = QDir(f.sources.path()).filePath(QStringLiteral("gone.pdf"));
    runTask(f.screen->addPaths({missing}));
    f.rig.settle();
    EXPECT_TRUE(f.data().files().isEmpty());
    MessageBar *bar = f.rig.navigator->messages()->current();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->textView()->text().startsWith(QStringLiteral("Could not add the files")))
        << bar->textView()->text().toStdString();
    // No record is not enough: the failed copy must not leave a file in the vault either.
    EXPECT_TRUE(QDir(f.data().vaultDir()).entryList(QDir::Files).isEmpty());
}

TEST(FilesScreen, TabRunsThroughTheChipsToTheFilesAndTheAddButton)
{
    FilesRig f;
    f.add(QStringLiteral("a.pdf"), QStringLiteral("Work"));
    ASSERT_EQ(f.screen->chips().size(), 2);
    // Starting on the All chip, three Tabs give four stops: All, Work, the list and the add
    // button. The list is a single stop however many rows it has, since its rows are reached with
    // a current row instead.
    f.screen->chips().first()->setFocus(Qt::TabFocusReason);
    QList<QWidget *> seen{QApplication::focusWidget()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << QApplication::focusWidget();
    }
    const QList<QWidget *> expected{static_cast<QWidget *>(f.screen->chips()[0]),
                                    static_cast<QWidget *>(f.screen->chips()[1]),
                                    static_cast<QWidget *>(f.screen->list()),
                                    static_cast<QWidget *>(f.screen->addFilesButton())};
    EXPECT_TRUE(seen == expected);
    // Enter on the current row opens its file.
    f.screen->list()->setFocus(Qt::TabFocusReason);
    f.screen->list()->setCurrentRow(0);
    QTest::keyClick(f.screen->list(), Qt::Key_Return);
    f.rig.settle();
    ASSERT_EQ(f.opener.opened.size(), 1);
    // The opener receives the path from the stored record, not that of the source file the copy
    // was made from.
    EXPECT_EQ(f.opener.opened.first(), QUrl::fromLocalFile(f.data().files().first()->path));
}

} // namespace zelmo
