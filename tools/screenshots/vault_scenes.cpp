// Pictures of the notes page (empty and full, wide and narrow), the note
// editor, the files page with folders and many kinds of files, the sheet
// that edits a file's name, folder and tags, and files dragged over the page.

#include "app_services.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "data/note.h"
#include "gallery.h"
#include "screens/files/file_info_form.h"
#include "screens/files/files_screen.h"
#include "screens/home/home_shell.h"
#include "screens/notes/note_editor.h"
#include "screens/notes/note_grid.h"
#include "screens/notes/notes_screen.h"
#include "services/journal_lock.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "widgets/navigator.h"
#include "widgets/page_list.h"
#include "widgets/ui_clock.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace zelmo {

namespace {

// The services of the shell's pages on a folder of their own, kept until
// the picture's window goes.
class VaultServices : public QObject {
public:
    // Builds the services in the order they need each other: each takes references to ones already
    // made. Settings and data are opened in the same folder, and each opening is waited for before
    // the services that rest on it are made.
    VaultServices()
    {
        services.settings = std::make_unique<SettingsService>();
        services.secrets = std::make_unique<SecretChecks>(*services.settings);
        run(services.settings->init(dir.path()));
        services.data = std::make_unique<DataStore>();
        run(services.data->init(dir.path()));
        services.habits = std::make_unique<HabitStore>(*services.data, *services.settings);
        services.money = std::make_unique<MoneyStore>(*services.data, *services.settings);
        services.journal = std::make_unique<JournalStore>(*services.data);
        services.journalLock = std::make_unique<JournalLock>(*services.settings, *services.secrets);
        services.lock = std::make_unique<LockController>(*services.settings, *services.secrets);
        services.sound = std::make_unique<SoundService>(*services.settings);
        // Opened here, before a shell is built on these services, so the pictures show the pages
        // and not a lock.
        services.lock->unlock();
    }
    // The lock refers to the settings and secrets, so it goes first, whatever order the members of
    // the services have.
    ~VaultServices() override { services.lock.reset(); }

    // Runs an event loop until the task is done, so the builders can stay plain functions. The
    // overload below does the same for tasks with a result and hands that result back.
    static void run(QCoro::Task<> task) { QCoro::waitFor(task); }
    template<typename T>
    static T run(QCoro::Task<T> task)
    {
        return QCoro::waitFor(task);
    }

    // Saves one note and waits for it. Ids count up from "1" in the order of the calls, and each
    // set of services starts its own count.
    void addNote(const QString &title, const QString &body, int color, bool pinned, QStringList tags = {})
    {
        Note note(QString::number(++m_ids));
        note.title = title;
        note.body = body;
        note.color = color;
        note.pinned = pinned;
        note.tags = std::move(tags);
        run(services.data->saveNote(note));
    }

    // Makes a real file of the given size in the source folder and adds it to the store as a
    // user's file would be. The content is just the letter x, so a .pdf or .jpg here is one by
    // name and size only.
    void addFile(const QString &name, int bytes, const QString &folder, QStringList tags = {})
    {
        const QString path = QDir(source.path()).filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(bytes, 'x'));
        // Closing writes out what is still buffered, so the store reads the file at its full size.
        file.close();
        run(services.data->addFiles({path}, folder));
        if (tags.isEmpty())
            return;
        // Adding takes no tags, so the stored file is looked up by name and saved again with them.
        // Names should differ within a scene: the loop doesn't stop at the first match and would
        // tag each file of that name.
        for (const VaultFilePtr &stored : services.data->files()) {
            if (stored->name == name) {
                // A copy is edited, so the object the store shares out is changed only through the
                // save.
                VaultFile edited = *stored;
                edited.tags = tags;
                run(services.data->saveFileMeta(edited));
            }
        }
    }

    // One folder is the store's own and the other holds the files before they are added. Both
    // stand before the services, so they are removed after the services have closed.
    QTemporaryDir dir;
    QTemporaryDir source;
    AppServices services;

private:
    int m_ids = 0;
};

// What a scene may need once the shell is up. These are plain pointers: the window owns the
// objects, and this only passes them on.
struct Shown {
    VaultServices *services;
    Navigator *navigator;
    HomeShell *shell;
};

