#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <iterator>

namespace zelmo {

// The desktop's folders of settings and programs in a folder of the test's
// own, for as long as this lives: a user's and a system-wide one of each, as
// the desktop's launcher reads them, with no program in them at first. The
// system's types of files stay readable.
struct DesktopFolders {
    static inline const QString userConfig = QStringLiteral("XDG_CONFIG_HOME");
    static inline const QString userData = QStringLiteral("XDG_DATA_HOME");
    static inline const QString systemData = QStringLiteral("XDG_DATA_DIRS");
    static constexpr const char *names[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"};

    QTemporaryDir dir;
    QTemporaryDir typesOnly;
    QList<QByteArray> before;

    DesktopFolders()
    {
        const QString types = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                                     QStandardPaths::LocateDirectory);
        QFile::link(types, QDir(typesOnly.path()).filePath(QStringLiteral("mime")));
        for (const char *name : names) {
            before << qgetenv(name);
            qputenv(name, QDir(dir.path()).filePath(QString::fromLatin1(name)).toUtf8());
        }
        qputenv("XDG_DATA_DIRS", qgetenv("XDG_DATA_DIRS") + ':' + typesOnly.path().toUtf8());
    }
    ~DesktopFolders()
    {
        for (int i = 0; i < int(std::size(names)); ++i) {
            if (before[i].isEmpty())
                qunsetenv(names[i]);
            else
                qputenv(names[i], before[i]);
        }
    }
    DesktopFolders(const DesktopFolders &) = delete;
    DesktopFolders &operator=(const DesktopFolders &) = delete;

    // Every program and setting gone again.
    void clear()
    {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }

    void write(const QString &folder, const QString &name, const QByteArray &text)
    {
        const QString path = QDir(dir.path()).filePath(folder + QLatin1Char('/') + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }

    // A program's desktop entry, opening the types listed ("a/b;c/d;").
    void program(const QString &folder, const QString &id, const QByteArray &types, const QByteArray &more = {})
    {
        write(folder + QStringLiteral("/applications"), id,
              "[Desktop Entry]\nType=Application\nName=P\nExec=p %f\nMimeType=" + types + "\n" + more);
    }
};

} // namespace zelmo
