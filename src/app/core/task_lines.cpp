#include "core/task_lines.h"

#include <QRegularExpression>

namespace zelmo {

QStringList taskLines(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    // Markers each need a blank after them, so "3.5 kg" and "100. days" keep
    // their numbers.
    static const QRegularExpression bullet(
        QStringLiteral("^\\s*(?:(?:[-*\u2022\u25E6\u2610\u2611\u2713]|\\[[ xX]?\\]|\\d{1,2}[.)])\\s+)+"));
    QStringList titles;
    const QStringList pieces = text.split(breaks);
    for (QString piece : pieces) {
        piece.remove(bullet);
        piece = piece.trimmed();
        if (!piece.isEmpty())
            titles.append(piece);
    }
    return titles;
}

} // namespace zelmo
