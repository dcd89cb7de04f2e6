#pragma once

#include <QString>

namespace zelmo {

// File moves and copies that fail with an AppError naming what went wrong,
// never half-done: a copy is written under "<target>.part" and renamed into
// place. They block; call them off the UI thread for anything large.
namespace FileOps {

// Copies source to target, replacing a file already there; the copy is
// readable and writable by the owner only. Returns its size in bytes.
qint64 copyReplacing(const QString &source, const QString &target);

// Moves source to target (replacing it), copying and removing when a rename
// is not possible (another file system).
void moveReplacing(const QString &source, const QString &target);

// Removes a file; a missing file is an error too.
void remove(const QString &path);

// Makes the folder (and any missing parent) and leaves it open to the owner
// only, an existing folder too.
void makePrivateFolder(const QString &path);

// Removes a folder with everything in it; a missing folder is no error.
void removeFolder(const QString &path);

} // namespace FileOps

} // namespace zelmo
