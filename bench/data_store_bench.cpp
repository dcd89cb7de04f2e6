// Batch saves and reloads of the data store against raw SQLite code doing
// the same writes and reads, in the same run.
#include "bench_support.h"
#include "core/diag.h"
#include "core/json_writer.h"
#include "core/local_time.h"
#include "data/data_store.h"
#include "data/log_tags.h"
#include "data/read_records.h"
#include "data/tables.h"
#include "ui_load.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

#include <cstdlib>

using namespace zelmo;

namespace {

using BenchSupport::await;
using BenchSupport::freshFolder;
using BenchSupport::Stopwatch;

// Times three operations of the data store, each as a pair run by PairedRuns with a stopwatch the
// function starts and stops itself. The save pair gets a new folder on each call, so one run never
// sees rows of another. The reload and undo pairs share one Reloads object on a folder filled
// once, so an undo run has to leave all 10,000 tasks in place for the run after it, and a wrong
// count aborts the program. After the pairs, main compares the load on the UI thread of the
// store's reload with that of reloadOnUiThread.
constexpr int kTasks = 10000;
constexpr int kNotes = 2000;
constexpr int kFiles = 2000;

// The index makes each id distinct, so the INSERT OR REPLACE statements below never replace a row
// of the same batch. Each task has a due date, two tags and a two-item checklist, which makes the
// joining of tags and the writing of JSON part of the work.
QList<Task> makeTasks()
{
    QList<Task> tasks;
    for (int i = 0; i < kTasks; ++i) {
        Task task(QStringLiteral("task-%1").arg(i), QStringLiteral("Buy groceries %1").arg(i));
        task.description = QStringLiteral("Milk, bread and something for the weekend");
        // Due times lie one minute apart, so the last is 9,999 minutes after the first. The
        // product is worked out in 64 bits: an int would still hold 9,999 * 60000, but would
        // overflow from i = 35,792 if kTasks grew.
        task.due = QDateTime::fromMSecsSinceEpoch(1767225600000 + qint64(i) * 60000);
        task.tags = {QStringLiteral("home"), QStringLiteral("errands")};
        task.checklist = {ChecklistItem(QStringLiteral("Milk"), true), ChecklistItem(QStringLiteral("Bread"))};
        tasks << task;
    }
    return tasks;
}

// Raw SQLite on the store's own file and schema.
struct Raw {
    // Owned by this struct from constructor to destructor; a copy of a Raw would close the same
    // handle twice.
    sqlite3 *db = nullptr;
    explicit Raw(const QString &path)
    {
        sqlite3_open(path.toUtf8().constData(), &db);
        // WAL mode is stored in the file, but synchronous belongs to the connection and has to be
        // set on each one. With FULL, every commit syncs the WAL.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    }
    // sqlite3_close refuses to close while a prepared statement is open, which is why each method
    // finalizes its own before it returns.
    ~Raw() { sqlite3_close(db); }

    // Prepares one statement and binds it anew for each task, inside one transaction, so the batch
    // costs one commit. Rows are numbered from firstSeq + 1.
    void insertTasks(const QList<Task> &tasks, qint64 firstSeq)
    {
        sqlite3_stmt *stmt = nullptr;
        // The 16 columns take 14 parameters, because del and src are literals. That is why sq, the
        // 15th column, is bound as parameter 14.
        sqlite3_prepare_v2(
            db,
            "INSERT OR REPLACE INTO tasks (id,title,description,due,priority,done,repeat,remind,notified,"
            "tags,checklist,created,ts,del,sq,src) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,'')",
            -1, &stmt, nullptr);
        // IMMEDIATE takes the write lock here and not at the first insert.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        qint64 seq = firstSeq;
        const qint64 ts = QDateTime::currentMSecsSinceEpoch();
        for (const Task &task : tasks) {
            auto text = [&](int i, const QString &value) {
                // SQLite wants the length in bytes, so the count of UTF-16 units is doubled:
                // "home,errands" has 12 and passes 24. SQLITE_TRANSIENT makes SQLite copy the text
                // at once; the joined tags and the JSON are temporaries that are gone before
                // sqlite3_step runs.
                sqlite3_bind_text16(stmt, i, value.utf16(), int(value.size() * 2), SQLITE_TRANSIENT);
            };
            // The writer the store's records use.
            QVariantList items;
            items.reserve(task.checklist.size());
            for (const ChecklistItem &item : task.checklist)
                items << QVariant::fromValue(item.toJson());
            text(1, task.id);
            text(2, task.title);
            text(3, task.description);
            // The due date is dereferenced with no test, so each task passed in must have one, as
            // those of makeTasks do.
            sqlite3_bind_int64(stmt, 4, task.due->toMSecsSinceEpoch());
            sqlite3_bind_int64(stmt, 5, task.priority);
            sqlite3_bind_int64(stmt, 6, task.done);
            text(7, task.repeat);
            sqlite3_bind_int64(stmt, 8, task.remind);
            sqlite3_bind_int64(stmt, 9, task.notified);
            text(10, task.tags.join(QLatin1Char(',')));
            text(11, QString::fromUtf8(JsonWriter::write(items)));
            sqlite3_bind_int64(stmt, 12, task.created.toMSecsSinceEpoch());
            sqlite3_bind_int64(stmt, 13, ts);
            // Incremented before use: with firstSeq 0 the rows get 1 to 10,000.
            sqlite3_bind_int64(stmt, 14, ++seq);
            sqlite3_step(stmt);
            // A stepped statement must be reset before it can be bound again. The reset keeps the
            // old bindings, but all 14 are overwritten for the next task.
            sqlite3_reset(stmt);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(stmt);
    }

    static QString textAt(sqlite3_stmt *stmt, int i)
    {
        // The pointer from SQLite is valid only until the next step or finalize, so the text is
        // copied into a QString here. A NULL column gives a null pointer and 0 bytes, which
        // becomes a null QString.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                                 sqlite3_column_bytes(stmt, i));
    }

    // The same lists the store keeps, read column by column.
    void readAll(QList<TaskPtr> &tasks, QList<NotePtr> &notes, QList<VaultFilePtr> &files)
    {
        // The lists are appended to and not cleared, so the caller passes empty ones. No query has
        // an ORDER BY, so the order of the records is not fixed.
        sqlite3_stmt *stmt = nullptr;
        // Result columns count from 0 in the order of this SELECT, while bound parameters count
        // from 1. A column added in the middle shifts each index after it.
        sqlite3_prepare_v2(
            db,
            "SELECT id,title,description,due,priority,done,repeat,remind,notified,tags,checklist,created "
            "FROM tasks WHERE del=0",
            -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            auto task = std::make_shared<Task>(textAt(stmt, 0), textAt(stmt, 1));
            task->description = textAt(stmt, 2);
            // SQLite reads NULL as 0 through sqlite3_column_int64, which would turn a task with no
            // due date into one due in 1970.
            if (sqlite3_column_type(stmt, 3) != SQLITE_NULL)
                task->due = QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(stmt, 3));
            task->priority = sqlite3_column_int(stmt, 4);
            task->done = sqlite3_column_int(stmt, 5) == 1;
            task->repeat = textAt(stmt, 6);
            task->remind = sqlite3_column_int(stmt, 7) == 1;
            task->notified = sqlite3_column_int(stmt, 8) == 1;
            // SkipEmptyParts makes an empty column an empty list; without it, the split would give
            // one empty tag.
            task->tags = textAt(stmt, 9).split(QLatin1Char(','), Qt::SkipEmptyParts);
            // Text that is not a JSON array gives an empty array here, and so a task without a
            // checklist.
            for (const QJsonValue &item : QJsonDocument::fromJson(textAt(stmt, 10).toUtf8()).array())
                task->checklist << ChecklistItem::fromJson(item.toObject());
            task->created = QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(stmt, 11));
            tasks << task;
        }
        // Finalized before stmt is used for the next query; otherwise the handle would be lost and
        // the connection could not close.
        sqlite3_finalize(stmt);
        sqlite3_prepare_v2(db, "SELECT id,title,body,color,pinned,tags,created,updated FROM notes WHERE del=0", -1,
                           &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            auto note = std::make_shared<Note>(textAt(stmt, 0));
            note->title = textAt(stmt, 1);
            note->body = textAt(stmt, 2);
            note->color = sqlite3_column_int(stmt, 3);
            note->pinned = sqlite3_column_int(stmt, 4) == 1;
            note->tags = textAt(stmt, 5).split(QLatin1Char(','), Qt::SkipEmptyParts);
            note->created = QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(stmt, 6));
            note->updated = QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(stmt, 7));
            notes << note;
        }
        sqlite3_finalize(stmt);
        sqlite3_prepare_v2(db, "SELECT id,name,path,folder,size,tags,created FROM files WHERE del=0", -1, &stmt,
                           nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            auto file = std::make_shared<VaultFile>(textAt(stmt, 0), textAt(stmt, 1), textAt(stmt, 2), textAt(stmt, 3),
                                                    sqlite3_column_int64(stmt, 4));
            file->tags = textAt(stmt, 5).split(QLatin1Char(','), Qt::SkipEmptyParts);
            file->created = QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(stmt, 6));
            files << file;
        }
        sqlite3_finalize(stmt);
    }
};

