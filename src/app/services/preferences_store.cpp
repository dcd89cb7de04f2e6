/*
 * Holds the settings as a map in memory and mirrors them to a JSON file with a spare copy beside
 * it. Changes are made on a new map, which is written out and only then replaces the one in
 * memory, so a refused write leaves the old state in force. Reading goes through load(), which
 * takes the file, else the copy, else starts empty, and reports which it was. open() has to come
 * first; reading or changing settings before it throws StateError.
 */
#include "services/preferences_store.h"

#include "core/app_paths.h"
#include "core/diag.h"
#include "core/format_error.h"
#include "core/state_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <limits>

namespace zelmo {

namespace {

constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;

QJsonValue toJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::QString:
        return value.toString();
    // Only string lists are left here: fromJson() and normalized() let no other kind into the map.
    default:
        return QJsonArray::fromStringList(value.toStringList());
    }
}

// The stored value of a member, or an invalid QVariant for a kind the store
// does not keep (a decimal number, an object, null).
QVariant fromJson(const QJsonValue &json)
{
    if (json.isBool())
        return json.toBool();
    if (json.isString())
        return json.toString();
    if (json.isDouble()) {
        // isDouble() is true for whole numbers as well; the variant's type tells them apart. 5
        // arrives as LongLong and is kept, 1.5 arrives as a double and is refused.
        const QVariant number = json.toVariant();
        return number.typeId() == QMetaType::LongLong ? number : QVariant();
    }
    if (json.isArray()) {
        QStringList list;
        for (const QJsonValue &item : json.toArray()) {
            // One item that is not a text refuses the whole list, so a list is never silently
            // shortened.
            if (!item.isString())
                return {};
            list << item.toString();
        }
        return list;
    }
    return {};
}

QMap<QString, QVariant> valuesOf(const QJsonObject &object)
{
    QMap<QString, QVariant> values;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QVariant value = fromJson(it.value());
        // A member that cannot be kept is logged and skipped while the rest still load. It is then
        // absent from the map, so the next save drops it from the file.
        if (value.isValid())
            values.insert(it.key(), value);
        else
            Diag::quiet(
                FormatError(QStringLiteral("The setting \"%1\" holds a kind of value that is not kept").arg(it.key())));
    }
    return values;
}

QByteArray bytesOf(const QMap<QString, QVariant> &values)
{
    QJsonObject object;
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), toJson(it.value()));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a write that fails
    // or is cut short leaves the previous file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Cannot save the settings to %1: %2").arg(path, file.errorString()));
    // The file holds PIN hashes and account facts: the user's alone, from
    // the first byte on.
    file.setPermissions(kPrivateFile);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw AppError(QStringLiteral("Cannot save the settings to %1: %2").arg(path, file.errorString()));
}

// One settings file as found on disk.
struct FileRead {
    // Damaged means the bytes were read but are no JSON object; Unreadable means the file could
    // not be opened, so its content may still be good. load() may reset after the first but not
    // after the second.
    enum class Status { Read, Missing, Damaged, Unreadable };
    Status status = Status::Missing;
    QMap<QString, QVariant> values;
    // Filled only for Damaged, for keepAside() to write out.
    QByteArray damagedBytes;
    QString problem;
};

FileRead readFile(const QString &path)
{
    FileRead read;
    QFile file(path);
    if (!file.exists())
        return read;
    if (!file.open(QIODevice::ReadOnly)) {
        read.status = FileRead::Status::Unreadable;
        read.problem = QStringLiteral("Cannot read the settings in %1: %2").arg(path, file.errorString());
        return read;
    }
    const QByteArray bytes = file.readAll();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // An empty file and a valid JSON array both count as damaged.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        read.status = FileRead::Status::Damaged;
        read.damagedBytes = bytes;
        read.problem = QStringLiteral("The settings file %1 is not a JSON object").arg(path);
        return read;
    }
    read.status = FileRead::Status::Read;
    read.values = valuesOf(doc.object());
    return read;
}

bool usable(const FileRead &read)
{
    return read.status == FileRead::Status::Read;
}

