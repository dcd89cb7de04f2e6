/*
 * Feeds multi-line texts to taskLines and compares the returned titles with the expected lists.
 * The cases pin how a text is cut into lines, which leading markers are taken off a line, and
 * which lines vanish because only blanks or a marker were in them. A failure prints the name of
 * its case.
 */
#include "core/task_lines.h"

#include <gtest/gtest.h>

namespace zelmo {

TEST(TaskLines, TitlesLoseTheirMarkersAndEmptyPiecesAreDropped)
{
    struct Case {
        const char *name;
        QString text;
        QStringList titles;
    };
    // A marker counts only with a blank after it: "1. One" gives "One", while "1.One" and "-e"
    // stay whole. Markers may also stack, so "- [ ] Buy milk" and "- - d" each lose two.
    const QList<Case> cases{
        {"a mixed list with an empty line",
         QStringLiteral("- [ ] Buy milk\n\n2) Pay rent\n\u2713 Call"),
         {QStringLiteral("Buy milk"), QStringLiteral("Pay rent"), QStringLiteral("Call")}},
        {"numbers with a blank after them",
         QStringLiteral("1. One\n12) Twelve"),
         {QStringLiteral("One"), QStringLiteral("Twelve")}},
        {"numbers without a blank keep it",
         QStringLiteral("1.One\n3.5 kg flour"),
         {QStringLiteral("1.One"), QStringLiteral("3.5 kg flour")}},
        {"three digits are no marker", QStringLiteral("100. days"), {QStringLiteral("100. days")}},
        {"check boxes",
         QStringLiteral("[] a\n[x] b\n[X] c\n[ ] d\n\u2610 e\n\u2611 f"),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
          QStringLiteral("f")}},
        {"bullets, also nested",
         QStringLiteral("  * a\n\u2022 b\n\u25E6 c\n- - d\n-e"),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("-e")}},
        {"CRLF and lone CR",
         QStringLiteral("one\r\ntwo\r\rthree\r"),
         {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}},
        {"blanks only", QStringLiteral("   \n\t\n"), {}},
        {"a marker alone", QStringLiteral("- \n"), {}},
        {"blanks around the title", QStringLiteral("  Walk the dog  "), {QStringLiteral("Walk the dog")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(taskLines(c.text), c.titles) << c.name;
}

} // namespace zelmo