// Common start of each scene here: services, then content, then the shell turned to the page. The
// content is saved before the shell exists, so the page opens with it. Without a fill function the
// page is empty.
Shown shellOn(QWidget *window, HomePage page, const std::function<void(VaultServices &)> &fill = {})
{
    auto *held = new VaultServices;
    held->setParent(window);
    if (fill)
        fill(*held);
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    auto *shell = new HomeShell(held->services);
    navigator->setRootPage(shell);
    shell->go(page);
    return {held, navigator, shell};
}

// Seven notes that use the colours 0 to 6 once each, two of them pinned, with a mix of none, one
// and two tags and both one-line and longer bodies.
void someNotes(VaultServices &s)
{
    s.addNote(QStringLiteral("Groceries"), QStringLiteral("Milk, eggs, basil, two lemons and the good bread."), 1,
              false, {QStringLiteral("home")});
    s.addNote(QStringLiteral("Book ideas"), QStringLiteral("A lighthouse keeper who collects lost letters."), 5, false);
    // No title, so the card has to make do with the body.
    s.addNote(QString(), QStringLiteral("Call the plumber before Friday"), 0, false);
    s.addNote(QStringLiteral("Trip to Lisbon"),
              QStringLiteral("Tram 28 early in the morning.\nPastéis in Belém.\nThe tiles museum.\nSunset at the "
                             "Miradouro da Senhora do Monte.\nFado in Alfama on the last night."),
              3, true, {QStringLiteral("travel"), QStringLiteral("summer")});
    s.addNote(QStringLiteral("Wi-Fi at the studio"), QStringLiteral("Network: Loft-5G"), 2, true);
    s.addNote(QStringLiteral("Gift list"), QStringLiteral("Mum: a scarf\nTom: the puzzle book"), 4, false,
              {QStringLiteral("family")});
    s.addNote(QStringLiteral("Quotes"), QStringLiteral("“Simplicity is the ultimate sophistication.”"), 6, false);
}

// Sizes run from 512 bytes to 12 million, so the page shows small and large units. Four files lie
// in no folder, and README has no ending to tell its kind by. Each scene writes about 21 million
// bytes for these.
void someFiles(VaultServices &s)
{
    s.addFile(QStringLiteral("Passport scan.pdf"), 820000, QStringLiteral("Papers"), {QStringLiteral("id")});
    s.addFile(QStringLiteral("Beach.jpg"), 2400000, QStringLiteral("Photos"));
    s.addFile(QStringLiteral("Budget 2026.xlsx"), 48000, QString());
    s.addFile(QStringLiteral("Lease agreement.docx"), 130000, QStringLiteral("Papers"),
              {QStringLiteral("home"), QStringLiteral("contract")});
    s.addFile(QStringLiteral("Talk slides.pptx"), 5300000, QStringLiteral("Work"));
    s.addFile(QStringLiteral("Old backups.zip"), 900, QString());
    s.addFile(QStringLiteral("Voice memo.m4a"), 350000, QString());
    s.addFile(QStringLiteral("Birthday.mp4"), 12000000, QStringLiteral("Photos"));
    s.addFile(QStringLiteral("README"), 512, QString());
}

QWidget *notesEmpty(QWidget *window)
{
    return shellOn(window, HomePage::notes).shell;
}

QWidget *notesFull(QWidget *window)
{
    return shellOn(window, HomePage::notes, someNotes).shell;
}

// Opens the editor over the notes page. It returns the navigator and not the shell, because the
// editor is pushed on the navigator and would be missing from a picture of the shell.
QWidget *noteEditor(QWidget *window)
{
    Shown shown = shellOn(window, HomePage::notes, someNotes);
    // The store's notes are put in the notes page's order, so the editor opens the first of that
    // order. value(0) gives a null pointer on an empty list, where an index would be out of range.
    const QList<NotePtr> notes = NotesScreen::ordered(shown.services->services.data->notes());
    shown.navigator->push(
        new NoteEditor(*shown.services->services.data, *shown.services->services.lock, notes.value(0)));
    return shown.navigator;
}

QWidget *filesPage(QWidget *window)
{
    return shellOn(window, HomePage::files, someFiles).shell;
}

// Gives null when the scene holds no files page, so callers check before use.
FilesScreen *filesIn(QWidget *scene)
{
    return scene->findChild<FilesScreen *>();
}

