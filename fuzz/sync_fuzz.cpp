// Feeds each input to what a network peer reaches on the computer: the
// first byte picks the HTTP request head reader (0), the discovery
// responder (1) or a sync session (anything else). For a session the rest
// is frames as the session sees them once opened, each after a two-byte
// length; a valid greeting goes first unless the selector's low bit is set,
// so the fuzzer reaches pulls, pages, merges and file chunks. The session
// runs over a real store in a temporary folder and a channel whose socket
// never connected (what it sends is dropped). Errors a peer can cause close
// the session; a crash, a sanitizer report or a part file left behind
// stops the run.

#include "core/app_error.h"
#include "data/data_store.h"
#include "services/settings_service.h"
#include "support/run_task.h"
#include "sync/sync_discovery.h"
#include "sync/sync_engine.h"
#include "sync/sync_log.h"
#include "sync/sync_server.h"
#include "sync/sync_session.h"
#include "sync/ws_channel.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QWebSocket>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace zelmo {

namespace {

const QString kHubId = QStringLiteral("0b4e28ba-2fa1-41d2-883f-0016d3cca427");
const QString kPeerId = QStringLiteral("1b4e28ba-2fa1-41d2-883f-0016d3cca427");

struct Host : SessionHost {
    qint64 number = 0;
    qint64 since(const QString &) const override { return number; }
    void setSince(const QString &, qint64 value) override { number = value; }
    bool isFresh() const override { return false; }
};

struct World {
    int argc = 1;
    char name[6] = "fuzz";
    char *argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir dir;
    DataStore store;
    SettingsService settings;
    SyncEngine engine{store, settings};
    SyncLog log;
    Host host;

    World()
    {
        runTask(settings.init(dir.path()));
        runTask(store.init(dir.path()));
    }
};

World &world()
{
    static World *made = new World;
    return *made;
}

void checkNoPartFiles(const QString &folder)
{
    QDirIterator files(folder, {QStringLiteral("*.part")}, QDir::Files, QDirIterator::Subdirectories);
    if (files.hasNext()) {
        std::fprintf(stderr, "a part file stayed: %s\n", qPrintable(files.next()));
        std::abort();
    }
}

void runSession(const QByteArray &frames, bool greet)
{
    World &w = world();
    auto *channel = new WsChannel(new QWebSocket);
    SyncSession session(channel, SyncCipher(QByteArray(32, 'k')), kHubId, QStringLiteral("desk"),
                        {w.engine, w.store, w.host, w.log});
    if (greet) {
        const QByteArray hello = QByteArrayLiteral("\0{\"t\":\"hello\",\"dev\":\"") + kPeerId.toLatin1() +
                                 QByteArrayLiteral("\",\"name\":\"phone\",\"now\":1700000000000,\"fresh\":false}");
        runTask(session.takePlain(QByteArray(hello)));
    }
    qsizetype at = 0;
    while (at + 2 <= frames.size() && !session.isClosed()) {
        const qsizetype length = (quint8(frames[at]) << 8) | quint8(frames[at + 1]);
        const QByteArray plain = frames.mid(at + 2, length);
        at += 2 + length;
        try {
            runTask(session.takePlain(plain));
        } catch (const std::exception &e) {
            session.close(QString::fromUtf8(e.what()));
        }
    }
    session.close();
    checkNoPartFiles(w.store.vaultDir());
}

} // namespace

} // namespace zelmo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zelmo;
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0]) {
    case 0:
        try {
            RequestHead::parse(rest);
        } catch (const AppError &) {
        }
        break;
    case 1:
        SyncDiscovery::answer(rest, kHubId, {QStringLiteral("PIN")}, 47320);
        break;
    default:
        runSession(rest, (data[0] & 1) == 0);
        break;
    }
    return 0;
}
