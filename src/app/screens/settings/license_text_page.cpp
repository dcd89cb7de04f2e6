#include "screens/settings/license_text_page.h"

#include "widgets/page_app_bar.h"
#include "widgets/page_scroll.h"
#include "widgets/text_view.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace zelmo {

LicenseTextPage::LicenseTextPage(const QString &package, const QStringList &texts, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new PageAppBar(package, this));
    QScrollArea *scroll = pageScrollArea(this);
    auto *column = new QWidget;
    auto *lines = new QVBoxLayout(column);
    lines->setContentsMargins(20, 12, 20, 24);
    lines->setSpacing(24);
    for (const QString &text : texts) {
        // Plain text: a licence is never read as markup.
        auto *block = new QWidget(column);
        auto *rows = new QVBoxLayout(block);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (const QString &line : blocksOf(text)) {
            if (line.isEmpty()) {
                rows->addSpacing(12);
                continue;
            }
            auto *view = new TextView(line, TextRole::BodyMedium, Ink::OnSurface, block);
            rows->addWidget(view);
            m_lines.append(view);
        }
        lines->addWidget(block);
        m_texts.append(text);
    }
    lines->addStretch(1);
    scroll->setWidget(column);
    column->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);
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
