#pragma once

#include <QList>
#include <QString>

namespace zelmo {

// A piece of a line in one font: bold or regular.
struct MarkdownRun {
    QString text;
    bool bold = false;

    bool operator==(const MarkdownRun &other) const = default;
};

// One block of an entry's body as the journal's PDF prints it.
struct MarkdownBlock {
    enum class Kind { gap, heading, bullet, numbered, quote, paragraph };

    Kind kind = Kind::paragraph;
    // Before the runs: "•  " of a bullet, "3.  " of a numbered item.
    QString marker;
    QList<MarkdownRun> runs;

    bool operator==(const MarkdownBlock &other) const = default;
};

// The small Markdown of journal entries: "#" headings, "-" and "*" bullets,
// "1." numbered items, ">" quotes and "**bold**" inside a line. Other marks
// ("*", "~~", "_") are dropped; there is no italic to print them in.
class JournalMarkdown {
public:
    // One block per line of the text; a blank line is a gap.
    static QList<MarkdownBlock> blocks(const QString &text);
    // The runs of one line: pieces between "**" pairs are bold.
    static QList<MarkdownRun> runs(const QString &line);
};

} // namespace zelmo
