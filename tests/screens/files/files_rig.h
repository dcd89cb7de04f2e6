#pragma once

#include "data/data_store.h"
#include "screens/files/files_screen.h"
#include "screens/home/shell_rig.h"
#include "support/capturing_url_opener.h"
#include "widgets/links_out.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zelmo {

// A files page pushed over the shell of a rig on the real data store, with
// a capturing URL opener on the window and a folder of source files.
struct FilesRig {
    ShellRig rig{QSize(800, 600)};
    QTemporaryDir sources;
    CapturingUrlOpener opener;
    FilesScreen *screen = nullptr;

    FilesRig()
    {
        LinksOut::setOpener(rig.window.get(), &opener);
        screen = new FilesScreen(data());
        rig.navigator->push(screen);
        rig.advance(1000);
    }
    ~FilesRig() { LinksOut::setOpener(rig.window.get(), nullptr); }

    DataStore &data() { return *rig.services.data; }

    // A file of that name and content in the source folder.
    QString source(const QString &name, const QByteArray &bytes = QByteArray("some bytes"))
    {
        const QString path = QDir(sources.path()).filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

    // Stores a file into the vault and returns its record.
    VaultFilePtr add(const QString &name, const QString &folder = {}, const QByteArray &bytes = "some bytes")
    {
        runTask(data().addFiles({source(name, bytes)}, folder));
        rig.settle();
        for (const VaultFilePtr &file : data().files()) {
            if (file->name == name)
                return file;
        }
        return nullptr;
    }

    QStringList shownNames() const
    {
        QStringList names;
        for (const VaultFilePtr &file : screen->shown())
            names << file->name;
        return names;
    }
};

} // namespace zelmo
