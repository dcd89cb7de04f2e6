#include "screens/files/file_manager.h"

#include "core/diag.h"
#include "core/platform_error.h"
#include "core/url_opener.h"
#include "widgets/links_out.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFileInfo>
#include <QUrl>

#include <qcoro/qcorodbus.h>

namespace zelmo {

QCoro::Task<bool> FileManager::showItem(QDBusConnection bus, QPointer<QWidget> near, QString path)
{
    const QUrl file = QUrl::fromLocalFile(path);
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                           QStringLiteral("/org/freedesktop/FileManager1"),
                                                           QStringLiteral("org.freedesktop.FileManager1"),
                                                           QStringLiteral("ShowItems"));
        call << QStringList{QString::fromUtf8(file.toEncoded())} << QString();
        const QDBusMessage reply = co_await bus.asyncCall(call, timeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            co_return true;
        Diag::quiet(PlatformError(reply.errorMessage(), reply.errorName()));
    }
    LinksOut::opener(near).open(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    co_return false;
}

} // namespace zelmo