// Both sides write into a fresh store file with the same schema and time
// only the save: opening before and closing after stay outside the clock.
void rawSaveTasks(Stopwatch &watch)
{
    // Built during the first call, before the watch starts, and reused by later calls.
    static const QList<Task> tasks = makeTasks();
    const QString folder = freshFolder("raw-save");
    {
        // Creates the file and its tables, then closes, so that Raw finds the schema in place and
        // holds the only connection while it is timed.
        DataStore store; // the same schema
        await(store.init(folder));
        await(store.close());
    }
    Raw raw(folder + QStringLiteral("/quenby.db"));
    watch.start();
    raw.insertTasks(tasks, 0);
    watch.stop();
}

void storeSaveTasks(Stopwatch &watch)
{
    static const QList<Task> tasks = makeTasks();
    DataStore store;
    await(store.init(freshFolder("store-save")));
    watch.start();
    await(store.saveTasks(tasks));
    watch.stop();
    await(store.close());
}

// One folder with 10,000 tasks, 2,000 notes and 2,000 files, made once.
const QString &filledFolder()
{
    // The lambda runs on the first call only; later calls return the stored path.
    static const QString folder = [] {
        const QString path = freshFolder("filled");
        DataStore store;
        await(store.init(path));
        await(store.saveTasks(makeTasks()));
        // Notes and files go in through plain SQL in one transaction.
        auto job = [](SqlConnection &c) {
            for (int i = 0; i < kNotes; ++i)
                c.execute(QStringLiteral("INSERT INTO notes (id,title,body,color,pinned,tags,created,updated,sq) "
                                         "VALUES (?,?,?,3,0,'ideas',1,2,1)"),
                          {QStringLiteral("note-%1").arg(i), QStringLiteral("Idea %1").arg(i),
                           QStringLiteral("A longer body of text for a note that someone wrote down.")});
            // arg replaces both %1 marks of the path, so i = 7 gives /x/vault/file-7_scan-7.pdf.
            // The path is only text in the row; no such file is made here. The empty tags column
            // reads back as an empty list.
            for (int i = 0; i < kFiles; ++i)
                c.execute(QStringLiteral("INSERT INTO files (id,name,path,folder,size,tags,created,sq) "
                                         "VALUES (?,?,?,'Receipts',2048,'',1,1)"),
                          {QStringLiteral("file-%1").arg(i), QStringLiteral("scan-%1.pdf").arg(i),
                           QStringLiteral("/x/vault/file-%1_scan-%1.pdf").arg(i)});
        };
        await(store.db().transaction(std::move(job)));
        // Closed before the path is handed out, so Reloads opens a file that no other connection
        // is using.
        await(store.close());
        return path;
    }();
    return folder;
}

