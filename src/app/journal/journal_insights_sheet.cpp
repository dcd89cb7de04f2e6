/*
 * Builds a one-time view of the journal's figures: a title, a grid of number cards and a row with
 * one column per mood. The constructor does all the work, reading the insights it is given and
 * keeping none of them, so later changes to the journal don't reach an open sheet. The helpers
 * above it format day counts and build a mood's column.
 */
#include "journal/journal_insights_sheet.h"

#include "journal/journal_home_texts.h"
#include "widgets/ios_context.h"
#include "widgets/section_header.h"
#include "widgets/stat_card.h"
#include "widgets/stat_grid.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace zelmo {

namespace {

QString days(int count)
{
    return QString::number(count) + QStringLiteral(" days");
}

QWidget *moodColumn(int mood, int count)
{
    // The column is created without a parent; it gets one when the row it is added to joins the
    // sheet's layout.
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *face = new TextView(JournalHomeTexts::moodFace(mood), TextRole::HeadlineMedium);
    face->setSize(26);
    face->setAlignment(Qt::AlignHCenter);
    auto *number = new TextView(QString::number(count), TextRole::TitleMedium);
    number->setAlignment(Qt::AlignHCenter);
    layout->addWidget(face);
    layout->addWidget(number);
    // The column's accessible name joins both labels, count first, so it can be read as one item
    // such as "3 😄".
    column->setAccessibleName(QString::number(count) + QStringLiteral(" ") + JournalHomeTexts::moodFace(mood));
    return column;
}

} // namespace

JournalInsightsSheet::JournalInsightsSheet(const JournalInsights &insights, QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Your journal"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 24);
    layout->setSpacing(12);
    auto *title = new TextView(QStringLiteral("Your journal"), TextRole::HeadlineSmall);
    title->setWeight(QFont::Bold);
    layout->addWidget(title);

    // Used for the word count alone, which gets thousands separators; the other figures are plain
    // digits.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    auto *grid = new StatGrid(140);
    auto *streak = new StatCard(QStringLiteral("flame.fill"), QStringLiteral("Current streak"),
                                days(insights.currentStreak));
    streak->setColor(IosContext::ios(this).orange);
    grid->addCard(streak);
    grid->addCard(new StatCard(QStringLiteral("rosette"), QStringLiteral("Longest streak"), days(insights.bestStreak)));
    grid->addCard(new StatCard(QStringLiteral("book"), QStringLiteral("Entries"), QString::number(insights.entries)));
    grid->addCard(
        new StatCard(QStringLiteral("pencil"), QStringLiteral("Words written"), english.toString(insights.words)));
    grid->addCard(
        new StatCard(QStringLiteral("photo"), QStringLiteral("Photos & drawings"), QString::number(insights.photos)));
    // Two counts share this card: 3 voice notes and 2 videos show as 5.
    grid->addCard(new StatCard(QStringLiteral("music.note"), QStringLiteral("Voice & video"),
                               QString::number(insights.audios + insights.videos)));
    layout->addWidget(grid);

    layout->addWidget(new SectionHeader(QStringLiteral("Mood")));
    auto *moods = new QHBoxLayout;
    // Reading through value() lets a mood missing from the counts show as 0, so there are five
    // columns in any case. The stretch of 1 gives them equal shares of the width.
    for (int mood = 1; mood <= 5; ++mood)
        moods->addWidget(moodColumn(mood, insights.moods.value(mood)), 1);
    layout->addLayout(moods);
}

} // namespace zelmo
