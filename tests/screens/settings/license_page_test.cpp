/*
 * Fills licence registries and checks what the pages make of them: the list of packages, the texts
 * behind a row, and the splitting of a text into lines. Texts are small files in a temporary
 * directory, and a missing one is had by naming a path that is not written. The log shows whether
 * a failure was reported: one line for the missing file, none for the packaged licences.
 */
#include "core/licenses.h"
#include "screens/settings/license_page.h"
#include "screens/settings/license_text_page.h"
#include "support/diag_file.h"
#include "support/look_fixture.h"
#include "widgets/list_row.h"
#include "widgets/navigator.h"
#include "widgets/text_view.h"

#include <QFile>
#include <QTemporaryDir>

namespace zelmo {

class LicensePageTest : public LookFixture {
protected:
    LicensePageTest()
    {
        navigator = new Navigator(window.get());
        window->resize(420, 700);
        navigator->resize(420, 700);
        // A bare root page lies at the bottom, so the licence page arrives through push() and the
        // text page has something to open above.
        navigator->setRootPage(new QWidget);
        show();
    }

    // Gives back the path for the registry. The file is closed when it goes out of scope, so the
    // text is on disk before a page reads it.
    QString write(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // An ASSERT would not compile here, as it returns without a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    DiagFile log;
    QTemporaryDir dir;
    Navigator *navigator;
};

TEST_F(LicensePageTest, APackageWhoseTextIsMissingIsLeftOutAndTheOthersOpenTheirTexts)
{
    LicenseRegistry registry;
    const QString a = write(QStringLiteral("a.txt"), "Font A licence\n\nParagraph two");
    const QString c = write(QStringLiteral("c.txt"), "Sound C licence");
    const QString a2 = write(QStringLiteral("a2.txt"), "Font A, second text");
    // Font A stands twice with other packages between, so entries are merged by name and not only
    // when they are neighbours. Sound B names a file that was not written; it drops out and the
    // entry after it still counts. Four entries thus give two rows.
    registry.addSource(QStringLiteral("test"), Licenses::sourceOf({{QStringLiteral("Font A"), a},
                                                                   {QStringLiteral("Sound B"), dir.filePath("b.txt")},
                                                                   {QStringLiteral("Sound C"), c},
                                                                   {QStringLiteral("Font A"), a2}}));
    // The version may be empty at first; setVersion() below has to reach the label that is already
    // on screen.
    auto *page = new LicensePage(registry, QStringLiteral("Zelmo"), QString());
    navigator->push(page);
    advance(400);
    EXPECT_EQ(page->packages(), (QStringList{QStringLiteral("Font A"), QStringLiteral("Sound C")}));
    EXPECT_EQ(page->row(0)->subtitleView()->text(), QStringLiteral("2 licences"));
    EXPECT_EQ(page->row(1)->subtitleView()->text(), QStringLiteral("1 licence"));
    EXPECT_EQ(page->versionView()->text(), QString()) << "while the version is being read";
    page->setVersion(QStringLiteral("1.9.6 (49)"));
    EXPECT_EQ(page->versionView()->text(), QStringLiteral("1.9.6 (49)"));

    QTest::mouseClick(page->row(0), Qt::LeftButton);
    advance(400);
    // The cast gives null when another kind of page is on top, and the assertion then ends the
    // test before the pointer is used.
    auto *texts = qobject_cast<LicenseTextPage *>(navigator->topPage());
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->texts(),
              (QStringList{QStringLiteral("Font A licence\n\nParagraph two"), QStringLiteral("Font A, second text")}));
    // Its own breaks: one line each, the blank line as space between.
    QStringList shown;
    // The blank line gets no view of its own, so the two texts give three views: two from the
    // first and one from the second.
    for (TextView *line : texts->lineViews())
        shown << line->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Font A licence"), QStringLiteral("Paragraph two"),
                                  QStringLiteral("Font A, second text")}));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("handled core/licenses:")).size(), 1);
}

TEST_F(LicensePageTest, ThePackagedLicencesOfThisBuildShowTheFont)
{
    LicenseRegistry registry;
    registerFontLicenses(registry);
    // This page is neither pushed nor shown, so its packages have to be ready when the constructor
    // returns.
    LicensePage page(registry, QStringLiteral("Zelmo"), QStringLiteral("1.9.6 (49)"));
    EXPECT_EQ(page.packages(),
              (QStringList{QStringLiteral("Inter (the font used all over the app)"),
                           QStringLiteral("Poppins (the font used when printing the journal as a PDF)"),
                           QStringLiteral("Sounds and reminder tones (made for Zelmo)")}));
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("handled core/licenses")).isEmpty()) << log.text().toStdString();
}

TEST(LicenseTextBlocks, HandWrappedLinesFlowAndIntendedBreaksStay)
{
    const QString text = QStringLiteral("Title of the font\n"
                                        "Copyright 2020 The Authors\n"
                                        "\n"
                                        "PREAMBLE\n"
                                        "The goals of this licence are to let fonts be shared freely and to\n"
                                        "let them be improved in partnership with others, which it does.\n"
                                        "\n\n"
                                        "1) A first rule that is long enough to be wrapped at the width of\n"
                                        "the text.\n"
                                        "2) A second rule.\n");
    EXPECT_EQ(LicenseTextPage::blocksOf(text),
              (QStringList{QStringLiteral("Title of the font"), QStringLiteral("Copyright 2020 The Authors"), QString(),
                           QStringLiteral("PREAMBLE"),
                           QStringLiteral("The goals of this licence are to let fonts be shared freely and to let "
                                          "them be improved in partnership with others, which it does."),
                           QString(),
                           QStringLiteral("1) A first rule that is long enough to be wrapped at the width of the "
                                          "text."),
                           QStringLiteral("2) A second rule.")}));
}

} // namespace zelmo
