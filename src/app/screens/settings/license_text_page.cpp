#include "screens/settings/license_text_page.h"

#include "widgets/text_view.h"

namespace zelmo {

LicenseTextPage::LicenseTextPage(const QString &package, const QStringList &texts, QWidget *parent)
    : SubPage(package, parent)
{
    for (const QString &text : texts) {
        // Plain text: a licence is never read as markup. A blank line
        // between paragraphs is a row's gap.
        Gap before = Gap::Section;
        for (const QString &line : blocksOf(text)) {
            if (line.isEmpty()) {
                before = Gap::Row;
                continue;
            }
            auto *view = new TextView(line, TextRole::BodyMedium, Ink::OnSurface, this);
            add(view, before);
            before = Gap::None;
            m_lines.append(view);
        }
        m_texts.append(text);
    }
}

QStringList LicenseTextPage::blocksOf(const QString &text)
{
    QStringList lines = text.trimmed().split(QLatin1Char('\n'));
    for (QString &line : lines) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
    }
    // The width the text was wrapped at: its longest line that goes on in
    // the next one (a paragraph's last line may be longer).
    qsizetype wrap = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i + 1].trimmed().isEmpty())
            wrap = std::max(wrap, lines[i].size());
    }
    QStringList blocks;
    QString current;
    bool runsOn = false;
    for (const QString &line : std::as_const(lines)) {
        if (line.trimmed().isEmpty()) {
            if (!current.isEmpty())
                blocks << current;
            if (!blocks.isEmpty() && !blocks.last().isEmpty())
                blocks << QString();
            current.clear();
            runsOn = false;
            continue;
        }
        if (runsOn)
            current += QLatin1Char(' ') + line.trimmed();
        else {
            if (!current.isEmpty())
                blocks << current;
            current = line;
        }
        // A line that reaches the width the text was wrapped at runs on into
        // the next; a shorter one ends where its writer ended it.
        runsOn = line.size() * 5 >= wrap * 4;
    }
    if (!current.isEmpty())
        blocks << current;
    return blocks;
}

} // namespace zelmo
