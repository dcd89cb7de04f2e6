#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace zelmo {

// The settings' backing store: text keys mapped to true/false, whole
// numbers (64-bit), texts or lists of texts, kept in memory and saved as a
// typed JSON file in the data folder (QSettings would hand bools and numbers
// back as texts). Every write saves the whole file through a temporary file
// that replaces it, readable by the user alone; a write that cannot be saved
// leaves the copy in memory as it was and throws.
class PreferencesStore {
public:
    // A key with its new value; an invalid value removes the key.
    using Change = std::pair<QString, QVariant>;

    static QString fileName() { return QStringLiteral("preferences.json"); }

    // The value in the kind the store keeps (bool, qint64, QString,
    // QStringList), or an invalid QVariant for any other kind.
    static QVariant normalized(const QVariant &value);

    // Reads "<folder>/preferences.json", making the folder (private to the
    // user) when missing. A missing file is an empty store. A file that is
    // not a JSON object is moved aside to "<file>.damaged" and the store
    // starts empty, so one damaged file cannot stop the app from starting.
    void open(const QString &folder);
    bool isOpen() const { return !m_path.isEmpty(); }
    QString filePath() const { return m_path; }

    // Every reader and writer throws StateError before open().
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const;
    QStringList keys() const;
    QMap<QString, QVariant> values() const;

    // Each throws FormatError for a value of another kind, AppError when
    // the file cannot be saved.
    void set(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Several changes saved as one write.
    void apply(const QList<Change> &changes);
    void replaceAll(const QMap<QString, QVariant> &values);
    void clear();
    // Reads the file again (another process may have written it).
    void reload();

private:
    void checkOpen() const;
    static QMap<QString, QVariant> readFile(const QString &path);
    void save(const QMap<QString, QVariant> &values);
    void commit(QMap<QString, QVariant> values);

    QString m_path;
    QMap<QString, QVariant> m_values;
};

} // namespace zelmo
