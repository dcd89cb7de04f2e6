/*
 * Builds the text a diagnostics entry is filed under: placeOf() cuts the source path down to its
 * telling part, and both ways of making a tag append a colon and then the line number or a word.
 */
#include "core/log_tag.h"

namespace zelmo {

LogTag::LogTag(SourceLocation where)
    : m_text(placeOf(where.file_name()) + QLatin1Char(':') + QString::number(where.line()))
{
}

LogTag LogTag::named(const char *word, SourceLocation where)
{
    return LogTag(placeOf(where.file_name()) + QLatin1Char(':') + QLatin1StringView(word));
}

QString LogTag::placeOf(const char *fileName)
{
    QString path = QString::fromUtf8(fileName);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The longer prefix is tried first because it contains the other.
    if (const qsizetype app = path.lastIndexOf(QLatin1StringView("src/app/")); app >= 0) {
        path = path.mid(app + 8);
    } else if (const qsizetype src = path.lastIndexOf(QLatin1StringView("src/")); src >= 0) {
        path = path.mid(src + 4);
    } else {
        const qsizetype file = path.lastIndexOf(QLatin1Char('/'));
        const qsizetype folder = file > 0 ? path.lastIndexOf(QLatin1Char('/'), file - 1) : -1;
        path = path.mid(folder + 1);
    }
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder, not an extension.
    if (dot > path.lastIndexOf(QLatin1Char('/')))
        path.truncate(dot);
    return path;
}

} // namespace zelmo