void openRename(ManualUiClock &clock, QWidget *scene)
{
    FilesScreen *files = filesIn(scene);
    if (files && !files->shown().isEmpty()) {
        // The task starts at the call and goes on until it waits for the user. Waiting for it here
        // would never end, as nobody closes the sheet, so it is left open for the picture.
        QCoro::Task<> edit = files->editMeta(files->shown().first());
        Q_UNUSED(edit);
    }
    // Moves the time on after the sheet is asked for, so what it set in motion is carried forward
    // before the picture is taken.
    clock.advance(600);
}

void askDelete(ManualUiClock &clock, QWidget *scene)
{
    FilesScreen *files = filesIn(scene);
    if (files && !files->shown().isEmpty()) {
        // Only the question is asked. With no answer given, the file stays in the list behind it.
        QCoro::Task<> asking = files->confirmDelete(files->shown().first());
        Q_UNUSED(asking);
    }
    clock.advance(600);
}

// The second row's menu, opened by the menu key.
void openMenu(ManualUiClock &clock, QWidget *scene)
{
    // Keyboard focus belongs to the active window, so this has to come before the list is given
    // the focus.
    QApplication::setActiveWindow(scene->window());
    if (FilesScreen *files = filesIn(scene)) {
        files->list()->setFocus(Qt::TabFocusReason);
        // The key acts on the current row, so the row is chosen before the key is sent. Rows count
        // from 0.
        files->list()->setCurrentRow(1);
        QTest::keyClick(files->list(), Qt::Key_Menu);
    }
    clock.advance(600);
}

void dragOver(ManualUiClock &clock, QWidget *scene)
{
    FilesScreen *files = filesIn(scene);
    if (files) {
        auto *mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(QStringLiteral("/etc/hostname"))});
        // Only the enter event is sent, with no leave or drop after it, so the page stays as it
        // looks while files hang over it.
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(files, &enter);
        // The event doesn't own its data, and sendEvent returns only once the event has been
        // handled, so the data can go now.
        delete mime;
    }
    clock.advance(300);
}

// The pointer near the top left corner of the second card.
void hoverCard(ManualUiClock &clock, QWidget *scene)
{
    if (auto *grid = scene->findChild<NoteGrid *>()) {
        // Off the card's centre, so a tilt towards the pointer shows. With the card's corner at
        // (300, 100) the pointer is at (320, 120).
        const QPointF at = grid->cardRect(1).topLeft() + QPointF(20, 20);
        // No button is held, which makes this a hover and not a drag. The event goes straight to
        // the grid, so the real pointer is left where it is.
        QMouseEvent move(QEvent::MouseMove, at, grid->mapToGlobal(at.toPoint()), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &move);
    }
    clock.advance(300);
}

} // namespace

QList<Scene> vaultScenes()
{
    // Each entry gives the picture's name, width, height, the builder and what to do once the page
    // is up. Empty braces at the end leave the page as built.
    return {
        {QStringLiteral("notes-empty-wide"), 1280, 720, notesEmpty, {}},
        {QStringLiteral("notes-empty-narrow"), 400, 760, notesEmpty, {}},
        {QStringLiteral("notes-full-wide"), 1280, 720, notesFull, {}},
        {QStringLiteral("notes-full-narrow"), 400, 760, notesFull, {}},
        {QStringLiteral("notes-tilt"), 800, 600, notesFull, hoverCard},
        {QStringLiteral("note-editor"), 420, 760, noteEditor, {}},
        {QStringLiteral("note-editor-wide"), 1280, 720, noteEditor, {}},
        {QStringLiteral("files-wide"), 1280, 720, filesPage, {}},
        {QStringLiteral("files-narrow"), 400, 760, filesPage, {}},
        {QStringLiteral("files-rename"), 420, 760, filesPage, openRename},
        {QStringLiteral("files-drop"), 800, 600, filesPage, dragOver},
        {QStringLiteral("files-delete"), 800, 600, filesPage, askDelete},
        {QStringLiteral("files-actions"), 800, 600, filesPage, openMenu},
        {QStringLiteral("files-menu-wide"), 1280, 720, filesPage, openMenu},
        {QStringLiteral("files-menu-narrow"), 400, 760, filesPage, openMenu},
    };
}

} // namespace zelmo
