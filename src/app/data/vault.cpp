/*
 * Keeps the user's files as bytes in a private folder and as records in the database and an
 * in-memory list. Adding copies the bytes first, then stores the row, then updates the list;
 * deleting marks the row, moves the bytes to an undo folder or removes them, and returns a handle
 * for undoing it. Disk names come from a record's id and name, reduced to one plain file name.
 * Coroutines check after their waits that the vault still exists before they touch it. open() must
 * come first, since it sets the folder the paths are built on.
 */
#include "data/vault.h"

#include "core/app_error.h"
#include "core/diag.h"
#include "core/file_ops.h"
#include "core/off_thread.h"
#include "data/changed_rows.h"
#include "data/data_store.h"
#include "data/log_tags.h"
#include "data/tables.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QUuid>

namespace zelmo {

namespace {

// A value of the record's folder field, not a folder on disk: journal files lie beside the others,
// and visibleFiles() filters them out by it.
const QString kJournalFolder = QStringLiteral(".journal");

VaultFilePtr recordFor(Clock &clock, const QString &id, const QString &name, const QString &path, const QString &folder,
                       qint64 size)
{
    auto file = std::make_shared<VaultFile>(id, name, path, folder, size);
    file->created = clock.now();
    return file;
}

// Moves every kept file back to where it lay. When one cannot come back,
// those already moved go back to the undo folder and the error is thrown:
// no file returns without the others.
void moveAllBack(const QList<std::pair<QString, QString>> &moves)
{
    // Counts the moves that succeeded. If the third of three fails, done is 2 and the first two
    // are undone; a failure there is logged, so the first error is the one thrown.
    qsizetype done = 0;
    try {
        for (; done < moves.size(); ++done)
            FileOps::moveReplacing(moves[done].first, moves[done].second);
    } catch (...) {
        for (qsizetype i = 0; i < done; ++i) {
            try {
                FileOps::moveReplacing(moves[i].second, moves[i].first);
            } catch (const std::exception &e) {
                Diag::quiet(LogTags::undoFolder, e);
            }
        }
        throw;
    }
}

} // namespace

Vault::Vault(DataStore &store, RecordList<VaultFile> &files) : m_store(store), m_files(files) {}

void Vault::open(const QString &dataDir)
{
    m_dir = QDir(dataDir).filePath(QStringLiteral("vault"));
    try {
        FileOps::makePrivateFolder(m_dir);
    } catch (const AppError &) {
        throw AppError(QStringLiteral("Cannot create the vault folder %1").arg(m_dir));
    }
    // Undo handles do not outlive the program, so bytes left from an earlier run have no use. The
    // folder is found through the store, which must know its data folder by now.
    emptyUndoDir();
}

QString Vault::undoDir() const
{
    return QDir(m_store.dataDir()).filePath(QStringLiteral("undo"));
}

void Vault::emptyUndoDir()
{
    QDir undo(undoDir());
    if (undo.exists() && !undo.removeRecursively())
        Diag::quiet(LogTags::undoFolder, AppError(QStringLiteral("Cannot empty the undo folder %1").arg(undo.path())));
}

// The arguments are taken by value because a coroutine outlives the call, and references could
// dangle after the first wait.
QCoro::Task<QList<VaultFilePtr>> Vault::addFiles(QStringList paths, QString folder)
{
    QPointer<Vault> self(this);
    ChangeSet changes;
    QList<VaultFilePtr> added;
    for (const QString &source : paths) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString name = QFileInfo(source).fileName();
        const QString target = localPathFor(id, name);
        auto copy = [source, target] { return FileOps::copyReplacing(source, target); };
        const qint64 size = co_await offThread(std::move(copy));
        if (!self)
            co_return added;
        VaultFilePtr file = recordFor(m_store.clock(), id, name, target, folder, size);
        co_await m_store.put(Tables::files, file->toMap());
        if (!self)
            co_return added;
        changes.unite(m_files.put(file));
        added.append(file);
    }
    announce(changes);
    co_return added;
}

QCoro::Task<VaultFilePtr> Vault::addJournalFile(QString source, QString name)
{
    if (name.isEmpty())
        name = QFileInfo(source).fileName();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString target = localPathFor(id, name);
    auto copy = [source, target] { return FileOps::copyReplacing(source, target); };
    // Fetched before the wait because the record is made even when the vault is gone by then; no
    // row is stored in that case.
    Clock &clock = m_store.clock();
    QPointer<Vault> self(this);
    const qint64 size = co_await offThread(std::move(copy));
    VaultFilePtr file = recordFor(clock, id, name, target, kJournalFolder, size);
    if (!self)
        co_return file;
    co_await m_store.put(Tables::files, file->toMap());
    if (self)
        Q_EMIT filesChanged(m_files.put(file));
    co_return file;
}

