#pragma once

#include "core/state_error.h"

#include <QList>
#include <QString>

namespace zelmo {

class SqlConnection;

// The tables of "quenby.db" and the steps that bring a file of any earlier
// schema version up to this one. Every table carries the change columns
// (ts, del, sq, src) after its own.
class Schema {
public:
    static constexpr int kVersion = 6;

    // The database's file name in the data folder.
    static QString fileName() { return QStringLiteral("quenby.db"); }

    // Run before a file is opened: a file that is not an SQLite database and
    // a later edition's file are refused and left exactly as they are (no
    // copy, no open); one of versions 1 to 5 is first copied to
    // "<file>.bak-v<n>".
    static void checkFile(const QString &path);
    // Throws the error of a later edition's file for a version above ours.
    static void refuseNewer(int version);
    // Run on a file just opened, before anything is written to it: refuses
    // a later edition's file, and one whose version no edition writes (a
    // negative one, or 0 in a file that already holds tables), which an
    // upgrade or a create would only break further.
    static void refuseUnknown(SqlConnection &c);
    // Creates the schema in a new file or upgrades an older one, in one
    // exclusive transaction that also sets the version.
    static void bringUpToDate(SqlConnection &c, qint64 nowMs);

    static void createAllTables(SqlConnection &c);
    static void createExtraTables(SqlConnection &c);
    static void createKv(SqlConnection &c);
    static void createJournal(SqlConnection &c);
    // Brings a file of schema version 1 to 5 up to 6 (without setting it).
    static void upgrade(SqlConnection &c, int fromVersion, qint64 nowMs);
    // The schema version in a database file's header (user_version at byte
    // 60), or 0 for a file too short to have one. Throws when unreadable.
    static int fileVersion(const QString &path);

    // How many built-in money categories there are.
    static int defaultCategoryCount();
    // Writes the built-in categories as live rows stamped with ts and one of
    // the numbers each (as many as defaultCategoryCount()).
    static void insertDefaultCategories(SqlConnection &c, qint64 ts, const QList<qint64> &numbers);

private:
    static StateError notADatabase();
    static bool isSqliteFile(const QString &path);
    static StateError newerEdition(int version);
    static StateError unknownVersion(const QString &what);
    static void copyOlderVersion(const QString &path);
};

} // namespace zelmo
