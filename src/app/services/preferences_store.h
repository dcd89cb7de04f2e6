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
// that replaces it, then the same state the same way as the last good copy
// beside it; both are readable by the user alone. A write that cannot be
// saved leaves the values in memory and the copy as they were and throws.
class PreferencesStore {
public:
    // A key with its new value; an invalid value removes the key.
    using Change = std::pair<QString, QVariant>;

    // What the last open() or reload() had to do to read the settings.
    enum class Recovery {
        None,     // the file was read (or there was none yet)
        FromCopy, // the file was damaged: the last good copy was read
        Reset,    // the file and its copy were both damaged: the store is empty
    };

    static QString fileName() { return QStringLiteral("preferences.json"); }
    static QString copyName() { return QStringLiteral("preferences.json.bak"); }

    // The value in the kind the store keeps (bool, qint64, QString,
    // QStringList), or an invalid QVariant for any other kind.
    static QVariant normalized(const QVariant &value);

    // Reads "<folder>/preferences.json", making the folder (private to the
    // user) when missing, and removes the temporary files that interrupted
    // writes left there. A missing file is an empty store. A file that is
    // not a JSON object, or cannot be read, is kept as "<file>.damaged" and
    // the last good copy is read in its place and saved over it. When the
    // copy cannot be read either, the store starts empty (a damaged copy is
    // kept as "<copy>.damaged"), so one damaged file cannot stop the app from
    // starting; a file that cannot be read at all without a copy to take its
    // place throws AppError. Each of these is logged.
    void open(const QString &folder);
    bool isOpen() const { return !m_path.isEmpty(); }
    QString filePath() const { return m_path; }
    QString copyPath() const;
    Recovery recovery() const { return m_recovery; }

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
    // Empties the file and its copy.
    void clear();
    // Reads the file again (another process may have written it), falling
    // back as open() does.
    void reload();

private:
    struct Loaded {
        QMap<QString, QVariant> values;
        Recovery recovery = Recovery::None;
    };

    void checkOpen() const;
    static Loaded load(const QString &path);
    void save(const QMap<QString, QVariant> &values);
    void commit(QMap<QString, QVariant> values);

    QString m_path;
    QMap<QString, QVariant> m_values;
    Recovery m_recovery = Recovery::None;
};

} // namespace zelmo
