#include "data/vault.h"

#include "core/app_error.h"
#include "core/diag.h"
#include "core/file_ops.h"
#include "core/off_thread.h"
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

const QString kJournalFolder = QStringLiteral(".journal");

VaultFilePtr recordFor(Clock &clock, const QString &id, const QString &name, const QString &path, const QString &folder,
                       qint64 size)
{
    auto file = std::make_shared<VaultFile>(id, name, path, folder, size);
    file->created = clock.now();
    return file;
}

} // namespace

Vault::Vault(DataStore &store, RecordList<VaultFile> &files) : m_store(store), m_files(files) {}

void Vault::open(const QString &dataDir)
{
    m_dir = QDir(dataDir).filePath(QStringLiteral("vault"));
    if (!QDir().mkpath(m_dir))
        throw AppError(QStringLiteral("Cannot create the vault folder %1").arg(m_dir));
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

QCoro::Task<> Vault::addFiles(QStringList paths, QString folder)
{
    QPointer<Vault> self(this);
    ChangeSet changes;
    for (const QString &source : paths) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString name = QFileInfo(source).fileName();
        const QString target = localPathFor(id, name);
        auto copy = [source, target] { return FileOps::copyReplacing(source, target); };
        const qint64 size = co_await offThread(std::move(copy));
        if (!self)
            co_return;
        VaultFilePtr file = recordFor(m_store.clock(), id, name, target, folder, size);
        co_await m_store.put(Tables::files, file->toMap());
        if (!self)
            co_return;
        changes.unite(m_files.put(file));
    }
    announce(changes);
}

QCoro::Task<VaultFilePtr> Vault::addJournalFile(QString source, QString name)
{
    if (name.isEmpty())
        name = QFileInfo(source).fileName();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString target = localPathFor(id, name);
    auto copy = [source, target] { return FileOps::copyReplacing(source, target); };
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
    Q_EMIT changed();
}

QCoro::Task<DeletionPtr> Vault::deleteFile(VaultFilePtr file, bool keepForUndo)
{
    QPointer<Vault> self(this);
    const QString path = file->path;
    const QString undo = undoDir();
    const Row match{{QStringLiteral("id"), file->id}};
    const qint64 n = co_await m_store.tombstone(Tables::files, match);
    QString kept;
    std::exception_ptr problem;
    try {
        if (keepForUndo) {
            const QString target = QDir(undo).filePath(QFileInfo(path).fileName());
            auto move = [undo, path, target] {
                QDir().mkpath(undo);
                FileOps::moveReplacing(path, target);
            };
            co_await offThread(std::move(move));
            kept = target;
        } else {
            FileOps::remove(path);
        }
    } catch (...) {
        problem = std::current_exception();
    }
    if (problem)
        Diag::quiet(LogTags::deletedBytes, problem); // the bytes may be on another device
    if (!self)
        co_return Deletion::create([]() -> QCoro::Task<> { co_return; });
    announce(m_files.remove(file->id));

    const int generation = m_generation;
    co_return Deletion::create(
        [self, n, kept, path, generation]() -> QCoro::Task<> {
            if (self)
                co_await self->restore(n, kept, path, generation);
        },
        [kept]() -> QCoro::Task<> {
            if (kept.isEmpty())
                co_return;
            try {
                FileOps::remove(kept);
            } catch (const std::exception &e) {
                Diag::quiet(LogTags::undoFolder, e);
            }
        });
}

QCoro::Task<> Vault::restore(qint64 n, QString keptPath, QString path, int generation)
{
    // A handle from before a wipe has nothing left to restore.
    if (generation != m_generation)
        co_return;
    QPointer<Vault> self(this);
    std::exception_ptr problem;
    if (!keptPath.isEmpty()) {
        auto moveBack = [keptPath, path] { FileOps::moveReplacing(keptPath, path); };
        try {
            co_await offThread(std::move(moveBack));
        } catch (...) {
            problem = std::current_exception();
        }
    }
    if (!self)
        co_return;
    // The record comes back even when its bytes could not: the user sees
    // the file again and the error says what is missing.
    co_await m_store.restoreDeleted(Tables::files, n);
    if (!self)
        co_return;
    co_await m_store.reload();
    if (problem)
        std::rethrow_exception(problem);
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
    ++m_generation;
}

// --- paths ----------------------------------------------------------------------

QString Vault::safeName(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QString name = text.split(separators).last();
    for (QChar &ch : name)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
            ch = QLatin1Char('_');
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("file");
    // Most file systems take 255 bytes a name; "<id>_" and ".part" must fit too.
    constexpr qsizetype kMaxBytes = 200;
    if (name.toUtf8().size() <= kMaxBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString ext = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    QString stem = name.left(name.size() - ext.size());
    while (!stem.isEmpty() && (stem + ext).toUtf8().size() > kMaxBytes) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + ext;
}

QString Vault::vaultPathOf(const QString &storedPath) const
{
    return QDir(m_dir).filePath(safeName(storedPath));
}

QString Vault::localPathFor(const QString &id, const QString &name) const
{
    return QDir(m_dir).filePath(safeName(id) + QLatin1Char('_') + safeName(name));
}

} // namespace zelmo
