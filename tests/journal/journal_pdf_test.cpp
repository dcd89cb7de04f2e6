/*
 * Checks the journal's way into a PDF in three layers. First come the pure parts: markdown split
 * into blocks, the printed lines, the metadata and the fonts. Then whole documents are written
 * from a real store and read back with poppler's tools, or the test is skipped where these are not
 * installed. Last comes the export flow, with a fixed file choice, a manual clock and a captured
 * opener in place of the desktop; its outcome is read from the file on disk and from the message
 * bar.
 */
#include "core/manual_clock.h"
#include "data/journal_store.h"
#include "journal/journal_markdown.h"
#include "journal/journal_pdf.h"
#include "journal/journal_pdf_export.h"
#include "journal/journal_pdf_fonts.h"
#include "screens/home/shell_rig.h"
#include "screens/settings/settings_file_chooser.h"
#include "services/setting_keys.h"
#include "support/capturing_url_opener.h"
#include "support/run_task.h"
#include "widgets/dialog_overlay.h"
#include "widgets/links_out.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelmo {

// Lets a failed comparison print runs readably, with bold ones between stars. It stands outside
// the unnamed namespace because the test library finds it through the namespace of MarkdownRun.
inline void PrintTo(const MarkdownRun &run, std::ostream *os)
{
    *os << (run.bold ? "**" : "") << run.text.toStdString() << (run.bold ? "**" : "");
}

namespace {

using Kind = MarkdownBlock::Kind;

MarkdownRun plain(const char *text)
{
    return {QString::fromUtf8(text), false};
}

MarkdownRun bold(const char *text)
{
    return {QString::fromUtf8(text), true};
}

// One of poppler's tools over a file: its standard output, or empty with a
// skip when the tool is missing.
QString tool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that does not start, one that runs past a minute and one that ends with an error
    // all give an empty text. The skip itself is left to the tests, which ask havePoppler first.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// All three tools are asked for at once, so a document test runs either with every check or not at
// all.
bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty();
}

// pdftotext gives a run of blanks as one: the texts are compared so.
QString oneBlank(QString text)
{
    // Only blanks and tabs are joined. Line breaks stay, so an expected line cannot match across
    // two printed ones.
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    return text.replace(blanks, QStringLiteral(" "));
}

QString pdfText(const QString &path)
{
    // The layout option keeps words that share a printed line together, and the final dash sends
    // the text to standard output, where tool reads it.
    return oneBlank(tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
}

// Stands in for the file dialog: it answers with a path fixed beforehand and notes the name the
// export suggested.
class FixedChooser : public SettingsFileChooser {
public:
    explicit FixedChooser(QString path) : m_path(std::move(path)) {}
    QCoro::Task<QString> saveFile(QWidget *, QString, QString suggestedName, QString) override
    {
        suggested = suggestedName;
        const QString path = m_path;
        co_return path;
    }
    QCoro::Task<QString> openFile(QWidget *, QString, QString) override { co_return QString(); }

    // Stays empty as long as no save dialog was asked for, which the empty journal test relies on.
    QString suggested;

private:
    QString m_path;
};

// A journal on a real store and real settings, with pictures written as
// files and added to the vault as the editor adds them.
struct JournalRig {
    // Animation time is 0 here, as in the other rigs that need no movement.
    ShellRig rig{QSize(800, 600), 0};
    // Holds the source files and the written PDFs, and is removed with the rig.
    QTemporaryDir out;

    JournalStore &journal() { return *rig.services.journal; }
    SettingsService &settings() { return *rig.services.settings; }

    // Makes a plain picture of the given size and returns the record the store gave it. For
    // beach.png the source file becomes src-beach.png.png; the prefix keeps sources apart from the
    // PDFs in the same folder, and the entry still shows the name as passed in.
    JournalMedia picture(const QString &name, QSize size, const QString &kind = QStringLiteral("photo"))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        const QString path = out.filePath(QStringLiteral("src-") + name + QStringLiteral(".png"));
        image.save(path, "PNG");
        return runTask(journal().addMedia(path, kind, name));
    }

    // Takes raw bytes, so a test can add a file whose content does not fit its kind, such as a
    // photo that is no picture. The file is closed before it is added, so that all bytes are on
    // disk by then.
    JournalMedia file(const QString &name, const QByteArray &bytes, const QString &kind)
    {
        const QString path = out.filePath(QStringLiteral("src-") + name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        return runTask(journal().addMedia(path, kind, name));
    }

    // Covers the fields most documents need. Place and mood are set by saving a changed copy of
    // the entry afterwards.
    void add(const QString &id, const QDateTime &date, const QString &title, const QString &body,
             QList<JournalMedia> media = {}, QStringList tags = {})
    {
        JournalEntry entry(id);
        entry.date = date;
        entry.title = title;
        entry.body = body;
        entry.media = std::move(media);
        entry.tags = std::move(tags);
        runTask(journal().save(entry));
    }
};

} // namespace

