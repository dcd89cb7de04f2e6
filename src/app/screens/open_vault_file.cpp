/*
 * Opens the file's local path through the desktop services; a null file opens nothing.
 */
#include "screens/open_vault_file.h"

#include "data/vault_file.h"

#include <QDesktopServices>
#include <QUrl>

namespace zelmo {

QCoro::Task<> openVaultFile(PageContext, std::shared_ptr<const VaultFile> file)
{
    if (file)
        QDesktopServices::openUrl(QUrl::fromLocalFile(file->path));
    co_return;
}

} // namespace zelmo
