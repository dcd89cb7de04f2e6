/*
 * Turns the record of one vault file into a row and back, and tells the kind of file from its
 * name. A loaded row becomes a record first, then has its id checked before the tags and time are
 * filled in. The image test rests on the extension alone, so the file's bytes are not opened.
 */
#include "data/vault_file.h"

#include "core/format_error.h"
#include "data/record_text.h"
#include "data/text_pool.h"

#include <algorithm>

namespace zelmo {

using namespace RecordText;

VaultFile::VaultFile(const QString &id, const QString &name, const QString &path, const QString &folder, qint64 size)
    : id(id), name(name), path(path), folder(folder), size(size), created(QDateTime::currentDateTime())
{
}

Row VaultFile::toMap() const
{
    return Row{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("path"), path},
        {QStringLiteral("folder"), folder},
        {QStringLiteral("size"), size},
        {QStringLiteral("tags"), tagsText(tags)},
        {QStringLiteral("created"), msOf(created)},
    };
}

VaultFile VaultFile::fromMap(const Row &row, TextPool *pool)
{
    VaultFile file(row.text(QStringLiteral("id")), row.text(QStringLiteral("name")), row.text(QStringLiteral("path")),
                   TextPool::text(pool, row.optionalText(QStringLiteral("folder"))),
                   row.integer(QStringLiteral("size")));
    checkId(file.id);
    file.tags = TextPool::tags(pool, row.optionalText(QStringLiteral("tags")));
    // The constructor stamped the current time, so the stored one has to replace it here.
    file.created = timeFrom(row.integer(QStringLiteral("created")));
    return file;
}

void VaultFile::checkId(const QString &id)
{
    constexpr qsizetype kMaxId = 100;
    // Spelled-out ranges keep to ASCII; QChar::isLetter() would also let "é" through.
    auto fits = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-';
    };
    // all_of is true for an empty range, so emptiness needs its own test.
    if (id.isEmpty() || id.size() > kMaxId || !std::all_of(id.cbegin(), id.cend(), fits))
        throw FormatError(QStringLiteral("A file's id must be 1 to 100 letters, digits or dashes"));
}

QString VaultFile::ext() const
{
    // "a.tar.GZ" gives "gz"; "README" and "notes." both give an empty text.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool VaultFile::isImage() const
{
    static const QStringList images = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                       QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("webp")};
    return images.contains(ext());
}

} // namespace zelmo
