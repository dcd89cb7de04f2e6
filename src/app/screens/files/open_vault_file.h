#pragma once

#include <QDBusConnection>

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;

namespace zelmo {

class DataStore;
class VaultFile;

// Opens a vault file in the main window: a picture in a viewer over the
// page; any other file with the desktop's own program for its type, through
// the window's URL opener; a program or script is never handed over, its
// folder opens instead. A file whose bytes are not on this device only says
// so in the message bar, as does one for which the desktop has no program,
// with its folder offered (shown by the file manager on the bus). Completes
// once the opening was started. The control on screen gives the window's
// navigator, message bar and URL opener.
QCoro::Task<> openVaultFile(QWidget *near, DataStore &data, std::shared_ptr<const VaultFile> file,
                            QDBusConnection bus = QDBusConnection::sessionBus());

} // namespace zelmo