TEST(JournalMarkdown, LinesBecomeTheBlocksTheyAreTypedAs)
{
    struct Case {
        const char *line;
        Kind kind;
        const char *marker;
        QList<MarkdownRun> runs;
    };
    // A marker counts only at the very start of a line and with a blank after it: "  # " and " > "
    // stay paragraphs with their text untouched, and "*not a bullet*" is read as emphasis. A
    // heading becomes one bold run that keeps its inner stars, while in other lines ** switches
    // bold and the marks for italic and struck text simply vanish, even the underscore inside a
    // word.
    const QList<Case> cases = {
        {"", Kind::gap, "", {}},
        {"   ", Kind::gap, "", {}},
        {"## Morning **walk**", Kind::heading, "", {bold("Morning **walk**")}},
        {"  # not a heading", Kind::paragraph, "", {plain("  # not a heading")}},
        {"- milk", Kind::bullet, "•  ", {plain("milk")}},
        {"* eggs and **bread**", Kind::bullet, "•  ", {plain("eggs and "), bold("bread")}},
        {"*not a bullet*", Kind::paragraph, "", {plain("not a bullet")}},
        {"12. twelfth", Kind::numbered, "12.  ", {plain("twelfth")}},
        {"> a **quiet** day", Kind::quote, "", {plain("a "), bold("quiet"), plain(" day")}},
        {" > not a quote", Kind::paragraph, "", {plain(" > not a quote")}},
        {"~~struck~~ and _under_score_", Kind::paragraph, "", {plain("struck and underscore")}},
        {"**all bold**", Kind::paragraph, "", {bold("all bold")}},
    };
    // Every case is a single line and must give exactly one block. In the last check below, \r\n
    // counts as one break, and the empty text after the final \n is a block too: a, b, c and a gap
    // make 4.
    for (const Case &c : cases) {
        const QList<MarkdownBlock> blocks = JournalMarkdown::blocks(QString::fromUtf8(c.line));
        ASSERT_EQ(blocks.size(), 1) << c.line;
        EXPECT_EQ(blocks[0].kind, c.kind) << c.line;
        EXPECT_EQ(blocks[0].marker, QString::fromUtf8(c.marker)) << c.line;
        EXPECT_EQ(blocks[0].runs, c.runs) << c.line;
    }
    // Trailing blanks go; every kind of line break splits.
    EXPECT_EQ(JournalMarkdown::blocks(QStringLiteral("a  \r\nb\rc\n")).size(), 4);
}

