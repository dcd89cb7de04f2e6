#pragma once

#include <QString>

// Where the app keeps its files on this machine.
class AppPaths {
public:
    // The per-user application-support folder: the product's folder inside
    // the company's folder under the user's data home ($XDG_DATA_HOME,
    // ~/.local/share by default). Names come from the application object,
    // which the host fills from its version block.
    static QString dataDir();

    // Creates the folder (and its parents) when missing and makes it private
    // to the user (0700). Returns false when it cannot be made.
    static bool ensurePrivateDir(const QString &path);
};
