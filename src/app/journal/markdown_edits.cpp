/*
 * Computes toolbar edits as plain functions: a text with its selection goes in, a changed copy
 * comes out, and the input stays as it was.
 */
#include "journal/markdown_edits.h"

#include <algorithm>

namespace zelmo {

TextSelection MarkdownEdits::wrap(const TextSelection &in, const QString &marker)
{
    int start = in.start;
    int end = in.end;
    if (start < 0 || end < 0) {
        start = int(in.text.size());
        end = start;
    }
    if (start > end)
        std::swap(start, end);
    const QString selected = in.text.mid(start, end - start);
    const QString inner = selected.isEmpty() ? QStringLiteral("text") : selected;
    TextSelection out;
    out.text = in.text.left(start) + marker + inner + marker + in.text.mid(end);
    // The marker stays outside the new selection: "a bold b" with 2 to 6 selected and "**" becomes
    // "a **bold** b" with 4 to 8 selected.
    out.start = start + int(marker.size());
    out.end = out.start + int(inner.size());
    return out;
}

TextSelection MarkdownEdits::linePrefix(const TextSelection &in, const QString &prefix)
{
    const int length = int(in.text.size());
    const int caret = in.start < 0 ? length : std::min(in.start, length);
    // Searching from caret - 1 skips a line break right at the caret, which ends the caret's own
    // line. Caret 0 is handled apart because lastIndexOf() takes -1 as the last character.
    const int lineStart = caret == 0 ? 0 : int(in.text.lastIndexOf(QLatin1Char('\n'), caret - 1)) + 1;
    TextSelection out;
    int moved;
    if (QStringView(in.text).mid(lineStart).startsWith(prefix)) {
        out.text = in.text.left(lineStart) + in.text.mid(lineStart + prefix.size());
        moved = std::clamp(caret - int(prefix.size()), 0, length);
    } else {
        out.text = in.text.left(lineStart) + prefix + in.text.mid(lineStart);
        moved = caret + int(prefix.size());
    }
    out.start = moved;
    out.end = moved;
    return out;
}

} // namespace zelmo