TEST(JournalPdfLines, MetaRangeAndNoteLinesReadAsTheDocumentPrintsThem)
{
    auto entry = std::make_shared<JournalEntry>(QStringLiteral("a"));
    entry->date = QDateTime(QDate(2026, 3, 9), QTime(18, 5));
    EXPECT_EQ(JournalPdf::metaLine(*entry), QStringLiteral("Monday, 9 March 2026 · 6:05 PM"));
    // Mood, place and bookmark each add a part only when they are set; the first check, before
    // this point, shows the date and time alone.
    entry->mood = 4;
    entry->place = QStringLiteral("Pune");
    entry->bookmarked = true;
    EXPECT_EQ(JournalPdf::metaLine(*entry),
              QStringLiteral("Monday, 9 March 2026 · 6:05 PM   |   Mood: Pleasant   |   Place: Pune   |   Bookmarked"));

    // A single entry still prints both ends of the range, with the same date twice, and the word
    // after the count is "entries" for 1 as well.
    JournalPdf::Input one;
    one.entries.append({entry, {}});
    EXPECT_EQ(JournalPdf::rangeLine(one), QStringLiteral("9 Mar 2026 – 9 Mar 2026  ·  1 entries"));

    struct Case {
        const char *kind;
        bool here;
        const char *line;
    };
    // A photo that is here has an empty line, because the picture itself is printed. Video and
    // audio can only be named, and a picture without its file, drawn or taken, is named as
    // missing.
    const QList<Case> cases = {
        {"video", true, "Video: clip.mp4"},
        {"audio", true, "Voice note: clip.mp4"},
        {"photo", false, "Picture not on this device: clip.mp4"},
        {"drawing", false, "Picture not on this device: clip.mp4"},
        {"photo", true, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JournalPdf::noteLine(JournalMedia(QStringLiteral("f"), QString::fromLatin1(c.kind),
                                                    QStringLiteral("clip.mp4")),
                                       c.here),
                  QString::fromUtf8(c.line))
            << c.kind;
}

TEST(JournalPdfLines, TheAuthorIsEscapedIntoTheMetadata)
{
    // The name holds every character that XML needs escaped in text or quotes here, and a control
    // character at its end. XML 1.0 does not allow \x01 at all, so it is dropped and not escaped.
    const QByteArray xmp = JournalPdf::xmp(QStringLiteral("Asha <& \"Rao\">\x01"), QDateTime::currentDateTime());
    EXPECT_TRUE(xmp.contains("<rdf:li>Asha &lt;&amp; &quot;Rao&quot;&gt;</rdf:li>")) << xmp.constData();
}

TEST(JournalPdfFonts, BothCutsLoadAsOneFamily)
{
    // Regular and bold have to register under one family name, so that asking for bold finds the
    // real cut; the document test looks for both cuts in the file.
    EXPECT_EQ(JournalPdfFonts::family(), QStringLiteral("Poppins"));
}

TEST(JournalPdfDocument, TheWholeJournalPrintsOldestFirstWithItsParts)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed (scripts/install-deps)";
    JournalRig j;
    runTask(j.settings().saveProfile(QStringLiteral("Asha Rao"), QStringLiteral("Asha")));
    // One wide and one tall picture, so that both shapes go through the page layout.
    const JournalMedia photo = j.picture(QStringLiteral("beach.png"), QSize(1600, 1200));
    const JournalMedia drawing = j.picture(QStringLiteral("sketch.png"), QSize(300, 900), QStringLiteral("drawing"));
    const JournalMedia voice = j.file(QStringLiteral("voice.m4a"), "not really audio", QStringLiteral("audio"));
    // The vault has this file but it cannot be decoded, which must give a line of text and not
    // stop the document.
    const JournalMedia broken = j.file(QStringLiteral("torn.jpg"), "not a picture", QStringLiteral("photo"));
    // Built by hand and never added to the vault, so its file is not on this device.
    const JournalMedia away(QStringLiteral("on-the-phone"), QStringLiteral("photo"), QStringLiteral("phone.jpg"));
    // Saved newest first: the document still starts with the oldest.
    j.add(QStringLiteral("late"), QDateTime(QDate(2026, 4, 2), QTime(21, 0)), QStringLiteral("Second day"),
          QStringLiteral("Rain all day."));
    j.add(QStringLiteral("early"), QDateTime(QDate(2026, 3, 1), QTime(8, 15)), QStringLiteral("First day"),
          QStringLiteral("## Plans\nA **bold** start and ~~struck~~ words\n- one thing\n> quoted"),
          {photo, drawing, voice, broken, away}, {QStringLiteral("holiday"), QStringLiteral("sea")});
    // The store lists newest first, so its last entry is the one from 1 March. A copy is changed
    // and saved under the same id, which replaces the entry: the document still counts 2.
    JournalEntry placed = *j.journal().entries().constLast();
    placed.place = QStringLiteral("Goa");
    placed.mood = 5;
    runTask(j.journal().save(placed));

    const QString path = j.out.filePath(QStringLiteral("journal.pdf"));
    const QDateTime madeAt(QDate(2026, 4, 3), QTime(10, 0));
    ASSERT_TRUE(JournalPdf::write(path, JournalPdf::inputOf(j.journal(), j.settings(), madeAt)));
    // A journal is private, so neither the group nor others may read the file.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    const QString info = tool(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+My Journal\\n")))) << qPrintable(info);
    // A4 is about 595.28 x 841.89 points; the pattern leaves room for rounding to 841 or 842.
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Page size:\\s+595(\\.[0-9]+)? x 84[12](\\.[0-9]+)? pts \\(A4\\)"))))
        << qPrintable(info);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+[1-9]")))) << qPrintable(info);
    const QString meta = tool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), path});
    EXPECT_TRUE(meta.contains(QStringLiteral("<rdf:li>Asha Rao</rdf:li>"))) << qPrintable(meta);
    const QString fonts = tool(QStringLiteral("pdffonts"), {path});
    EXPECT_TRUE(fonts.contains(QStringLiteral("Poppins-Regular"))) << qPrintable(fonts);
    EXPECT_TRUE(fonts.contains(QStringLiteral("Poppins-Bold"))) << qPrintable(fonts);
    // The tool prints the columns embedded, subset and unicode, then two numbers for the object. A
    // "no" followed by two such words and two numbers is therefore a font that is not embedded.
    EXPECT_FALSE(fonts.contains(QRegularExpression(QStringLiteral(" no\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\n"))))
        << "every font is embedded:\n"
        << qPrintable(fonts);

    const QString text = pdfText(path);
    // The order of the printed parts, oldest entry first: date line, title, body, then the lines
    // for media, then tags. The entry without mood and place prints its date line alone.
    const QStringList inOrder = {
        QStringLiteral("My Journal"),
        QStringLiteral("Asha Rao"),
        QStringLiteral("1 Mar 2026 – 2 Apr 2026  ·  2 entries"),
        QStringLiteral("Sunday, 1 March 2026 · 8:15 AM   |   Mood: Very pleasant   |   Place: Goa"),
        QStringLiteral("First day"),
        QStringLiteral("Plans"),
        QStringLiteral("A bold start and struck words"),
        QStringLiteral("•  one thing"),
        QStringLiteral("quoted"),
        QStringLiteral("Voice note: voice.m4a"),
        QStringLiteral("Picture: torn.jpg (could not be included)"),
        QStringLiteral("Picture not on this device: phone.jpg"),
        QStringLiteral("#holiday  #sea"),
        QStringLiteral("Thursday, 2 April 2026 · 9:00 PM"),
        QStringLiteral("Second day"),
        QStringLiteral("Rain all day."),
    };
    // Each search starts behind the piece found before, so the order is checked along with the
    // text. A missing piece leaves the offset where it was, so one failure does not drag the
    // following ones along.
    qsizetype at = 0;
    for (const QString &piece : inOrder) {
        const QString wanted = oneBlank(piece);
        const qsizetype found = text.indexOf(wanted, at);
        EXPECT_GE(found, 0) << "after offset " << at << ": " << qPrintable(piece) << "\n" << qPrintable(text);
        if (found >= 0)
            at = found + wanted.size();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("**"))) << qPrintable(text);
    const QRegularExpression footer(QStringLiteral("(\\d+) ?/ ?(\\d+)"));
    // Takes the last pair of numbers in the text, which is the footer of the last page. There the
    // page number must equal the total, as in "3 / 3".
    const QRegularExpressionMatch last = [&] {
        QRegularExpressionMatch found;
        for (auto it = footer.globalMatch(text); it.hasNext();)
            found = it.next();
        return found;
    }();
    ASSERT_TRUE(last.hasMatch()) << qPrintable(text);
    EXPECT_EQ(last.captured(1), last.captured(2));
}

