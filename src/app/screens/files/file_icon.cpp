/*
 * Looks up a file's icon by its extension in a fixed table, built on the first call and shared by
 * later ones. A file with no extension, or one the table does not name, gets "doc".
 */
#include "screens/files/file_icon.h"

#include "data/vault_file.h"

#include <array>

namespace zelmo {

namespace {

struct IconRule {
    const char *icon;
    std::initializer_list<const char *> extensions;
};

} // namespace

QString fileIcon(const VaultFile &file)
{
    // Checked in order: the first rule naming the extension wins.
    static const std::array<IconRule, 8> rules{{
        {"doc.richtext", {"pdf"}},
        {"photo", {"png", "jpg", "jpeg", "gif", "bmp", "webp"}},
        {"doc.text", {"doc", "docx", "txt", "rtf", "odt"}},
        {"tablecells", {"xls", "xlsx", "csv"}},
        {"rectangle.on.rectangle", {"ppt", "pptx"}},
        {"archivebox", {"zip", "rar", "7z"}},
        {"music.note", {"mp3", "wav", "m4a"}},
        {"film", {"mp4", "mkv", "mov", "avi"}},
    }};
    const QString ext = file.ext();
    if (!ext.isEmpty()) {
        for (const IconRule &rule : rules) {
            for (const char *known : rule.extensions) {
                // An exact, case-sensitive match, so the table's entries must stay lower-case and
                // without a dot: "csv" gives "tablecells".
                if (ext == QLatin1String(known))
                    return QString::fromLatin1(rule.icon);
            }
        }
    }
    return QStringLiteral("doc");
}

} // namespace zelmo
