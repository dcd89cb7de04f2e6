#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace zelmo {

// Exchanges a staged folder for the vault so that a crash at any moment
// leaves the vault that the database's records go with. Before the records
// commit, the staged files are flushed to the disk and a journal beside the
// vault names the staged folder and the first change number of the records'
// transaction; the database holds that number once, and only once, the
// transaction has committed. After the commit the old vault is set aside,
// the staged folder moves in, the old vault goes and the journal last.
// Opening the store runs recover(), which finishes a swap whose records
// committed and otherwise drops the staged folder.
class VaultSwap {
public:
    // The points of a swap in their order, each named to a hook just before
    // it is taken (a test stops the process there).
    enum class Step {
        SyncStaged,    // flushing the staged files and their folder
        WriteJournal,  // writing and flushing the journal
        Commit,        // committing the records
        SetAside,      // renaming the vault to its aside name
        MoveIn,        // renaming the staged folder to the vault
        SyncFolder,    // flushing the two renames
        RemoveAside,   // removing the old vault
        RemoveJournal, // removing the journal
    };
    using Hook = std::function<void(Step)>;

    explicit VaultSwap(const QString &vaultDir, Hook hook = {});

    // The backup's files until the swap: "<vault>.restore".
    static QString stagingOf(const QString &vaultDir) { return vaultDir + QStringLiteral(".restore"); }
    // The old vault during the swap: "<vault>.old".
    static QString asideOf(const QString &vaultDir) { return vaultDir + QStringLiteral(".old"); }
    // The journal of a swap under way: "<vault>.swap".
    static QString journalOf(const QString &vaultDir) { return vaultDir + QStringLiteral(".swap"); }

    // Whether the staged files are on the disk already, flushed as they
    // were written: only their folders are flushed then.
    enum class Staged { Written, OnDisk };
    // Before the commit of the records whose change numbers start at
    // firstNumber: flushes the staged folder and writes the journal.
    void prepare(qint64 firstNumber, Staged staged = Staged::Written);
    // After the commit: moves the staged folder in (throws when it cannot)
    // and removes the old vault and the journal. Whatever is not done is
    // left with the journal, so the next open finishes the swap.
    void complete();
    // The records did not commit: only the journal goes (the staged folder is
    // the caller's). Never throws; a journal left behind is resolved at open.
    void abandon() noexcept;
    // Tells the hook that this step comes next.
    void reach(Step step) const;

    // At open, before anything is written, with the highest change number in
    // the database: finishes or undoes an interrupted swap and removes the
    // folders and journal left over. A vault set aside is only removed once
    // the staged one is in place; otherwise whatever it alone holds moves
    // back into the vault.
    void recover(qint64 highestNumber);

private:
    struct Journal {
        qint64 firstNumber = 0;
        QString staged; // FileOps::identity of the staged folder
    };
    std::optional<Journal> readJournal() const;
    void finish(const Journal &journal);
    void moveStagedIn();
    void settleAside();
    void removeJournal();

    QString m_vault;
    QString m_staging;
    QString m_aside;
    QString m_journal;
    QString m_dataDir;
    Hook m_hook;
};

} // namespace zelmo
