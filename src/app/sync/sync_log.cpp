/*
 * Keeps sync messages in a bounded list in memory and, once a file is open, in an append-only file
 * as well. add() stamps and cleans a message, stores it, then passes it to write(), which rotates
 * a file that has grown past its limit before appending. File failures are caught in init() and
 * write() and go to the diagnostics log, so a caller of add() has no error to handle.
 */
#include "sync/sync_log.h"

#include "core/diag.h"
#include "core/format_error.h"
#include "data/log_tags.h"

#include <QDateTime>
#include <QDir>

namespace zelmo {

namespace {

constexpr QFileDevice::Permissions kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString oneLine(const QString &message)
{
    QString text = Diag::clean(message.left(SyncLog::kMaxMessageChars));
    // The two separators are not in the control category, so they are tested by name.
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return text;
}

} // namespace

void SyncLog::init(const QString &folder)
{
    m_file.close();
    m_file.setFileName(QDir(folder).filePath(QStringLiteral("sync.log")));
    try {
        if (m_file.size() > kMaxFileBytes)
            rotate();
        if (!open())
            throw FormatError(QStringLiteral("The sync log does not open: %1").arg(m_file.errorString()));
    } catch (const std::exception &error) {
        Diag::quiet(LogTags::syncLogOpen, error);
    }
    add(QStringLiteral("--- app started ---"));
}

bool SyncLog::open()
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    m_file.setPermissions(kPrivate);
    return true;
}

void SyncLog::rotate()
{
    // init() comes here with the file closed and opens it afterwards; write() comes with it open
    // and needs it open again.
    const bool wasOpen = m_file.isOpen();
    m_file.close();
    const QString older = m_file.fileName() + QStringLiteral(".old");
    // QFile::rename() does not overwrite, so the older file has to go first.
    QFile::remove(older);
    if (!QFile::rename(m_file.fileName(), older))
        QFile::remove(m_file.fileName());
    if (wasOpen && !open())
        throw FormatError(QStringLiteral("The sync log does not open: %1").arg(m_file.errorString()));
}

void SyncLog::add(const QString &message)
{
    const QString line = QDateTime::fromMSecsSinceEpoch(m_clock.nowMs()).toString(QStringLiteral("HH:mm:ss")) + ' ' +
                         oneLine(message);
    m_lines.append(line);
    if (m_lines.size() > kMaxLines)
        m_lines.removeFirst();
    if (m_file.isOpen())
        write(line);
}

void SyncLog::write(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    try {
        // Checked before the write: the line that crosses the limit stays in the old file and the
        // next one starts the new file.
        if (m_file.size() > kMaxFileBytes)
            rotate();
        if (m_file.write(bytes) != bytes.size() || !m_file.flush())
            throw FormatError(QStringLiteral("The sync log cannot be written: %1").arg(m_file.errorString()));
    } catch (const std::exception &error) {
        Diag::quiet(LogTags::syncLogWrite, error);
    }
}

} // namespace zelmo
