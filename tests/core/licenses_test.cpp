/*
 * Tests how licence texts get from files to the list of entries. Licenses::sourceOf() turns pairs
 * of package name and path into a source, and LicenseRegistry keeps sources under a name and runs
 * them when entries() or read() is called. Files are therefore opened at reading time, and one
 * that cannot be read leaves a "handled" line in the diagnostic log and no entry. The fixture
 * supplies that log and a folder for made-up licence files.
 */
#include "core/licenses.h"
#include "support/diag_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// GoogleTest builds a new fixture for each test, so log lines and files do not carry over from one
// test to the next.
struct LicensesTest : testing::Test {
    DiagFile log;
    QTemporaryDir dir;

    // Creates a file in the test's folder and returns its path. The QFile closes as it goes out of
    // scope, so the text is on disk before the caller uses the path. EXPECT is used since ASSERT
    // needs a function that returns void.
    QString write(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    // The log lines that tell of a licence file that could not be read; empty means that no
    // problem was recorded.
    QStringList handled() const { return log.linesStartingWith(QStringLiteral("handled core/licenses:")); }
};

QStringList packagesOf(const QList<LicenseEntry> &entries)
{
    QStringList out;
    for (const LicenseEntry &entry : entries)
        out << entry.package;
    return out;
}

} // namespace

TEST_F(LicensesTest, ThePackagedTableInItsOrder)
{
    const QList<Licenses::Asset> rows = Licenses::packaged();
    // Stops here on a wrong count, as the lines below index into the list.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].package, QStringLiteral("Inter (the font used all over the app)"));
    EXPECT_EQ(rows[1].package, QStringLiteral("Poppins (the font used when printing the journal as a PDF)"));
    EXPECT_EQ(rows[2].package, QStringLiteral("Sounds and reminder tones (made for Zelmo)"));
}

TEST_F(LicensesTest, EveryPackagedTextIsListedAndNothingIsLogged)
{
    LicenseRegistry registry;
    registerFontLicenses(registry);
    const QList<LicenseEntry> entries = registry.entries();
    ASSERT_EQ(packagesOf(entries),
              (QStringList{QStringLiteral("Inter (the font used all over the app)"),
                           QStringLiteral("Poppins (the font used when printing the journal as a PDF)"),
                           QStringLiteral("Sounds and reminder tones (made for Zelmo)")}));
    EXPECT_TRUE(entries[0].text.contains(QLatin1String("SIL Open Font License, Version 1.1")));
    EXPECT_TRUE(entries[1].text.startsWith(
        QLatin1String("Poppins\nCopyright 2020 The Poppins Project Authors (https://github.com/itfoundry/Poppins)\n")));
    // The same licence as Inter's, word for word, under its own notice.
    const auto body = [](const QString &text) { return text.mid(text.indexOf(QLatin1String("This Font Software"))); };
    EXPECT_EQ(body(entries[1].text), body(entries[0].text));
    EXPECT_TRUE(entries[2].text.contains(QLatin1String("tools/make_sounds.py")));
    EXPECT_TRUE(handled().isEmpty()) << qPrintable(handled().join(QLatin1Char('\n')));
}

TEST_F(LicensesTest, AMissingAssetDropsOnlyItsOwnEntry)
{
    const QString first = write(QStringLiteral("a.txt"), "Licence A\n\nSecond paragraph\nsame paragraph\n");
    const QString last = write(QStringLiteral("c.txt"), "Licence C");
    LicenseRegistry registry;
    registry.addSource(QStringLiteral("test"),
                       Licenses::sourceOf({{QStringLiteral("A"), first},
                                           {QStringLiteral("B"), dir.filePath(QStringLiteral("missing.txt"))},
                                           {QStringLiteral("C"), last}}));
    const QList<LicenseEntry> entries = registry.entries();
    ASSERT_EQ(packagesOf(entries), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(entries[0].text, QStringLiteral("Licence A\n\nSecond paragraph\nsame paragraph\n")) << "breaks kept";
    EXPECT_EQ(entries[1].text, QStringLiteral("Licence C"));
    // One line for B alone; A and C were read without trouble.
    EXPECT_EQ(handled().size(), 1);
}

TEST_F(LicensesTest, TextsAreReadOnlyWhenAskedFor)
{
    // Only the path is made here; the file does not exist yet when the source is added.
    const QString path = dir.filePath(QStringLiteral("late.txt"));
    LicenseRegistry registry;
    registry.addSource(QStringLiteral("test"),
                       Licenses::sourceOf({{QStringLiteral("Late"), path},
                                           {QStringLiteral("Gone"), dir.filePath(QStringLiteral("gone.txt"))}}));
    // The file appears after the registration and is read all the same.
    write(QStringLiteral("late.txt"), "Late licence");
    int seen = 0;
    // Returning false ends the reading, so the second asset, which has no file, is never opened
    // and logs nothing.
    registry.read([&seen](const LicenseEntry &entry) {
        ++seen;
        EXPECT_EQ(entry.text, QStringLiteral("Late licence"));
        return false;
    });
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(handled().isEmpty()) << "the reader stopped before the missing asset";
}

TEST_F(LicensesTest, RegisteringAgainKeepsOneSourceAndSourcesKeepTheirOrder)
{
    const QString path = write(QStringLiteral("x.txt"), "X");
    LicenseRegistry registry;
    registry.addSource(QStringLiteral("first"), Licenses::sourceOf({{QStringLiteral("X"), path}}));
    registerFontLicenses(registry);
    registerFontLicenses(registry);
    // Two sources from three registrations: the second call of registerFontLicenses() does not add
    // its source again. The entries below follow the order in which the sources were first added.
    EXPECT_EQ(registry.sourceCount(), 2);
    EXPECT_EQ(packagesOf(registry.entries()),
              (QStringList{QStringLiteral("X"), QStringLiteral("Inter (the font used all over the app)"),
                           QStringLiteral("Poppins (the font used when printing the journal as a PDF)"),
                           QStringLiteral("Sounds and reminder tones (made for Zelmo)")}));
}

} // namespace zelmo
