/*
 * Splits an entry's text into typed blocks, one per line, and splits the text of most blocks into
 * bold and regular runs. blocks() tests each line against the kinds in a fixed order, and the
 * first match wins, with a paragraph as the fallback. Headings bypass runs() and become a single
 * bold run.
 */
#include "journal/journal_markdown.h"

#include <QRegularExpression>

namespace zelmo {

namespace {

QString withoutTrailingSpace(const QString &line)
{
    qsizetype end = line.size();
    while (end > 0 && line[end - 1].isSpace())
        --end;
    return line.left(end);
}

MarkdownBlock block(MarkdownBlock::Kind kind, const QString &text, const QString &marker = {})
{
    MarkdownBlock out;
    out.kind = kind;
    out.marker = marker;
    out.runs = JournalMarkdown::runs(text);
    return out;
}

} // namespace

QList<MarkdownRun> JournalMarkdown::runs(const QString &line)
{
    static const QRegularExpression marks(QStringLiteral("(\\*|~~|_)"));
    QList<MarkdownRun> out;
    // Splitting at "**" puts the bold pieces at odd positions: "a **b** c" gives "a ", "b", " c".
    // Empty pieces are skipped but still counted, so "**b**" keeps "b" at position 1.
    const QStringList pieces = line.split(QStringLiteral("**"));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces[i].isEmpty())
            continue;
        QString text = pieces[i];
        // Single marks are removed only after the split; removing "*" earlier would destroy the
        // "**" pairs.
        text.remove(marks);
        out.append({text, i % 2 == 1});
    }
    return out;
}

QList<MarkdownBlock> JournalMarkdown::blocks(const QString &text)
{
    static const QRegularExpression heading(QStringLiteral("^#+\\s*"));
    static const QRegularExpression bullet(QStringLiteral("^\\s*[-*]\\s+"));
    static const QRegularExpression numbered(QStringLiteral("^\\s*(\\d+\\.)\\s+(.*)$"));
    static const QRegularExpression quote(QStringLiteral("^>\\s*"));
    QList<MarkdownBlock> out;
    // A body typed on another system may break its lines with "\r\n".
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString &raw : lines) {
        // With the trailing space gone, a lone "- " is just "-", which no longer matches a bullet
        // and prints as a paragraph.
        const QString line = withoutTrailingSpace(raw);
        if (line.trimmed().isEmpty()) {
            out.append({MarkdownBlock::Kind::gap, {}, {}});
            continue;
        }
        if (line.startsWith(u'#')) {
            // Marks inside a heading print as typed.
            MarkdownBlock h;
            h.kind = MarkdownBlock::Kind::heading;
            h.runs = {{QString(line).remove(heading), true}};
            out.append(h);
            continue;
        }
        // The white space after the mark is what separates a bullet from a line that opens with
        // "**bold**".
        if (const QRegularExpressionMatch m = bullet.match(line); m.hasMatch()) {
            out.append(block(MarkdownBlock::Kind::bullet, line.mid(m.capturedEnd()), QStringLiteral("•  ")));
            continue;
        }
        if (const QRegularExpressionMatch m = numbered.match(line); m.hasMatch()) {
            // The number stays as typed, so "3. tea" gets the marker "3.  " and the text "tea";
            // nothing is renumbered.
            out.append(block(MarkdownBlock::Kind::numbered, m.captured(2), m.captured(1) + QStringLiteral("  ")));
            continue;
        }
        if (line.startsWith(u'>')) {
            out.append(block(MarkdownBlock::Kind::quote, QString(line).remove(quote)));
            continue;
        }
        out.append(block(MarkdownBlock::Kind::paragraph, line));
    }
    return out;
}

} // namespace zelmo
