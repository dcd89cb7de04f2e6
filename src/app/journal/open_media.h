#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace zelmo {

class JournalMedia;
class JournalStore;

// Asks the paired device for files whose bytes are not on this one; true
// when a connected sync session took the request. Empty: no device sync.
using DownloadRequest = std::function<bool(const QStringList &fileIds)>;

// Opens an attachment from a control on screen: a photo or drawing in the
// zoomable viewer over the window, any other file in the desktop's program
// for it (openExternally). An attachment whose bytes are only on the other
// device is asked for (requestDownload).
void openMedia(const QWidget *near, const JournalStore &journal, const JournalMedia &media,
               const DownloadRequest &download = {});

// Hands a file to the desktop's program for its type, through the window's
// URL opener. A file that would run as a program (its name, the name its
// bytes lie under, its first bytes, an execute bit) is never handed over:
// its folder opens instead.
void openExternally(const QWidget *near, const QString &path);

// Asks for the attachment's bytes and says in the message bar what came of
// it: "Downloading <name> (<size>)…", or that the file is on the other
// device.
void requestDownload(const QWidget *near, const JournalStore &journal, const JournalMedia &media,
                     const DownloadRequest &download);

} // namespace zelmo
