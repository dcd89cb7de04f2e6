#pragma once

#include "sync/row_set.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zelmo {

// One device's file in the Drive folder, "snap-<device id>.json.gz": every
// synced row the device knows, gzipped JSON. Whatever comes from the folder
// is read within bounds, so a hostile file cannot exhaust memory.
struct CloudSnapshot {
    // The most a snapshot may weigh in the folder and once inflated.
    static constexpr qint64 kMaxPacked = qint64(64) << 20;
    static constexpr qint64 kMaxText = qint64(256) << 20;
    // A writer whose clock was further than this from Google's is not
    // believed: its times would win or lose every merge.
    static constexpr qint64 kMaxSkewMs = qint64(24) * 3600 * 1000;

    QString device;
    qint64 skew = 0;
    qint64 created = 0;
    RowSet rows;

    static QString fileName(const QString &device)
    {
        return QStringLiteral("snap-") + device + QStringLiteral(".json.gz");
    }

    // The gzipped JSON text, members in their stored order.
    QByteArray encode() const;
    // Throws FormatError for anything that is not a snapshot within the
    // bounds; safe on any thread.
    static CloudSnapshot read(const QByteArray &packed);
    // None for what read() refuses, the reason logged.
    static std::optional<CloudSnapshot> decode(const QByteArray &packed);

    // gzip at level 6, window bits 15, memory level 8.
    static QByteArray gzip(const QByteArray &text);
    // Throws FormatError for a damaged stream or one inflating past limit.
    static QByteArray gunzip(const QByteArray &packed, qint64 limit = kMaxText);
};

} // namespace zelmo