// Both read the filled folder, each on a connection opened once; the store
// is done when its records are ready on this thread.
class Reloads {
public:
    // m_raw is declared first and so is initialized first: its call of filledFolder fills and
    // closes the file before either side opens it.
    Reloads() : m_raw(filledFolder() + QStringLiteral("/quenby.db")) { await(m_store.init(filledFolder())); }

    void raw(Stopwatch &watch)
    {
        // Declared outside the timed span, so freeing the 14,000 records on return is not counted.
        QList<TaskPtr> tasks;
        QList<NotePtr> notes;
        QList<VaultFilePtr> files;
        watch.start();
        m_raw.readAll(tasks, notes, files);
        watch.stop();
        // A failed or partial read would be quick and look like a good time, so it ends the
        // program instead.
        if (tasks.size() != kTasks)
            std::abort();
    }

    void store(Stopwatch &watch)
    {
        watch.start();
        await(m_store.reload());
        watch.stop();
        if (m_store.tasks().size() != kTasks)
            std::abort();
    }

    // One task of the large store deleted untimed, then its undo timed: in
    // place, or as an undo did before, reviving the row and reloading all.
    void undoInPlace(Stopwatch &watch)
    {
        // The deletion is kept because its undo is the timed step, and that undo also restores the
        // store for the next run.
        DeletionPtr deletion = await(m_store.deleteTask(m_store.tasks()[kTasks / 2]));
        watch.start();
        await(deletion->undo());
        watch.stop();
        if (m_store.tasks().size() != kTasks)
            std::abort();
    }

