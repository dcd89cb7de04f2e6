#include "core/zip_writer.h"

#include "core/app_error.h"

#include <QFile>

#include <sys/stat.h>
#include <zip.h>

namespace zelmo {

void ZipWriter::Closer::operator()(zip *archive) const
{
    zip_discard(archive);
}

ZipWriter::ZipWriter(const QString &path) : m_path(path)
{
    int error = 0;
    zip *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        const QString message = QString::fromUtf8(zip_error_strerror(&details));
        zip_error_fini(&details);
        throw AppError(QStringLiteral("Cannot create %1: %2").arg(path, message));
    }
    m_archive.reset(archive);
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::finishEntry(qint64 index, const QString &name)
{
    if (index < 0)
        throw AppError(QStringLiteral("Cannot add %1: %2").arg(name, QString::fromUtf8(zip_strerror(m_archive.get()))));
    zip_file_set_external_attributes(m_archive.get(), zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                     zip_uint32_t(S_IFREG | 0644) << 16);
}

void ZipWriter::addBytes(const QString &name, const QByteArray &bytes)
{
    m_buffers.append(bytes);
    const QByteArray &kept = m_buffers.last();
    zip_source_t *source = zip_source_buffer(m_archive.get(), kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!source)
        throw AppError(QStringLiteral("Cannot add %1").arg(name));
    const zip_int64_t index = zip_file_add(m_archive.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0)
        zip_source_free(source);
    finishEntry(index, name);
    // The fastest level: a store's JSON shrinks nearly as well, in a third
    // of the time.
    zip_set_file_compression(m_archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
}

void ZipWriter::addFile(const QString &name, const QString &sourcePath)
{
    zip_source_t *source = zip_source_file(m_archive.get(), QFile::encodeName(sourcePath).constData(), 0, -1);
    if (!source)
        throw AppError(QStringLiteral("Cannot read %1").arg(sourcePath));
    const zip_int64_t index = zip_file_add(m_archive.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0)
        zip_source_free(source);
    finishEntry(index, name);
    zip_set_file_compression(m_archive.get(), zip_uint64_t(index), ZIP_CM_STORE, 0);
}

void ZipWriter::setProgress(std::function<void(double)> progress)
{
    m_progress = std::move(progress);
    auto call = [](zip *, double share, void *self) {
        const auto *writer = static_cast<const ZipWriter *>(self);
        if (writer->m_progress)
            writer->m_progress(share);
    };
    zip_register_progress_callback_with_state(m_archive.get(), 0.01, call, nullptr, this);
}

void ZipWriter::close()
{
    zip *archive = m_archive.release();
    if (zip_close(archive) != 0) {
        const QString message = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        throw AppError(QStringLiteral("Cannot write %1: %2").arg(m_path, message));
    }
}

} // namespace zelmo
