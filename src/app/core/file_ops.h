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

// Flushes a file's bytes to the disk.
void syncFile(const QString &path);
// Flushes a folder's entries (creations, renames, removals) to the disk.
void syncFolder(const QString &path);
// Flushes every file below a folder, then the folder itself.
void syncTree(const QString &path);
// Flushes the entries of a folder and of every folder below it, for files
// that were flushed one by one as they were written.
void syncFolders(const QString &path);
// Writes a small file (mode 0600) and flushes it and its folder, so that it
// is on the disk when this returns.
void writeSynced(const QString &path, const QByteArray &bytes);

// What tells one folder or file from every other on this machine while it
// exists (device and inode); it stays the same through a rename on the same
// disk. Empty for a missing path.
QString identity(const QString &path);

// Moves every entry of a folder that the target lacks into the target, then
// removes the folder: nothing that only the folder held is lost. The target
// is created when missing.
void mergeInto(const QString &folder, const QString &target);

} // namespace FileOps

} // namespace zelmo