TEST(JournalPdfDocument, AOneEntryJournalSaysOneEntriesAndALongBodyFlowsOnToMorePages)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed (scripts/install-deps)";
    JournalRig j;
    // Four hundred lines cannot fit on one page, and the number in each shows whether the end of
    // the body was reached: 399 is the last.
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral("Line %1 of a long day, written with many words to fill the column.").arg(i);
    j.add(QStringLiteral("only"), QDateTime(QDate(2026, 5, 5), QTime(7, 0)), QString(), lines.join(u'\n'));
    const QString path = j.out.filePath(QStringLiteral("long.pdf"));
    ASSERT_TRUE(JournalPdf::write(path, JournalPdf::inputOf(j.journal(), j.settings(), QDateTime::currentDateTime())));
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("5 May 2026 – 5 May 2026 · 1 entries"))) << qPrintable(text.left(400));
    EXPECT_TRUE(text.contains(QStringLiteral("Line 399 of a long day")));
    const QString info = tool(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(pages.hasMatch());
    // The footers are compared with the count that pdfinfo reports and not with a fixed number,
    // since that depends on the layout.
    const int count = pages.captured(1).toInt();
    EXPECT_GT(count, 5);
    // The word boundaries matter for the first page: with 12 pages, "1 / 12" must not be found
    // inside "11 / 12".
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b%1 ?/ ?%1\\b").arg(count))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b1 ?/ ?%1\\b").arg(count))));
}

