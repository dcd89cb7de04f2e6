/*
 * Checks how ComputerRelease::read() turns the text of a version document into a release, or into
 * no value when the platform's member, its build or its version has the wrong shape. A table of
 * documents is read row by row and compared field by field with the release each should give. A
 * faulty note does not cost the release there: it is tidied, cut or left out. The other tests look
 * at the choice of the platform key and at tidyNote() alone.
 */
#include "services/computer_release.h"

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// A version document with the one member under the platform's key.
QString document(const QString &member, const QString &key = ComputerRelease::platformKey())
{
    // Both values go in with one call, which fills the places in a single pass, so a percent sign
    // inside the member is not taken for a place to fill.
    return QStringLiteral("{\"%1\": %2}").arg(key, member);
}

// An empty expected value means that read() must refuse the text; the name only labels a failure.
struct ReadCase {
    const char *name;
    QString text;
    std::optional<ComputerRelease> expected;
};

QString repeated(const QString &piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Returns an optional so that a row can hold either this or nullopt. A note left out equals an
// empty one, as QString compares null and empty alike.
std::optional<ComputerRelease> release(qint64 build, const QString &version, const QString &note = {})
{
    return ComputerRelease{build, version, note};
}

} // namespace

TEST(ComputerReleaseTest, ReadsTheDocumentsCases)
{
    // 200 characters whose first 159 end in a blank, which goes before the
    // ellipsis.
    const QString long200 = repeated(QStringLiteral("ab "), 66) + QStringLiteral("ab");
    // 52 times 3 is 156, plus "ab" is 158 characters; with the ellipsis that makes 159, one under
    // the limit, because the blank at the cut is dropped and not replaced.
    const QString cut = repeated(QStringLiteral("ab "), 52) + QStringLiteral("ab") + QChar(0x2026);
    // 15 times 10 plus 10 is 160 characters, the longest note that stays whole.
    const QString exactly160 = repeated(QStringLiteral("abcdefghi "), 15) + QStringLiteral("abcdefghij");
    // Holds a tab, line feeds, double blanks and a no-break space. The row below escapes the tab
    // and the line feeds, since a JSON string cannot hold them raw.
    const QString messy = QStringLiteral("  Faster\tsync,\n\n  calmer\u00a0sounds.  ");
    const std::vector<ReadCase> cases{
        {"two numbers", document(QStringLiteral("{\"build\": 50, \"version\": \"1.10\"}")),
         release(50, QStringLiteral("1.10"))},
        {"four numbers and a note",
         document(QStringLiteral("{\"build\": 51, \"version\": \"2.0.1.7\", \"note\": \"New card\", \"x\": 1}")),
         release(51, QStringLiteral("2.0.1.7"), QStringLiteral("New card"))},
        {"one number", document(QStringLiteral("{\"build\": 50, \"version\": \"2\"}")), std::nullopt},
        {"five numbers", document(QStringLiteral("{\"build\": 50, \"version\": \"1.2.3.4.5\"}")), std::nullopt},
        {"a line feed after the version", document(QStringLiteral("{\"build\": 50, \"version\": \"1.2\\n\"}")),
         std::nullopt},
        {"digits of another script", document(QStringLiteral("{\"build\": 50, \"version\": \"\u0661.\u0662\"}")),
         std::nullopt},
        {"a build as text", document(QStringLiteral("{\"build\": \"50\", \"version\": \"1.2\"}")), std::nullopt},
        {"a build with a fraction", document(QStringLiteral("{\"build\": 50.5, \"version\": \"1.2\"}")), std::nullopt},
        // JSON has one kind of number: a whole value is a whole number.
        {"a whole build written with a fraction", document(QStringLiteral("{\"build\": 50.0, \"version\": \"1.2\"}")),
         release(50, QStringLiteral("1.2"))},
        {"a build too large for a whole number", document(QStringLiteral("{\"build\": 1e300, \"version\": \"1.2\"}")),
         std::nullopt},
        {"no build", document(QStringLiteral("{\"version\": \"1.2\"}")), std::nullopt},
        {"a version as a number", document(QStringLiteral("{\"build\": 50, \"version\": 1.2}")), std::nullopt},
        {"the member as a list", document(QStringLiteral("[50, \"1.2\"]")), std::nullopt},
        {"another platform's member",
         document(QStringLiteral("{\"build\": 50, \"version\": \"1.2\"}"), QStringLiteral("other-os")), std::nullopt},
        {"a list at the top", QStringLiteral("[{\"build\": 50}]"), std::nullopt},
        {"not JSON", QStringLiteral("<html>Not found</html>"), std::nullopt},
        {"empty", QString(), std::nullopt},
        {"a note that is not a text",
         document(QStringLiteral("{\"build\": 50, \"version\": \"1.2\", \"note\": [\"a\"]}")),
         release(50, QStringLiteral("1.2"))},
        {"a note with runs of white space",
         document(QStringLiteral("{\"build\": 50, \"version\": \"1.2\", \"note\": \"%1\"}")
                      .arg(QString(messy)
                               .replace(QLatin1Char('\t'), QLatin1String("\\t"))
                               .replace(QLatin1Char('\n'), QLatin1String("\\n")))),
         release(50, QStringLiteral("1.2"), QStringLiteral("Faster sync, calmer sounds."))},
        {"a note of 200 characters",
         document(QStringLiteral("{\"build\": 50, \"version\": \"1.2\", \"note\": \"%1\"}").arg(long200)),
         release(50, QStringLiteral("1.2"), cut)},
        {"a note of exactly 160 characters",
         document(QStringLiteral("{\"build\": 50, \"version\": \"1.2\", \"note\": \"%1\"}").arg(exactly160)),
         release(50, QStringLiteral("1.2"), exactly160)},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ComputerRelease> read = ComputerRelease::read(c.text);
        // Has to end the test on a mismatch: the comparisons below read through both optionals.
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (!read)
            continue;
        EXPECT_EQ(read->build, c.expected->build);
        EXPECT_EQ(read->version, c.expected->version);
        EXPECT_EQ(read->note, c.expected->note);
        EXPECT_LE(read->note.size(), ComputerRelease::noteMax);
    }
    // Guards the samples themselves: with other lengths the two rows on long notes would no longer
    // test the limit.
    EXPECT_EQ(long200.size(), 200);
    EXPECT_EQ(exactly160.size(), 160);
}