// A damaged file is kept, as private as the settings, where a user or
// support can still find it; the log never holds its content.
void keepAside(const QString &path, const FileRead &read)
{
    if (read.status != FileRead::Status::Damaged)
        return;
    const QString aside = path + QStringLiteral(".damaged");
    try {
        writeBytes(aside, read.damagedBytes);
    } catch (const std::exception &e) {
        Diag::quiet(e);
    }
}

// QSaveFile's temporaries ("<file>.XXXXXX") of writes that were cut short;
// they hold a full copy of the settings.
void removeStaleTemporaries(const QDir &folder)
{
    // The name filter below also finds the copy and the files set aside. Requiring exactly six
    // characters at the end spares them: "bak" has three and "damaged" has seven.
    static const QRegularExpression temporary(QStringLiteral(R"(^preferences\.json(\.bak)?\.[A-Za-z0-9]{6}$)"));
    const QStringList names = folder.entryList({PreferencesStore::fileName() + QStringLiteral(".*")},
                                               QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (!temporary.match(name).hasMatch())
            continue;
        if (QFile::remove(folder.filePath(name)))
            Diag::event(QStringLiteral("settings"), QStringLiteral("removed the unfinished write ") + name);
    }
}

} // namespace

// Reduces a value to one of the four kinds toJson() can write: bool, 64-bit integer, text or list
// of texts. An invalid result means the value cannot be stored; decimal numbers are among those
// refused.
QVariant PreferencesStore::normalized(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
        return QVariant(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // A number above 9223372036854775807 would turn negative as a qint64, so it is refused.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return {};
        return QVariant(value.toLongLong());
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList:
        return value.toStringList();
    default:
        return {};
    }
}

void PreferencesStore::open(const QString &folder)
{
    if (!AppPaths::ensurePrivateDir(folder))
        throw AppError(QStringLiteral("Cannot create the data folder %1").arg(folder));
    removeStaleTemporaries(QDir(folder));
    const QString path = QDir(folder).filePath(fileName());
    // load() can throw. The members are set only after it returns, so a failed open leaves the
    // store as it was.
    Loaded loaded = load(path);
    m_values = std::move(loaded.values);
    m_recovery = loaded.recovery;
    m_path = path;
}

QString PreferencesStore::copyPath() const
{
    return m_path.isEmpty() ? QString() : QFileInfo(m_path).dir().filePath(copyName());
}

void PreferencesStore::checkOpen() const
{
    if (!isOpen())
        throw StateError(QStringLiteral("The settings are not loaded yet"));
}

PreferencesStore::Loaded PreferencesStore::load(const QString &path)
{
    const FileRead main = readFile(path);
    // A missing file counts as a first start: empty settings and no recovery to report. The copy
    // is not consulted.
    if (usable(main) || main.status == FileRead::Status::Missing)
        return {main.values, Recovery::None};

    const QString tag = LogTag::named("damaged");
    const QString copy = QFileInfo(path).dir().filePath(copyName());
    const FileRead last = readFile(copy);
    // A good copy stands in for a damaged file and for one that could not be opened; keepAside()
    // acts only on the damaged one.
    if (usable(last)) {
        // The damaged file stays in place until the next write replaces it,
        // so a start cut short before then reads the copy again.
        keepAside(path, main);
        Diag::quiet(tag, FormatError(main.problem));
        Diag::event(QStringLiteral("settings"), QStringLiteral("read the last good copy ") + copyName());
        return {last.values, Recovery::FromCopy};
    }
    // With no good copy either, this stops instead of starting empty, because the file that could
    // not be opened may hold intact settings and the reset below would remove it.
    if (main.status == FileRead::Status::Unreadable)
        throw AppError(main.problem);

    keepAside(path, main);
    // With the file gone, a start before the next save finds it missing and does not report the
    // same damage again.
    QFile::remove(path);
    if (last.status == FileRead::Status::Damaged) {
        keepAside(copy, last);
        QFile::remove(copy);
    }
    Diag::quiet(tag, FormatError(QStringLiteral("The settings file was not readable and was moved to %1")
                                     .arg(path + QStringLiteral(".damaged"))));
    Diag::event(QStringLiteral("settings"),
                QStringLiteral("started empty: %1 could not be read, nor a good copy of it").arg(fileName()));
    return {{}, Recovery::Reset};
}

