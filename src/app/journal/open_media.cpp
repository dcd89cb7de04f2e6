/*
 * Decides what a click on a journal attachment leads to: a download request, its folder, the
 * picture viewer or the desktop's program. openMedia makes the choice from the file's path, its
 * vault record and the attachment's kind, and the helpers carry it out. The widget passed along
 * serves to find the window's URL opener, dialog layer and message bar. Nothing is kept between
 * calls.
 */
#include "journal/open_media.h"

#include "core/detach.h"
#include "core/fmt_size.h"
#include "core/url_opener.h"
#include "data/journal_media.h"
#include "data/journal_store.h"
#include "screens/files/file_image_viewer.h"
#include "screens/files/file_runnable.h"
#include "widgets/links_out.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"

#include <QFileInfo>
#include <QUrl>

namespace zelmo {

namespace {

bool isPicture(const JournalMedia &media)
{
    return media.kind == QStringLiteral("photo") || media.kind == QStringLiteral("drawing");
}

// The desktop may go by either name, the attachment's or the vault's, and
// by the bytes.
bool runsAsProgram(const VaultFile &record, const JournalMedia &media)
{
    // The check takes a whole record, so a copy carries the attachment's name while the rest stays
    // as in the vault. Either name alone is enough to count as a program.
    VaultFile named = record;
    named.name = media.name;
    return fileRunsAsProgram(record) || fileRunsAsProgram(named);
}

void showFolder(const QWidget *near, const QString &path)
{
    LinksOut::opener(near).open(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void showPicture(const QWidget *near, const QString &path)
{
    DialogOverlay::Options options;
    options.maxWidth = 1100;
    options.maxHeight = 900;
    options.fill = true;
    // Nobody waits for the viewer to close.
    detach(Navigator::dialogFrom(near, new FileImageViewer(path), options));
}

void tell(const QWidget *near, const QString &text)
{
    MessageHost *host = MessageHost::of(near);
    // Without a message host around the widget the text is dropped silently.
    if (!host)
        return;
    BarMessage message;
    message.text = text;
    host->show(std::move(message));
}

} // namespace

void openMedia(const QWidget *near, const JournalStore &journal, const JournalMedia &media,
               const DownloadRequest &download)
{
    const QString path = journal.fileOf(media);
    const VaultFilePtr record = journal.recordOf(media);
    // Both are needed below: the path to open and the record for the program check. If either is
    // missing, the attachment is treated as not being on this device.
    if (path.isEmpty() || !record) {
        requestDownload(near, journal, media, download);
        return;
    }
    // This comes before the kind is looked at, so an attachment marked as a photo that would run
    // as a program also ends at its folder.
    if (runsAsProgram(*record, media)) {
        showFolder(near, path);
        return;
    }
    if (isPicture(media))
        showPicture(near, path);
    else
        openExternally(near, path);
}

void openExternally(const QWidget *near, const QString &path)
{
    // Only a path is known here, so a record is made up from it for the check. It sees the name on
    // disk, not the attachment's own name; openMedia has checked that one before.
    const VaultFile file(QString(), QFileInfo(path).fileName(), path, QString(), 0);
    if (fileRunsAsProgram(file))
        showFolder(near, path);
    else
        LinksOut::opener(near).open(QUrl::fromLocalFile(path));
}

void requestDownload(const QWidget *near, const JournalStore &journal, const JournalMedia &media,
                     const DownloadRequest &download)
{
    const VaultFilePtr record = journal.recordOf(media);
    // An empty std::function throws when called, so it is tested first; no device sync then counts
    // as not asked.
    const bool asked = download && download({media.fileId});
    if (!asked) {
        tell(near, QStringLiteral("This is on your other device. Connect to sync to download it."));
        return;
    }
    // Without a record the size is unknown and its brackets are left out too.
    const QString size = record ? QStringLiteral(" (%1)").arg(fmtSize(record->size)) : QString();
    // Both values go in with one arg call, so a "%2" inside the attachment's name is not taken for
    // a placeholder.
    tell(near, QStringLiteral("Downloading %1%2…").arg(media.name, size));
}

} // namespace zelmo
