#pragma once

#include <QString>

namespace zelmo {

// Whether the desktop has a program for a file's type, by the freedesktop
// rules the desktop's own launcher follows: the defaults and added
// associations of the "mimeapps.list" files (less the removed ones), then
// the programs' desktop entries (through each folder's "mimeinfo.cache"
// where it has one), for the type, its aliases and the types it derives
// from. The launcher says nothing when it finds none; the app asks first.
class DesktopPrograms {
public:
    static bool opensFile(const QString &path);
    static bool opensType(const QString &mimeType);
};

} // namespace zelmo