void PreferencesStore::save(const QMap<QString, QVariant> &values)
{
    // The copy holds what the file holds, so a file damaged later loses no
    // write that went through (a PIN set in the last one among them). The
    // file first: a write it refuses leaves the copy as it was, not holding
    // a state that never was saved.
    const QByteArray bytes = bytesOf(values);
    writeBytes(m_path, bytes);
    try {
        writeBytes(copyPath(), bytes);
    } catch (const std::exception &e) {
        // The file holds the write; only its spare is behind.
        Diag::quiet(e);
    }
}

void PreferencesStore::commit(QMap<QString, QVariant> values)
{
    // save() throws when the file cannot be written, and the line below is then not reached, so
    // memory never runs ahead of the disk.
    save(values);
    m_values = std::move(values);
}

QVariant PreferencesStore::value(const QString &key) const
{
    checkOpen();
    // An unknown key gives an invalid QVariant.
    return m_values.value(key);
}

bool PreferencesStore::contains(const QString &key) const
{
    checkOpen();
    return m_values.contains(key);
}

QStringList PreferencesStore::keys() const
{
    checkOpen();
    return m_values.keys();
}

QMap<QString, QVariant> PreferencesStore::values() const
{
    checkOpen();
    return m_values;
}

void PreferencesStore::set(const QString &key, const QVariant &value)
{
    // Passing an invalid QVariant as the value removes the key, as apply() reads it that way.
    apply({{key, value}});
}

void PreferencesStore::remove(const QString &key)
{
    apply({{key, QVariant()}});
}

// Applies the changes in order with a single write, all or none: a bad entry throws while only the
// working map has been altered. When a key occurs twice, the later entry wins.
void PreferencesStore::apply(const QList<Change> &changes)
{
    checkOpen();
    QMap<QString, QVariant> next = m_values;
    for (const auto &[key, value] : changes) {
        if (key.isEmpty())
            throw FormatError(QStringLiteral("A setting needs a key"));
        if (!value.isValid()) {
            next.remove(key);
            continue;
        }
        // An invalid value was a removal, handled above; an invalid result here means a value of a
        // kind that cannot be stored, which is an error.
        const QVariant kept = normalized(value);
        if (!kept.isValid())
            throw FormatError(QStringLiteral("The setting \"%1\" cannot hold a value of kind %2")
                                  .arg(key, QString::fromLatin1(value.typeName())));
        next.insert(key, kept);
    }
    commit(std::move(next));
}

// Keys not in the given map are dropped. Unlike in apply(), an invalid value is an error here and
// not a removal. Everything is checked before the write, so one bad entry leaves the old settings
// untouched.
void PreferencesStore::replaceAll(const QMap<QString, QVariant> &values)
{
    checkOpen();
    QMap<QString, QVariant> next;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QVariant kept = normalized(it.value());
        if (it.key().isEmpty() || !kept.isValid())
            throw FormatError(QStringLiteral("The setting \"%1\" cannot be stored").arg(it.key()));
        next.insert(it.key(), kept);
    }
    commit(std::move(next));
}

void PreferencesStore::clear()
{
    checkOpen();
    // A deliberate clear leaves nothing of the old settings behind, in the
    // copy neither.
    const QByteArray empty = bytesOf({});
    writeBytes(m_path, empty);
    m_values.clear();
    // Unlike in save(), a failure here reaches the caller, since the copy would still hold the old
    // settings. The file and the memory are already empty by then.
    writeBytes(copyPath(), empty);
}

void PreferencesStore::reload()
{
    checkOpen();
    // If this throws, the values and the recovery state from before stay in force.
    Loaded loaded = load(m_path);
    m_values = std::move(loaded.values);
    m_recovery = loaded.recovery;
}

} // namespace zelmo