TEST(JournalPdfDocument, ACancelledWriteLeavesNoFile)
{
    JournalRig j;
    j.add(QStringLiteral("a"), QDateTime(QDate(2026, 5, 5), QTime(7, 0)), QStringLiteral("A"), QStringLiteral("b"));
    const QString path = j.out.filePath(QStringLiteral("stopped.pdf"));
    JournalPdf::Progress progress;
    // Set before the writing starts, so the very first look at the flag has to end it.
    progress.cancelled = true;
    EXPECT_FALSE(JournalPdf::write(path, JournalPdf::inputOf(j.journal(), j.settings(), QDateTime()), &progress));
    EXPECT_FALSE(QFileInfo::exists(path));
    // The target's absence alone would not show a partial file left beside it, so anything that
    // starts with the same stem is looked for, hidden files included.
    EXPECT_TRUE(QDir(j.out.path()).entryList({QStringLiteral("stopped*")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(JournalPdfExport, AWriteThatFailsSaysSoAndLeavesNoFile)
{
    JournalRig j;
    j.add(QStringLiteral("a"), QDateTime(QDate(2026, 5, 5), QTime(7, 0)), QStringLiteral("A"), QStringLiteral("b"));
    // The folder cannot be made, for root too: a file stands in its way.
    QFile blocker(j.out.filePath(QStringLiteral("taken")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through the plain file made above, so no folder can exist there for any user.
    const QString path = j.out.filePath(QStringLiteral("taken/Zelmo-Journal.pdf"));
    auto chooser = std::make_shared<FixedChooser>(path);
    ManualClock clock(QDateTime(QDate(2026, 5, 6), QTime(9, 0)));
    runTask(exportJournalPdf(j.rig.shell, j.journal(), j.settings(), clock, chooser));
    j.rig.settle();
    // The suggested name carries the clock's date, 6 May 2026 as 20260506, while the file goes
    // where the chooser says.
    EXPECT_EQ(chooser->suggested, QStringLiteral("Zelmo-Journal-20260506.pdf"));
    EXPECT_FALSE(QFileInfo::exists(path));
    MessageBar *bar = j.rig.navigator->messages()->current();
    ASSERT_NE(bar, nullptr);
    // Only the start is compared, because the reason after the colon comes from the failure
    // itself.
    EXPECT_TRUE(bar->textView()->text().startsWith(QStringLiteral("Could not make the PDF: ")))
        << qPrintable(bar->textView()->text());
}

TEST(JournalPdfExport, TheChosenFileIsWrittenWholeAndOpenedInTheViewer)
{
    JournalRig j;
    CapturingUrlOpener opener;
    // The opener is declared after the rig and so is destroyed before the window. It is taken off
    // again at the end, so that the window does not keep a pointer to it.
    LinksOut::setOpener(j.rig.window.get(), &opener);
    j.add(QStringLiteral("a"), QDateTime(QDate(2026, 5, 5), QTime(7, 0)), QStringLiteral("A"), QStringLiteral("b"));
    const QString path = j.out.filePath(QStringLiteral("mine.pdf"));
    auto chooser = std::make_shared<FixedChooser>(path);
    ManualClock clock(QDateTime(QDate(2026, 5, 6), QTime(9, 0)));
    runTask(exportJournalPdf(j.rig.shell, j.journal(), j.settings(), clock, chooser));
    j.rig.settle();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A PDF starts with %PDF- and ends with %%EOF, so finding both shows that the file was written
    // to its end.
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    // The whole list is compared: the file is opened exactly once and nothing else is.
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    MessageBar *bar = j.rig.navigator->messages()->current();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->textView()->text(), QStringLiteral("Journal saved as PDF"));
    EXPECT_EQ(j.rig.navigator->messages()->queued(), 0);

    // A viewer that refuses: the file stays, and the bar says why nothing
    // opened.
    opener.answer = CapturingUrlOpener::Answer::Refuses;
    // The first message is cleared, so that the bars and the queue below belong to the second
    // export alone. That export writes to the same path again.
    j.rig.navigator->messages()->removeCurrent();
    j.rig.settle();
    runTask(exportJournalPdf(j.rig.shell, j.journal(), j.settings(), clock, chooser));
    j.rig.settle();
    EXPECT_TRUE(QFileInfo::exists(path));
    // The export shows its success first, and the refusal waits behind it in the queue. Closing
    // the current bar brings it up.
    EXPECT_EQ(j.rig.navigator->messages()->queued(), 1);
    j.rig.navigator->messages()->close(MessageCloseReason::Timeout);
    j.rig.settle();
    bar = j.rig.navigator->messages()->current();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->textView()->text(), QStringLiteral("No program on this computer opens mine.pdf"));
    LinksOut::setOpener(j.rig.window.get(), nullptr);
}

TEST(JournalPdfExport, CancelOnTheProgressStopsTheWritingAndLeavesNoFile)
{
    JournalRig j;
    CapturingUrlOpener opener;
    LinksOut::setOpener(j.rig.window.get(), &opener);
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("A long line of a long day, to give the pages something to lay out.");
    // Four hundred entries of 40 lines give the writing enough to do that the progress is still up
    // when the test presses Cancel.
    for (int i = 0; i < 400; ++i)
        j.add(QStringLiteral("e%1").arg(i), QDateTime(QDate(2020, 1, 1), QTime(9, 0)).addDays(i), QString(),
              lines.join(u'\n'));
    const QString path = j.out.filePath(QStringLiteral("stopped.pdf"));
    auto chooser = std::make_shared<FixedChooser>(path);
    ManualClock clock(QDateTime(QDate(2026, 5, 6), QTime(9, 0)));
    bool done = false;
    // Wraps the export so that its end can be seen from outside. The flag is passed as a pointer
    // and not captured, because captures live in the lambda object and not in the coroutine's own
    // frame.
    auto run = [](QCoro::Task<> task, bool *done) -> QCoro::Task<> {
        co_await std::move(task);
        *done = true;
    };
    // Not run through runTask, which would wait for the end: the test has to press Cancel while
    // the export is under way. The task is held in a variable until then.
    QCoro::Task<> flow = run(exportJournalPdf(j.rig.shell, j.journal(), j.settings(), clock, chooser), &done);
    JournalPdfProgress *progress = nullptr;
    // Looks again after each settle until the top overlay holds the progress. The pointer is set
    // anew in every round, so a dialog of another kind does not count.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            j.rig.settle();
            auto *dialog = qobject_cast<DialogOverlay *>(j.rig.navigator->topOverlay());
            progress = dialog ? qobject_cast<JournalPdfProgress *>(dialog->content()) : nullptr;
            return progress != nullptr;
        },
        5000));
    EXPECT_EQ(progress->cancelButton()->text(), QStringLiteral("Cancel"));
    progress->cancelButton()->click();
    // The press only asks the writing to stop. The files are checked after the export has come to
    // its end, which may take far longer than the dialog took to appear.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            j.rig.settle();
            return done;
        },
        60000));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(j.out.path()).entryList({QStringLiteral("stopped*")}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(opener.opened.isEmpty());
    MessageBar *bar = j.rig.navigator->messages()->current();
    // Whether a message is shown after Cancel is left open; it just must not claim that the
    // journal was saved.
    EXPECT_TRUE(!bar || bar->textView()->text() != QStringLiteral("Journal saved as PDF"));
    LinksOut::setOpener(j.rig.window.get(), nullptr);
}

TEST(JournalPdfExport, AnEmptyJournalAsksForAnEntryAndOpensNoDialog)
{
    JournalRig j;
    auto chooser = std::make_shared<FixedChooser>(j.out.filePath(QStringLiteral("x.pdf")));
    ManualClock clock(QDateTime(QDate(2026, 5, 6), QTime(9, 0)));
    runTask(exportJournalPdf(j.rig.shell, j.journal(), j.settings(), clock, chooser));
    j.rig.settle();
    // The name is noted only in saveFile, so an empty one shows that the export stopped before
    // asking for a place.
    EXPECT_TRUE(chooser->suggested.isEmpty());
    MessageBar *bar = j.rig.navigator->messages()->current();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->textView()->text(), QStringLiteral("Your journal is empty. Write an entry first."));
}

} // namespace zelmo
