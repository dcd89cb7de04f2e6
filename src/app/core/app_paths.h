#pragma once

#include <QString>

namespace zelmo {

// Where the app keeps its files on this machine.
class AppPaths {
public:
    // The per-user application-support folder: the product's folder inside
    // the company's folder under the user's data home ($XDG_DATA_HOME,
    // ~/.local/share by default). The names come from the application
    // object, which the host fills from its version block.
    static QString dataDir();

    // The folder path below the data home for a company and a product, both
    // cleaned with cleanName(). Without a product the program's own name is
    // used; without a company that level is left out.
    static QString folderFor(const QString &company, const QString &product, const QString &programName);

    // A name usable as one folder level: each of < > : " / \ | ? * becomes
    // "_", trailing blanks and then trailing dots go, and the name is cut to
    // 255 characters.
    static QString cleanName(const QString &name);

    // Creates the folder (and its missing parents, each 0700) when missing
    // and makes it private to the user (0700). Returns false when it cannot
    // be made.
    static bool ensurePrivateDir(const QString &path);
};

} // namespace zelmo
