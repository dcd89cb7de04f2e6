#include "screens/files/open_vault_file.h"

#include "core/desktop_url_opener.h"
#include "core/detach.h"
#include "core/diag.h"
#include "core/fmt_size.h"
#include "core/url_opener.h"
#include "data/data_store.h"
#include "data/vault_file.h"
#include "screens/files/desktop_programs.h"
#include "screens/files/file_image_viewer.h"
#include "screens/files/file_manager.h"
#include "screens/files/file_runnable.h"
#include "widgets/links_out.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace zelmo {

namespace {

// The navigator a control is shown in, or the one of a window.
Navigator *navigatorNear(QWidget *near)
{
    if (!near)
        return nullptr;
    Navigator *navigator = Navigator::of(near);
    return navigator ? navigator : near->window()->findChild<Navigator *>();
}

void showImage(QWidget *near, const VaultFile &file)
{
    Navigator *navigator = navigatorNear(near);
    if (!navigator)
        return;
    DialogOverlay::Options options;
    options.maxWidth = 1100;
    options.maxHeight = 900;
    options.fill = true;
    // Nobody waits for the viewer to close.
    detach(navigator->showDialog(new FileImageViewer(file.path), options));
}

void tell(QWidget *near, BarMessage message)
{
    Navigator *navigator = navigatorNear(near);
    if (MessageHost *host = navigator ? navigator->messages() : nullptr)
        host->show(std::move(message));
}

void tell(QWidget *near, const QString &text)
{
    BarMessage message;
    message.text = text;
    tell(near, std::move(message));
}

// The system's opener hands a file to the desktop's launcher, which says
// nothing when no program opens its type: that is asked first. A window's
// own opener answers for itself.
bool handOver(UrlOpener &opener, const QString &path)
{
    if (dynamic_cast<DesktopUrlOpener *>(&opener) && !DesktopPrograms::opensFile(path))
        return false;
    try {
        return opener.open(QUrl::fromLocalFile(path));
    } catch (...) {
        Diag::quiet(std::current_exception());
        return false;
    }
}

void offerFolder(QWidget *near, const VaultFile &file, const QDBusConnection &bus)
{
    BarMessage message;
    message.text = QStringLiteral("No program on this computer opens %1").arg(file.name);
    message.actionLabel = QStringLiteral("Show in folder");
    message.onAction = [place = QPointer<QWidget>(near), path = file.path, bus] {
        detach(FileManager::showItem(bus, place, path));
    };
    tell(near, std::move(message));
}

} // namespace

QCoro::Task<> openVaultFile(QWidget *near, DataStore &data, std::shared_ptr<const VaultFile> file, QDBusConnection bus)
{
    QPointer<QWidget> place(near);
    if (!file)
        co_return;
    if (!data.hasLocalFile(*file)) {
        // Fetching from the paired phone comes with device sync.
        tell(place, QStringLiteral("This file is on your other device. Connect to sync to download it."));
        co_return;
    }
    if (file->isImage() && !fileRunsAsProgram(*file)) {
        showImage(place, *file);
        co_return;
    }
    UrlOpener &opener = LinksOut::opener(place);
    if (fileRunsAsProgram(*file)) {
        opener.open(QUrl::fromLocalFile(QFileInfo(file->path).absolutePath()));
        co_return;
    }
    if (!handOver(opener, file->path))
        offerFolder(place, *file, bus);
}

} // namespace zelmo