QCoro::Task<> Vault::saveFileMeta(VaultFile file)
{
    // Copy, write, then publish: the list shows the edit only once its row
    // is stored, so a failed write leaves the record everyone sees as it was.
    const VaultFilePtr record = std::make_shared<const VaultFile>(std::move(file));
    QPointer<Vault> self(this);
    co_await m_store.put(Tables::files, record->toMap());
    if (self)
        announce(m_files.put(record));
}

void Vault::announce(const ChangeSet &changes)
{
    if (!changes.isEmpty())
        Q_EMIT filesChanged(changes);
    // Goes out even for an empty set, as after addFiles() with no paths.
    Q_EMIT changed();
}

QCoro::Task<DeletionPtr> Vault::deleteFile(VaultFilePtr file, bool keepForUndo)
{
    return deleteFiles({std::move(file)}, keepForUndo);
}

// For each file the row is marked deleted first, then the bytes go, then the record leaves the
// list. A row that cannot be marked ends the loop with that file's bytes untouched; the files
// before it stay deleted.
QCoro::Task<DeletionPtr> Vault::deleteFiles(QList<VaultFilePtr> files, bool keepForUndo)
{
    QPointer<Vault> self(this);
    QList<Removed> removed;
    ChangeSet changes;
    std::exception_ptr failure;
    for (const VaultFilePtr &file : files) {
        const Row match{{QStringLiteral("id"), file->id}};
        qint64 n = 0;
        try {
            n = co_await m_store.tombstone(Tables::files, match);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return Deletion::create([]() -> QCoro::Task<> { co_return; });
        if (failure)
            break;
        const QString kept = co_await setAside(file->path, keepForUndo);
        if (!self)
            co_return Deletion::create([]() -> QCoro::Task<> { co_return; });
        changes.unite(m_files.remove(file->id));
        removed.append({n, kept, file->path});
    }
    // Skipped only when the first file failed, since nothing changed then.
    if (!removed.isEmpty() || !failure)
        announce(changes);
    if (failure)
        std::rethrow_exception(failure);
    co_return deletionOf(std::move(removed));
}

// Moves the bytes to the undo folder, or removes them; returns where they
// were kept. A failure is only logged: the bytes may be on another device.
QCoro::Task<QString> Vault::setAside(QString path, bool keepForUndo)
{
    const QString undo = undoDir();
    // Disk names carry the record's id, so two deleted files both called a.txt do not collide
    // here.
    const QString target = QDir(undo).filePath(QFileInfo(path).fileName());
    std::exception_ptr problem;
    try {
        if (keepForUndo) {
            auto move = [undo, path, target] {
                FileOps::makePrivateFolder(undo);
                FileOps::moveReplacing(path, target);
            };
            co_await offThread(std::move(move));
        } else {
            FileOps::remove(path);
        }
    } catch (...) {
        problem = std::current_exception();
    }
    if (!problem)
        co_return keepForUndo ? target : QString();
    Diag::quiet(LogTags::deletedBytes, problem);
    // An empty path tells restore() and the finish step that there are no kept bytes.
    co_return QString();
}

// Builds the two ends of a deletion: undo goes back through the vault if it still exists, finish
// removes the kept bytes and needs only their paths.
DeletionPtr Vault::deletionOf(QList<Removed> removed)
{
    QPointer<Vault> self(this);
    auto undo = [self, removed]() -> QCoro::Task<> {
        if (self)
            co_await self->restore(removed);
    };
    auto finish = [removed]() -> QCoro::Task<> {
        for (const Removed &file : removed) {
            if (file.kept.isEmpty())
                continue;
            try {
                FileOps::remove(file.kept);
            } catch (const std::exception &e) {
                Diag::quiet(LogTags::undoFolder, e);
            }
        }
        co_return;
    };
    // A handle from before a wipe does nothing: the data store says so.
    return DataStore::deletion(&m_store, std::move(undo), std::move(finish));
}

QCoro::Task<> Vault::restore(QList<Removed> removed)
{
    QPointer<Vault> self(this);
    QList<std::pair<QString, QString>> moves;
    // Files without kept bytes are skipped here, yet their rows are revived below.
    for (const Removed &file : removed)
        if (!file.kept.isEmpty())
            moves.append({file.kept, file.path});
    // The bytes first: a record never comes back without the bytes it had.
    auto moveBack = [moves] { moveAllBack(moves); };
    co_await offThread(std::move(moveBack));
    if (!self)
        co_return;
    QList<Row> revived;
    for (const Removed &file : removed) {
        const ChangedRows rows = co_await m_store.restoreDeleted(Tables::files, file.n);
        if (!self)
            co_return;
        revived << rows.keys();
    }
    co_await m_store.readBack(ChangedRows::ofKeys(Tables::files, revived));
}

bool Vault::hasLocalFile(const VaultFile &file) const
{
    return QFileInfo::exists(file.path);
}

QList<VaultFilePtr> Vault::visibleFiles() const
{
    QList<VaultFilePtr> out;
    for (const VaultFilePtr &file : m_files.items())
        if (file->folder != kJournalFolder)
            out << file;
    return out;
}

void Vault::removeLocalBytes(const VaultFile &file)
{
    try {
        // Built from id and name, so the path in the record has no say in what is removed.
        FileOps::remove(localPathFor(file.id, file.name));
    } catch (const std::exception &e) {
        Diag::quiet(LogTags::localBytes, e);
    }
}

void Vault::wipe()
{
    try {
        FileOps::removeFolder(m_dir);
    } catch (const std::exception &e) {
        Diag::quiet(LogTags::wipeVault, e);
    }
    emptyUndoDir();
}

// --- paths ----------------------------------------------------------------------

namespace {

// Most file systems take 255 bytes a name; ".part" must fit too, and an id
// of any length leaves room for the name.
constexpr qsizetype kMaxNameBytes = 200;
// With the underscore an id takes at most 101 of the 200 bytes, which leaves 99 for the name.
constexpr qsizetype kMaxIdBytes = 100;

// The last segment of a path written on any device, control characters
// replaced.
QString lastSegment(const QString &text)
{
    // Both separators split on any platform, so C:\docs\a.txt gives a.txt. A text that ends in one
    // gives an empty name, which safeName() replaces.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QString name = text.split(separators).last();
    for (QChar &ch : name)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            ch = QLatin1Char('_');
    return name;
}

// The longest start of text that fits in the given UTF-8 bytes, never
// ending inside a character.
QString cutToBytes(const QString &text, qsizetype bytes)
{
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // A surrogate pair is two units but one character of four bytes, so it is kept or dropped
        // whole.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const qsizetype size = QStringView(text).mid(i, length).toUtf8().size();
        if (used + size > bytes)
            break;
        used += size;
        i += length;
    }
    return text.left(i);
}

QString cutKeepingExtension(const QString &name, qsizetype bytes)
{
    if (name.toUtf8().size() <= bytes)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot, as in .profile, starts no extension, and one longer than 16 units with its
    // dot counts as part of the name. With 200 bytes, 250 letters and .pdf become 196 letters and
    // .pdf.
    const QString ext = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    const qsizetype extBytes = ext.toUtf8().size();
    if (extBytes >= bytes)
        return cutToBytes(name, bytes);
    return cutToBytes(name.left(name.size() - ext.size()), bytes - extBytes) + ext;
}

} // namespace

