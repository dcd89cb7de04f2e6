#include "screens/files/open_vault_file.h"

#include "core/detach.h"
#include "core/fmt_size.h"
#include "core/url_opener.h"
#include "data/data_store.h"
#include "data/vault_file.h"
#include "screens/files/file_image_viewer.h"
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
    detach(navigator->showDialog(new FileImageViewer(file.path), options),
           QStringLiteral("screens/open_vault_file:image"));
}

void tell(QWidget *near, const QString &text)
{
    Navigator *navigator = navigatorNear(near);
    MessageHost *host = navigator ? navigator->messages() : nullptr;
    if (!host)
        return;
    BarMessage message;
    message.text = text;
    host->show(std::move(message));
}

} // namespace

QCoro::Task<> openVaultFile(QWidget *near, DataStore &data, std::shared_ptr<const VaultFile> file)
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
    opener.open(QUrl::fromLocalFile(file->path));
}

} // namespace zelmo
