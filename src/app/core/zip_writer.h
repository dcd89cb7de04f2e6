#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct zip;

namespace zelmo {

// Writes a new zip archive. Nothing reaches the target until close(), which
// writes the archive under a temporary name and moves it into place.
class ZipWriter {
public:
    // Throws AppError when the target cannot be created.
    explicit ZipWriter(const QString &path);
    ~ZipWriter(); // without close(), discards everything
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Compressed at the fastest level, file mode 0644.
    void addBytes(const QString &name, const QByteArray &bytes);
    // Stored as they are (vault files are mostly pictures and media, which
    // do not compress); read when the archive is closed.
    void addFile(const QString &name, const QString &sourcePath);
    void close();
    // Hears the share written while close() runs (0 to 1), on its thread.
    void setProgress(std::function<void(double)> progress);

private:
    void finishEntry(qint64 index, const QString &name);

    struct Closer {
        void operator()(zip *archive) const;
    };
    std::unique_ptr<zip, Closer> m_archive;
    QString m_path;
    QList<QByteArray> m_buffers; // must live until close()
    std::function<void(double)> m_progress;
};

} // namespace zelmo
