#include "data/vault_swap.h"

#include "core/app_error.h"
#include "core/diag.h"
#include "core/file_ops.h"
#include "data/log_tags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace zelmo {

namespace {

const QString kFirstNumber = QStringLiteral("firstNumber");
const QString kStaged = QStringLiteral("staged");

void moveFolder(const QString &from, const QString &to, const char *what)
{
    if (!QDir().rename(from, to))
        throw AppError(QStringLiteral("Cannot %1 (%2)").arg(QLatin1String(what), QFileInfo(from).fileName()));
}

} // namespace

VaultSwap::VaultSwap(const QString &vaultDir, Hook hook)
    : m_vault(vaultDir),
      m_staging(stagingOf(vaultDir)),
      m_aside(asideOf(vaultDir)),
      m_journal(journalOf(vaultDir)),
      m_dataDir(QFileInfo(vaultDir).absolutePath()),
      m_hook(std::move(hook))
{
}

void VaultSwap::reach(Step step) const
{
    if (m_hook)
        m_hook(step);
}

// --- a restore's swap ---------------------------------------------------------

void VaultSwap::prepare(qint64 firstNumber, Staged staged)
{
    // An old vault still aside from a swap that could not remove it must not
    // stand in the way of this one's rename.
    settleAside();
    reach(Step::SyncStaged);
    if (staged == Staged::OnDisk)
        FileOps::syncFolders(m_staging);
    else
        FileOps::syncTree(m_staging);
    reach(Step::WriteJournal);
    const QJsonObject journal{{kFirstNumber, firstNumber}, {kStaged, FileOps::identity(m_staging)}};
    try {
        FileOps::writeSynced(m_journal, QJsonDocument(journal).toJson(QJsonDocument::Compact));
    } catch (...) {
        abandon();
        throw;
    }
}

void VaultSwap::complete()
{
    moveStagedIn();
    // The restored vault is in place: what is left to do only tidies up, and
    // the journal stays until it is done, so the next open finishes it.
    try {
        reach(Step::RemoveAside);
        FileOps::removeFolder(m_aside);
    } catch (const std::exception &e) {
        Diag::quiet(LogTags::restoreAside, e);
        return;
    }
    try {
        reach(Step::RemoveJournal);
        removeJournal();
    } catch (const std::exception &e) {
        Diag::quiet(LogTags::vaultSwap, e);
    }
}

void VaultSwap::moveStagedIn()
{
    reach(Step::SetAside);
    if (QFileInfo::exists(m_aside)) {
        // The old vault went aside before a crash: what stands at the vault's
        // name was made since and joins the staged files.
        if (QFileInfo::exists(m_vault))
            FileOps::mergeInto(m_vault, m_staging);
    } else if (QFileInfo::exists(m_vault)) {
        moveFolder(m_vault, m_aside, "set the vault aside");
    }
    reach(Step::MoveIn);
    moveFolder(m_staging, m_vault, "move the restored files into the vault");
    reach(Step::SyncFolder);
    FileOps::syncFolder(m_dataDir);
}

void VaultSwap::abandon() noexcept
{
    try {
        if (QFileInfo::exists(m_journal))
            removeJournal();
    } catch (const std::exception &e) {
        Diag::quiet(LogTags::vaultSwap, e);
    }
}

void VaultSwap::removeJournal()
{
    FileOps::remove(m_journal);
    FileOps::syncFolder(m_dataDir);
}

// --- at open --------------------------------------------------------------------

void VaultSwap::recover(qint64 highestNumber)
{
    const std::optional<Journal> journal = readJournal();
    if (journal && highestNumber >= journal->firstNumber)
        finish(*journal);
    // A staged folder without a committed journal is a restore that never
    // committed: the backup file still holds all of it.
    FileOps::removeFolder(m_staging);
    settleAside();
    if (QFileInfo::exists(m_journal))
        removeJournal();
}

void VaultSwap::finish(const Journal &journal)
{
    if (journal.staged.isEmpty())
        return;
    if (FileOps::identity(m_staging) == journal.staged)
        moveStagedIn();
    // Only once the staged folder is the vault is the old one superseded.
    if (FileOps::identity(m_vault) == journal.staged)
        FileOps::removeFolder(m_aside);
}

// Nothing that only the aside folder holds may be lost: it goes back into
// the vault (as a whole when the vault is missing or empty).
void VaultSwap::settleAside()
{
    if (!QFileInfo::exists(m_aside))
        return;
    QDir().rmdir(m_vault); // only when empty
    if (!QFileInfo::exists(m_vault))
        moveFolder(m_aside, m_vault, "put the vault back");
    else
        FileOps::mergeInto(m_aside, m_vault);
    FileOps::syncFolder(m_dataDir);
}

std::optional<VaultSwap::Journal> VaultSwap::readJournal() const
{
    QFile file(m_journal);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A journal cut short was never flushed, so its records never committed.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    if (!object.value(kFirstNumber).isDouble() || !object.value(kStaged).isString())
        return std::nullopt;
    return Journal{object.value(kFirstNumber).toInteger(), object.value(kStaged).toString()};
}

} // namespace zelmo
