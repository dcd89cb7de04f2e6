#pragma once

#include "data/vault_file.h"

#include <QList>
#include <QString>

namespace zelmo {

// What a sync session tells its owner.
struct SyncEvent {
    enum class Kind {
        // The peer's greeting passed: id and name are the peer's.
        PeerReady,
        // The last page of a pull was taken in: count rows from name.
        Synced,
        // Files larger than the session's limit wait for the user's go-ahead.
        FilesNeedApproval,
        // One file's bytes arrived whole (files holds it).
        FileReceived,
        // The session ended; reason is empty for a plain end.
        SessionClosed,
    };

    Kind kind;
    QString id{};
    QString name{};
    qsizetype count = 0;
    QList<VaultFilePtr> files{};
    QString reason{};
};

} // namespace zelmo