TEST(ComputerReleaseTest, TheBuildsPlatformIsThisComputersByDefault)
{
    EXPECT_EQ(ComputerRelease::platformKey(), QStringLiteral("linux"));
    // The same text gives nothing under the default key and a release under the key passed in, so
    // only the key decides.
    const QString windowsOnly = QStringLiteral("{\"windows\": {\"build\": 50, \"version\": \"1.2\"}}");
    EXPECT_FALSE(ComputerRelease::read(windowsOnly).has_value());
    EXPECT_TRUE(ComputerRelease::read(windowsOnly, QStringLiteral("windows")).has_value());
}

TEST(ComputerReleaseTest, ACutNeverSplitsACharacterOfTwoHalves)
{
    // 158 letters, then a character outside the basic plane across the cut.
    const QString note = QString(158, QLatin1Char('a')) + QString::fromUcs4(U"\U0001F600") + QStringLiteral("bbb");
    // The letters fill places 0 to 157 and the character's two UTF-16 halves 158 and 159. Keeping
    // 159 units would leave the first half alone before the ellipsis, so the whole character goes
    // and 158 letters remain.
    const QString tidy = ComputerRelease::tidyNote(note);
    EXPECT_EQ(tidy, QString(158, QLatin1Char('a')) + QChar(0x2026));
}

} // namespace zelmo