// "<id>_", the start of every name of this id's bytes.
QString Vault::idPrefix(const QString &id)
{
    // The id is cleaned too: a slash in it would otherwise add a folder to the path.
    return cutToBytes(safeName(id), kMaxIdBytes) + QLatin1Char('_');
}

QString Vault::safeName(const QString &text)
{
    const QString name = lastSegment(text);
    // These would name the folder itself or its parent instead of a file.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("file");
    return cutKeepingExtension(name, kMaxNameBytes);
}

QString Vault::diskName(const QString &id, const QString &name)
{
    const QString prefix = idPrefix(id);
    // The prefix takes its share first: a 36-character UUID and the underscore use 37 bytes, so
    // the name gets 163 and the whole stays within 200.
    return prefix + cutKeepingExtension(safeName(name), kMaxNameBytes - prefix.toUtf8().size());
}

QString Vault::vaultPathOf(const QString &storedPath) const
{
    return QDir(m_dir).filePath(safeName(storedPath));
}

QString Vault::localPathFor(const QString &id, const QString &name) const
{
    return localPathIn(m_dir, id, name);
}

QString Vault::localPathIn(const QString &vaultDir, const QString &id, const QString &name)
{
    return QDir(vaultDir).filePath(diskName(id, name));
}

QString Vault::pathOnLoad(const QString &vaultDir, const VaultFile &stored)
{
    // The result is the path diskName() gives, whether or not bytes lie there. Bytes under an
    // older name that starts with this id's prefix are renamed to it first; a failed rename is
    // only logged.
    const QString disk = diskName(stored.id, stored.name);
    const QString path = QDir(vaultDir).filePath(disk);
    // Only bytes named for this id are taken: another record's never are.
    const QString older = lastSegment(stored.path);
    // An existing file at the new path wins, and the older one is left alone.
    if (older == disk || !older.startsWith(idPrefix(stored.id)) || QFileInfo::exists(path))
        return path;
    const QString olderPath = QDir(vaultDir).filePath(older);
    if (QFileInfo(olderPath).isFile() && !QFile::rename(olderPath, path))
        Diag::quiet(LogTags::olderName, AppError(QStringLiteral("Cannot rename %1").arg(older)));
    return path;
}

} // namespace zelmo
