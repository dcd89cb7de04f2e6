/*
 * Answers whether an installed program opens a type by reading the desktop's own text files. A
 * file's path is first turned into a type name, and opensType widens that to its aliases and
 * ancestors. It then gathers the association lists, the removed pairs and the programs of each
 * application folder, and looks for one id that is neither removed nor missing nor hidden. Nothing
 * read from these files is kept between calls, so programs added or removed count at the next
 * question.
 */
#include "screens/files/desktop_programs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

namespace zelmo {

namespace {

// The groups of a desktop key file, each a map of its keys (the file's own
// spelling: "/" in a key is no separator, unlike QSettings).
using KeyFile = QHash<QString, QHash<QString, QString>>;

// Reads line by line, remembering the last "[group]" seen as the home of the keys below it. A file
// that cannot be opened gives an empty map, so callers look up groups and keys without checking
// first. A key repeated in its group keeps the last value.
KeyFile readKeyFile(const QString &path)
{
    KeyFile out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QString group;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        // Only the first "=" splits, so "Exec=view --mode=1" gives the key "Exec" and the value
        // "view --mode=1". Lines with no "=" or nothing before it are skipped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            out[group].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return out;
}

QStringList listOf(const QString &value)
{
    // Such lists often end in ";", and the empty piece after it must go: as an id it would name
    // the applications folder itself, which exists and would pass for an installed program.
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// The user's folder first, as the launcher looks.
QStringList applicationDirs()
{
    QStringList out;
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        out << dir + QStringLiteral("/applications");
    return out;
}

QStringList associationFiles(const QStringList &applications)
{
    QStringList out;
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        out << dir + QStringLiteral("/mimeapps.list");
    for (const QString &dir : applications)
        out << dir + QStringLiteral("/mimeapps.list");
    return out;
}

// The types each program of a folder opens, by desktop id: from the
// folder's cache where it has one, else from its entries.
QHash<QString, QStringList> programsOf(const QString &dir)
{
    QHash<QString, QStringList> byType;
    const QString cache = dir + QStringLiteral("/mimeinfo.cache");
    if (QFile::exists(cache)) {
        const QHash<QString, QString> entries = readKeyFile(cache).value(QStringLiteral("MIME Cache"));
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            byType.insert(it.key(), listOf(it.value()));
        return byType;
    }
    QDirIterator entries(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        // An entry in a subfolder has the folder in its id: "kde/viewer.desktop" becomes
        // "kde-viewer.desktop". installed() undoes this when it looks for the file.
        const QString id = QDir(dir).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
        const QString types =
            readKeyFile(path).value(QStringLiteral("Desktop Entry")).value(QStringLiteral("MimeType"));
        for (const QString &type : listOf(types))
            byType[type].append(id);
    }
    return byType;
}

// The entry a desktop id names, in the first folder that has one ("a-b"
// may also be "a/b"); hidden when that one says so.
bool installed(const QString &id, const QStringList &applications)
{
    QStringList names{id};
    for (qsizetype at = id.indexOf(QLatin1Char('-')); at >= 0; at = id.indexOf(QLatin1Char('-'), at + 1))
        names << QString(id).replace(at, 1, QLatin1Char('/'));
    for (const QString &dir : applications) {
        for (const QString &name : std::as_const(names)) {
            const QString path = dir + QLatin1Char('/') + name;
            if (!QFile::exists(path))
                continue;
            // The first entry found settles it, so a copy in the user's folder with Hidden=true
            // switches off a program of the same id in a later folder.
            const QHash<QString, QString> entry = readKeyFile(path).value(QStringLiteral("Desktop Entry"));
            return entry.value(QStringLiteral("Hidden")) != QLatin1String("true");
        }
    }
    return false;
}

} // namespace

bool DesktopPrograms::opensFile(const QString &path)
{
    return opensType(QMimeDatabase().mimeTypeForFile(path).name());
}

bool DesktopPrograms::opensType(const QString &mimeType)
{
    const QMimeType mime = QMimeDatabase().mimeTypeForName(mimeType);
    // The name as given stays in the list even when the MIME database does not know it, so an
    // association made for just that name is still found.
    QStringList types{mimeType};
    if (mime.isValid())
        types << mime.aliases() << mime.allAncestors();
    const QStringList applications = applicationDirs();
    QList<KeyFile> lists;
    // Pairs of type and id, as "type|id": a program removed for one type may still count for
    // another. They are gathered from the lists before the first id is judged, since a later list
    // may remove what an earlier one names.
    QSet<QString> removed;
    for (const QString &path : associationFiles(applications)) {
        lists << readKeyFile(path);
        const QHash<QString, QString> gone = lists.last().value(QStringLiteral("Removed Associations"));
        for (auto it = gone.cbegin(); it != gone.cend(); ++it) {
            for (const QString &id : listOf(it.value()))
                removed.insert(it.key() + QLatin1Char('|') + id);
        }
    }
    QList<QHash<QString, QStringList>> programs;
    for (const QString &dir : applications)
        programs << programsOf(dir);
    auto opens = [&](const QString &type, const QStringList &ids) {
        for (const QString &id : ids) {
            if (!removed.contains(type + QLatin1Char('|') + id) && installed(id, applications))
                return true;
        }
        return false;
    };
    // A single match is enough, so the order of types and sources decides only how soon the answer
    // comes, not what it is.
    for (const QString &type : std::as_const(types)) {
        for (const KeyFile &list : std::as_const(lists)) {
            for (const char *group : {"Default Applications", "Added Associations"}) {
                if (opens(type, listOf(list.value(QLatin1String(group)).value(type))))
                    return true;
            }
        }
        for (const QHash<QString, QStringList> &byType : std::as_const(programs)) {
            if (opens(type, byType.value(type)))
                return true;
        }
    }
    return false;
}

} // namespace zelmo