    void undoByReload(Stopwatch &watch)
    {
        const TaskPtr task = m_store.tasks()[kTasks / 2];
        // The number returned here is what restoreDeleted needs to bring back this same row, so
        // the two calls belong together.
        const qint64 n = await(m_store.tombstone(Tables::tasks, Row{{QStringLiteral("id"), task->id}}));
        watch.start();
        // The row is revived first so that the reload can pick it up.
        await(m_store.restoreDeleted(Tables::tasks, n));
        await(m_store.reload());
        watch.stop();
        if (m_store.tasks().size() != kTasks)
            std::abort();
    }

    // Lets main reach the same filled store for the UI load figures; the reference lasts as long
    // as this object.
    DataStore &store() { return m_store; }

private:
    Raw m_raw;
    DataStore m_store;
};

// A reload as the store made it before its records were built on the
// worker: rows fetched there, records made and listed on the UI thread.
QCoro::Task<> reloadOnUiThread(DataStore *store)
{
    // All three tables are read in one job on the worker. The rows then stay in the coroutine's
    // frame while the records are built from them.
    auto [taskRows, noteRows, fileRows] = co_await store->db().run([](SqlConnection &c) {
        return std::make_tuple(c.query(QStringLiteral("SELECT * FROM tasks WHERE del=0")),
                               c.query(QStringLiteral("SELECT * FROM notes WHERE del=0")),
                               c.query(QStringLiteral("SELECT * FROM files WHERE del=0")));
    });
    const QString tag = LogTags::storeReload;
    // These lists are local and dropped at the end; the store keeps its own. The signal below
    // still makes its listeners do their work, as after a real reload.
    RecordList<Task> tasks;
    RecordList<Note> notes;
    RecordList<VaultFile> files;
    tasks.reset(readRecords<Task>(taskRows, tag));
    notes.reset(readRecords<Note>(noteRows, tag));
    files.reset(readRecords<VaultFile>(fileRows, tag));
    Q_EMIT store->changed();
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which picks its platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    pinLocalTimeZone(); // as the app starts
    QApplication app(argc, argv);
    Diag::init(QStringLiteral("benchmark"), freshFolder("log"));
    // Filling the folder happens here, before the first timed run. The lambdas below hold
    // references to this object, so it has to outlive the runs.
    Reloads reloads;
    BenchSupport::PairedRuns runs;
    runs.add("StoreSaveTasks", "RawSaveTasks", storeSaveTasks, rawSaveTasks, 15, true);
    runs.add(
        "StoreReload", "RawReload", [&reloads](Stopwatch &watch) { reloads.store(watch); },
        [&reloads](Stopwatch &watch) { reloads.raw(watch); }, 21);
    runs.add(
        "StoreUndoInPlace", "StoreUndoByReload", [&reloads](Stopwatch &watch) { reloads.undoInPlace(watch); },
        [&reloads](Stopwatch &watch) { reloads.undoByReload(watch); }, 21);
    // Kept as the exit code; the UI load figures printed afterwards do not change it.
    const int result = BenchSupport::runPaired(argc, argv, runs);
    DataStore *store = &reloads.store();
    BenchSupport::printUiLoads(
        "a reload of the large store", "StoreReload", [store] { return store->reload(); }, "RecordsBuiltOnUiThread",
        [store] { return reloadOnUiThread(store); }, 21);
    return result;
}
