/*
 * Keeps one sign-in record on disk as JSON that the protector seals. write turns the record into
 * JSON, seals it and swaps the file into place; read goes the other way and lets recordOf take the
 * JSON apart. Reading turns a std::exception into an empty result and a diagnostic event, while a
 * failure in write reaches the caller. write and recordOf must agree on the five key names.
 */
#include "google/token_store.h"

#include "core/diag.h"
#include "core/file_ops.h"
#include "core/json_writer.h"
#include "core/platform_error.h"
#include "core/row.h"
#include "services/data_protector.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace zelmo {

namespace {

const QString unreadable = QStringLiteral("This computer could not open the saved sign-in");

// A missing key, or one that holds no string, gives an empty field and no error; text that is not
// a JSON object throws. The values stand in the order of SavedSignIn's fields.
SavedSignIn recordOf(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw PlatformError(unreadable, QStringLiteral("json"), error.errorString());
    const QJsonObject object = document.object();
    auto text = [&object](const char *key) { return object.value(QLatin1String(key)).toString(); };
    return {text("refresh"), text("scope"), text("id"), text("email"), text("name")};
}

} // namespace

FileTokenStore::FileTokenStore(QString path, DataProtector &protector) : m_path(std::move(path)), m_protector(protector)
{
}

QCoro::Task<std::optional<SavedSignIn>> FileTokenStore::read()
{
    // With no file there is nothing to report, so this leaves before the part that logs.
    QFile file(m_path);
    if (!file.exists())
        co_return std::nullopt;
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw PlatformError(QStringLiteral("The saved sign-in could not be read"), QStringLiteral("file"),
                                file.errorString());
        QByteArray sealed = file.readAll();
        file.close();
        QByteArray json;
        try {
            json = co_await m_protector.unprotect(std::move(sealed));
        } catch (const std::exception &error) {
            throw PlatformError(unreadable, QStringLiteral("protect"), QString::fromUtf8(error.what()));
        }
        co_return recordOf(json);
    } catch (const std::exception &error) {
        Diag::event(QStringLiteral("auth"),
                    QStringLiteral("the saved sign-in could not be read (%1)").arg(Diag::kindOf(error)));
    }
    co_return std::nullopt;
}

QCoro::Task<> FileTokenStore::write(SavedSignIn record)
{
    const Row row{{QStringLiteral("refresh"), record.refresh},
                  {QStringLiteral("scope"), record.scope},
                  {QStringLiteral("id"), record.id},
                  {QStringLiteral("email"), record.email},
                  {QStringLiteral("name"), record.name}};
    QByteArray json = JsonWriter::write(QVariant::fromValue(row));
    // Copied before the wait, so nothing after co_await reads a member.
    const QString path = m_path;
    const QByteArray sealed = co_await m_protector.protect(std::move(json));
    FileOps::makePrivateFolder(QFileInfo(path).absolutePath());
    // The old file keeps its place while the new one is written: when writeSynced throws, the move
    // is not reached.
    const QString temporary = path + QStringLiteral(".tmp");
    FileOps::writeSynced(temporary, sealed);
    FileOps::moveReplacing(temporary, path);
}

void FileTokenStore::clear()
{
    QFile::remove(m_path);
}

} // namespace zelmo
