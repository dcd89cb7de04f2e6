/*
 * Packs a device's rows into gzipped JSON and unpacks them again under size limits. Writing builds
 * the text by hand and passes it to gzip(); reading checks the packed size, inflates through
 * gunzip(), parses, and checks version, types and clock before it converts the rows. decode()
 * wraps read() for callers that want an empty result instead of an exception.
 */
#include "google/cloud_snapshot.h"

#include "core/diag.h"
#include "core/format_error.h"
#include "data/log_tags.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <zlib.h>

namespace zelmo {

namespace {

// zlib's counters are 32 bits wide: feed it slices it can count.
constexpr qint64 kSlice = qint64(1) << 30;

} // namespace

QByteArray CloudSnapshot::encode() const
{
    QByteArray text;
    text += "{\"v\":1,\"device\":";
    // Qt escapes the device name inside a throwaway object: {"d":"ab"} loses its first 5
    // characters and the closing brace, leaving "ab" with its quotes.
    text += QJsonDocument(QJsonObject{{QStringLiteral("d"), device}}).toJson(QJsonDocument::Compact).mid(5).chopped(1);
    text += ",\"skew\":" + QByteArray::number(skew);
    text += ",\"created\":" + QByteArray::number(created);
    text += ",\"rows\":" + rows.toJson() + '}';
    return gzip(text);
}

std::optional<CloudSnapshot> CloudSnapshot::decode(const QByteArray &packed)
{
    try {
        return read(packed);
    } catch (const std::exception &error) {
        Diag::quiet(LogTags::cloudSnapshot, error);
        return std::nullopt;
    }
}

CloudSnapshot CloudSnapshot::read(const QByteArray &packed)
{
    {
        // Checked before inflating, which also keeps the size within the 32-bit count that
        // gunzip() hands to zlib.
        if (packed.size() > kMaxPacked)
            throw FormatError(QStringLiteral("the snapshot weighs more than %1 bytes").arg(kMaxPacked));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(gunzip(packed), &error);
        if (error.error != QJsonParseError::NoError)
            throw FormatError(QStringLiteral("the snapshot is no JSON: ") + error.errorString());
        const QJsonObject object = document.object();
        // A missing or non-numeric "v" reads as -1 and is refused, while a missing "skew" or
        // "created" below counts as 0.
        if (!document.isObject() || object.value(QStringLiteral("v")).toInteger(-1) != 1 ||
            !object.value(QStringLiteral("rows")).isObject() || !object.value(QStringLiteral("device")).isString())
            throw FormatError(QStringLiteral("not a snapshot of version 1"));
        CloudSnapshot snapshot;
        snapshot.device = object.value(QStringLiteral("device")).toString();
        snapshot.skew = object.value(QStringLiteral("skew")).toInteger(0);
        snapshot.created = object.value(QStringLiteral("created")).toInteger(0);
        // Exactly 24 hours, 86400000 ms either way, still passes.
        if (snapshot.skew > kMaxSkewMs || snapshot.skew < -kMaxSkewMs)
            throw FormatError(QStringLiteral("the writer's clock was %1 ms off Google's").arg(snapshot.skew));
        snapshot.rows = RowSet::fromJson(object.value(QStringLiteral("rows")).toObject());
        return snapshot;
    }
}

QByteArray CloudSnapshot::gzip(const QByteArray &text)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw FormatError(QStringLiteral("zlib refused to deflate"));
    QByteArray out;
    // A first guess that covers at most one slice of input; the loop doubles the buffer when a
    // longer text outgrows it.
    out.resize(qsizetype(deflateBound(&stream, uLong(std::min<qint64>(text.size(), kSlice)))) + 64);
    qint64 fed = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // The next slice goes in once zlib has used up the last: 2.5 GiB is fed as 1, 1 and 0.5
        // GiB.
        if (stream.avail_in == 0 && fed < text.size()) {
            const qint64 slice = std::min<qint64>(text.size() - fed, kSlice);
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.constData() + fed));
            stream.avail_in = uInt(slice);
            fed += slice;
        }
        if (qint64(stream.total_out) + 64 >= out.size())
            out.resize(out.size() * 2);
        // Set anew each round, because resize() may have moved the buffer.
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + stream.total_out);
        stream.avail_out = uInt(std::min<qint64>(out.size() - qint64(stream.total_out), kSlice));
        // Z_FINISH starts with the last slice and is repeated until the stream ends; an empty text
        // gets it at once and still yields a valid stream.
        status = deflate(&stream, fed == text.size() ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_ERROR) {
            deflateEnd(&stream);
            throw FormatError(QStringLiteral("zlib failed to deflate"));
        }
    }
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

QByteArray CloudSnapshot::gunzip(const QByteArray &packed, qint64 limit)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        throw FormatError(QStringLiteral("zlib refused to inflate"));
    // Frees zlib's state on every way out, the throws below included.
    struct End {
        z_stream &stream;
        ~End() { inflateEnd(&stream); }
    } end{stream};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    QByteArray out;
    // The extra byte tells a text of exactly the limit from a longer one. 1000 packed bytes start
    // with 4097, then 8194, and growth stops at limit + 1.
    out.resize(std::min<qint64>(limit, std::max<qint64>(qint64(packed.size()) * 4, 4096)) + 1);
    qint64 written = 0;
    for (;;) {
        if (written == out.size()) {
            if (written > limit)
                throw FormatError(QStringLiteral("the snapshot inflates past %1 bytes").arg(limit));
            out.resize(std::min<qint64>(limit + 1, out.size() * 2));
        }
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + written);
        stream.avail_out = uInt(std::min<qint64>(out.size() - written, kSlice));
        const uInt before = stream.avail_out;
        const int status = inflate(&stream, Z_NO_FLUSH);
        written += before - stream.avail_out;
        if (written > limit)
            throw FormatError(QStringLiteral("the snapshot inflates past %1 bytes").arg(limit));
        if (status == Z_STREAM_END)
            break;
        // Z_BUF_ERROR means no progress was possible; that is tolerated just when the output was
        // full, since the next round brings more room.
        if (status != Z_OK && !(status == Z_BUF_ERROR && stream.avail_out == 0))
            throw FormatError(QStringLiteral("the snapshot is no whole gzip stream"));
        // Input used up with output room to spare and no end mark means the rest of the stream is
        // absent; without this test the loop would ask zlib again for nothing.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            throw FormatError(QStringLiteral("the snapshot is cut short"));
    }
    out.resize(written);
    return out;
}

} // namespace zelmo
