#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <future>
#include <vector>

namespace zelmo {

// Deflates a text handed over in parts into one raw deflate stream (a zip
// entry's), each part on a thread of its own as soon as it comes, so a text
// that is still being written is mostly compressed when its last part is.
// Every part but the last ends with a flush to a byte boundary and starts
// without the window of the one before: a little larger, several times
// faster.
class PartDeflater {
public:
    struct Result {
        QByteArray bytes;
        quint32 crc = 0; // of the text
        qint64 size = 0; // of the text
    };

    PartDeflater() = default;
    ~PartDeflater(); // waits for the parts still running
    PartDeflater(const PartDeflater &) = delete;
    PartDeflater &operator=(const PartDeflater &) = delete;

    void add(QByteArray part);
    // Throws AppError when zlib refuses.
    Result finish(QByteArray last);

    // The whole text, cut into parts of the usual size.
    static Result deflate(const QByteArray &text);
    static constexpr qsizetype partSize = qsizetype(2) << 20;

private:
    struct Part {
        QByteArray bytes;
        quint32 crc = 0;
        qint64 size = 0;
    };
    static Part deflated(QByteArray text, bool last);
    void start(QByteArray part, bool last);

    std::vector<std::future<Part>> m_parts;
    size_t m_settled = 0;
};

} // namespace zelmo
