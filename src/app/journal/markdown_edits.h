#pragma once

#include <QString>

namespace zelmo {

// A text with its selection, from start to end (equal for a plain caret).
struct TextSelection {
    QString text;
    int start = 0;
    int end = 0;
    bool operator==(const TextSelection &other) const = default;
};

// The formatting toolbar's edits of an entry's Markdown body.
class MarkdownEdits {
public:
    // Puts the marker ("**", "*", "~~") on both sides of the selection, or
    // of the placeholder "text" when nothing is selected, and selects what
    // lies between them. A start below 0 means no caret: the text's end.
    static TextSelection wrap(const TextSelection &in, const QString &marker);
    // Takes the prefix ("## ", "- ", "1. ", "> ") off the start of the
    // caret's line when the line starts with it, else puts it there; the
    // caret moves with the text.
    static TextSelection linePrefix(const TextSelection &in, const QString &prefix);
};

} // namespace zelmo
