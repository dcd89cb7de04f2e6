#pragma once

#include <QDBusConnection>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace zelmo {

// The desktop's file manager, reached over D-Bus with the freedesktop
// interface org.freedesktop.FileManager1.
class FileManager {
public:
    static constexpr int timeoutMs = 5000;

    // Shows the file selected in its folder (ShowItems). When no file
    // manager answers on the bus, the folder opens through the URL opener of
    // the control's window instead. True when the file manager took it.
    static QCoro::Task<bool> showItem(QDBusConnection bus, QPointer<QWidget> near, QString path);
};

} // namespace zelmo
