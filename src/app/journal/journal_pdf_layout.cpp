/*
 * Turns the journal into pages by moving a vertical position, m_y, down the content area and
 * starting a new page when the next piece does not fit. Text becomes a PdfParagraph and is placed
 * line by line, while pictures are sized from their headers and set in rows. The same code runs
 * with and without a painter, and the page count printed in the footers is right only if both runs
 * break pages alike. Whatever moves m_y must therefore not depend on painting().
 */
#include "journal/journal_pdf_layout.h"

#include "core/app_error.h"
#include "core/diag.h"
#include "journal/journal_pdf_fonts.h"

#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace zelmo {

namespace {

// Positions are measured from the corner inside the margins, so the area is 595.2756 - 80 =
// 515.2756 points wide and 761.8898 high.
constexpr double contentWidth = JournalPdf::pageWidth - 2 * JournalPdf::margin;
constexpr double contentHeight = JournalPdf::pageHeight - 2 * JournalPdf::margin;
constexpr double footerGap = 8;
constexpr double pictureGap = 8;
constexpr double listIndent = 12;
constexpr double quoteBar = 2;
constexpr double quoteInset = 8;

const QColor ink(0, 0, 0);
const QColor grey(97, 97, 97);

// Text from outside (bodies, names, places) carries no control characters
// into a line of the document.
QString printable(QString text)
{
    // Each character is replaced by exactly one space, never removed, because the bold ranges of a
    // paragraph are counted on the text before this step.
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return text;
}

} // namespace

// Asks JournalPdfFonts for the family each time, so it throws when the packaged fonts cannot be
// loaded.
QFont PdfRole::font() const
{
    QFont font;
    // Text outside the packaged font's glyphs falls back to system fonts
    // (other scripts, then emoji as outlines), which the writer embeds too.
    font.setFamilies({JournalPdfFonts::family(), QStringLiteral("DejaVu Sans"), QStringLiteral("Symbola")});
    font.setPointSizeF(size);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    // Unhinted advances: the layout is the same at any resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

PdfParagraph::PdfParagraph(const QString &text, const PdfRole &role, double width, QPaintDevice *device,
                           Qt::Alignment alignment)
    : m_role(role), m_layout(std::make_unique<QTextLayout>(printable(text), role.font(), device))
{
    layOut(width, alignment);
}

PdfParagraph::PdfParagraph(const QString &marker, const QList<MarkdownRun> &runs, const PdfRole &role, double width,
                           QPaintDevice *device)
    : m_role(role)
{
    QString text = marker;
    QList<QTextLayout::FormatRange> formats;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (const MarkdownRun &run : runs) {
        // The range starts at the length of the text so far, so it must be added before the run's
        // own text. With the marker "1. " and a plain run "a ", a bold run "b" gets start 5 and
        // length 1.
        if (run.bold)
            formats.append({int(text.size()), int(run.text.size()), bold});
        text += run.text;
    }
    m_layout = std::make_unique<QTextLayout>(printable(text), role.font(), device);
    m_layout->setFormats(formats);
    layOut(width, Qt::AlignLeft);
}

// Breaks the text into lines stacked without extra spacing; the role's spacing is added when they
// are placed on a page. A word wider than the line is broken inside, so long links stay within the
// width.
void PdfParagraph::layOut(double width, Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);
    m_layout->beginLayout();
    double y = 0;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    m_layout->endLayout();
}

int PdfParagraph::lineCount() const
{
    return m_layout->lineCount();
}

double PdfParagraph::lineHeight(int line) const
{
    return m_layout->lineAt(line).height();
}

// Spacing counts only between lines: three lines of 16 points with a spacing of 3 make 54.
double PdfParagraph::height() const
{
    double total = 0;
    for (int i = 0; i < lineCount(); ++i)
        total += lineHeight(i) + (i > 0 ? m_role.lineSpacing : 0);
    return total;
}

double PdfParagraph::naturalWidth() const
{
    double widest = 0;
    for (int i = 0; i < lineCount(); ++i)
        widest = std::max(widest, m_layout->lineAt(i).naturalTextWidth());
    return widest;
}

void PdfParagraph::drawLine(QPainter &painter, int line, const QPointF &topLeft) const
{
    const QTextLine text = m_layout->lineAt(line);
    painter.setPen(m_role.colour);
    // Qt adds the line's own offset in the layout when it draws. Taking that offset away puts the
    // line's top at the given point, wherever the page breaks fell before it.
    text.draw(&painter, topLeft - QPointF(0, text.y()));
}

// A stored 4000 by 3000 photo in the full column is limited by its height: the scale is 210 / 3000
// = 0.07, so it prints at 280 by 210 points and is decoded at 584 by 438 pixels. A small picture
// is enlarged on the page but keeps its stored pixels. If the header gives no usable size, the
// result stays marked unreadable.
PdfPicture PdfPicture::of(const QString &path, const QString &name, double columnWidth)
{
    PdfPicture out;
    out.path = path;
    out.name = name;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return out;
    // The reader reports the size as stored, before the rotation is applied. For a quarter turn
    // either way, width and height are swapped to get the printed shape.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSizeF shown = turned ? QSizeF(stored.height(), stored.width()) : QSizeF(stored);
    // As large as the column and the picture height allow, keeping its
    // proportions.
    const double scale = std::min(columnWidth / shown.width(), JournalPdf::pictureMaxHeight / shown.height());
    out.size = shown * scale;
    // Decoded at the printed size, never above the file's own.
    const double perPoint = JournalPdf::pictureDpi / 72.0;
    const QSize wanted(std::max(1, int(std::ceil(out.size.width() * perPoint))),
                       std::max(1, int(std::ceil(out.size.height() * perPoint))));
    // Scaling happens before the rotation, so the wanted size is turned back to the stored
    // orientation. Comparing widths is enough, as both sizes have the same proportions.
    const QSize decoded = turned ? wanted.transposed() : wanted;
    out.pixels = decoded.width() < stored.width() ? decoded : stored;
    out.readable = true;
    return out;
}

// Lays out a sample footer to learn its height. m_bottom is the lowest point content may reach, 8
// points above the footer line.
PdfLayout::PdfLayout(QPdfWriter &writer, QPainter *painter, int pageCount)
    : m_writer(writer), m_painter(painter), m_pageCount(pageCount)
{
    const PdfParagraph probe(QStringLiteral("0"), footer(), contentWidth, &m_writer);
    m_bottom = contentHeight - probe.height() - footerGap;
}

PdfRole PdfLayout::coverTitle()
{
    return {34, true, ink};
}
PdfRole PdfLayout::coverName()
{
    return {16, false, ink};
}
PdfRole PdfLayout::coverRange()
{
    return {11, false, grey};
}
PdfRole PdfLayout::meta()
{
    return {12, true, QColor(55, 71, 79)};
}
PdfRole PdfLayout::title()
{
    return {17, true, ink};
}
// Body and quote are the two roles with extra space between lines; the others leave it at zero.
PdfRole PdfLayout::body()
{
    return {11.5, false, ink, 3};
}
PdfRole PdfLayout::heading()
{
    return {14, true, ink};
}
PdfRole PdfLayout::quote()
{
    return {11.5, false, grey, 3};
}
PdfRole PdfLayout::note()
{
    return {10, false, grey};
}
PdfRole PdfLayout::tags()
{
    return {10, false, QColor(25, 118, 210)};
}
PdfRole PdfLayout::footer()
{
    return {9, false, QColor(117, 117, 117)};
}

double PdfLayout::width() const
{
    return contentWidth;
}

// Cancelling is noticed between entries, so the one under way is finished first. The counter
// raised tells the two passes apart: entries while counting, written while painting. The last
// page's footer is drawn here because newPage() draws only that of the page it leaves.
bool PdfLayout::run(const JournalPdf::Input &input, JournalPdf::Progress *progress)
{
    cover(input);
    for (const JournalPdf::Entry &item : input.entries) {
        if (progress && progress->cancelled.load())
            return false;
        entry(item);
        if (progress)
            (painting() ? progress->written : progress->entries).fetch_add(1);
    }
    drawFooter();
    return true;
}

// Stops at m_bottom and never starts a page itself. The next room() does that, and the space left
// over does not carry to the new page.
void PdfLayout::gap(double height)
{
    if (m_y > 0)
        m_y = std::min(m_y + height, m_bottom);
}

// At the top of a page everything is accepted, even a block taller than the page, since a new page
// would give it no more room.
void PdfLayout::room(double height)
{
    if (m_y > 0 && m_y + height > m_bottom)
        newPage();
}

void PdfLayout::newPage()
{
    // Must come before the writer moves on and m_page is raised, as the footer belongs to the page
    // being left.
    drawFooter();
    if (painting() && !m_writer.newPage())
        throw AppError(QStringLiteral("The PDF writer could not start page %1").arg(m_page + 1));
    ++m_page;
    m_y = 0;
}

void PdfLayout::drawFooter()
{
    if (!painting())
        return;
    const PdfParagraph text(QStringLiteral("%1 / %2").arg(m_page).arg(m_pageCount), footer(), width(), &m_writer,
                            Qt::AlignRight);
    text.drawLine(*m_painter, 0, QPointF(0, contentHeight - text.height()));
}

// A negative spacing stands for the role's own. The gap comes before the room check, so a line
// that moves to the next page starts at its very top.
void PdfLayout::lines(const PdfParagraph &paragraph, double indent, double spacing)
{
    const double between = spacing < 0 ? paragraph.role().lineSpacing : spacing;
    for (int i = 0; i < paragraph.lineCount(); ++i) {
        if (i > 0)
            gap(between);
        const double height = paragraph.lineHeight(i);
        room(height);
        if (painting())
            paragraph.drawLine(*m_painter, i, QPointF(indent, m_y));
        m_y += height;
    }
}

// Adds to m_y directly because gap() would drop space at the top of a page. No page break follows,
// so the first entry starts below the cover text if it fits.
void PdfLayout::cover(const JournalPdf::Input &input)
{
    // The cover lies at the top of the first page, its gaps kept there.
    m_y = 60;
    lines(PdfParagraph(QStringLiteral("My Journal"), coverTitle(), width(), &m_writer, Qt::AlignHCenter));
    m_y += 8;
    if (!input.author.isEmpty())
        lines(PdfParagraph(input.author, coverName(), width(), &m_writer, Qt::AlignHCenter));
    m_y += 6;
    lines(PdfParagraph(JournalPdf::rangeLine(input), coverRange(), width(), &m_writer, Qt::AlignHCenter));
    m_y += 40;
}

void PdfLayout::entry(const JournalPdf::Entry &item)
{
    const JournalEntry &entry = *item.entry;
    header(entry);
    gap(6);
    body(entry.body);
    QList<PdfPicture> shown;
    QStringList texts;
    for (qsizetype i = 0; i < entry.media.size(); ++i) {
        const JournalMedia &media = entry.media[i];
        // Gives an empty string when the list of files is shorter than the media, which is treated
        // as no file here.
        const QString file = item.files.value(i);
        const bool picture = media.kind == QLatin1String("photo") || media.kind == QLatin1String("drawing");
        if (picture && !file.isEmpty()) {
            PdfPicture read = PdfPicture::of(file, media.name, width());
            if (read.readable) {
                shown.append(read);
                continue;
            }
            // The layout passes here in both runs; logging only while painting reports the picture
            // once.
            if (painting())
                Diag::quiet(AppError(QStringLiteral("Cannot read the picture %1").arg(file)));
            texts.append(QStringLiteral("Picture: ") + media.name + QStringLiteral(" (could not be included)"));
            continue;
        }
        texts.append(JournalPdf::noteLine(media, !file.isEmpty()));
    }
    pictures(shown);
    notes(texts);
    tagLine(entry.tags);
}

// Both texts are laid out before anything is placed, since their full heights decide whether the
// block moves to the next page. The sum given to room() must match what is then added to m_y:
// rule, 10 points, meta line, and 4 points more with the title if there is one.
void PdfLayout::header(const JournalEntry &entry)
{
    const PdfParagraph metaText(JournalPdf::metaLine(entry), meta(), width(), &m_writer);
    std::optional<PdfParagraph> titleText;
    if (!entry.title.trimmed().isEmpty())
        titleText.emplace(entry.title, title(), width(), &m_writer);
    gap(18);
    // The rule, the meta line and the title stay together.
    const double rule = 0.6;
    room(rule + 10 + metaText.height() + (titleText ? 4 + titleText->height() : 0));
    if (painting()) {
        m_painter->setPen(Qt::NoPen);
        m_painter->setBrush(QColor(189, 189, 189));
        m_painter->drawRect(QRectF(0, m_y, width(), rule));
    }
    m_y += rule + 10;
    lines(metaText);
    if (titleText) {
        m_y += 4;
        lines(*titleText);
    }
}

void PdfLayout::body(const QString &text)
{
    for (const MarkdownBlock &block : JournalMarkdown::blocks(text)) {
        switch (block.kind) {
        case MarkdownBlock::Kind::gap:
            gap(6);
            break;
        case MarkdownBlock::Kind::heading:
            gap(6);
            // Uses just the first run's text, or an empty one if there are no runs; the role is
            // bold already.
            lines(PdfParagraph(block.runs.value(0).text, heading(), width(), &m_writer));
            gap(2);
            break;
        case MarkdownBlock::Kind::bullet:
        case MarkdownBlock::Kind::numbered:
            // The marker is part of the text, so wrapped lines start below the marker. The width
            // shrinks by the indent to keep the right edge in place.
            lines(PdfParagraph(block.marker, block.runs, body(), width() - listIndent, &m_writer), listIndent);
            gap(body().lineSpacing);
            break;
        case MarkdownBlock::Kind::quote:
            quoteBlock(PdfParagraph({}, block.runs, quote(), width() - quoteBar - quoteInset, &m_writer));
            break;
        case MarkdownBlock::Kind::paragraph:
            lines(PdfParagraph({}, block.runs, body(), width(), &m_writer));
            gap(body().lineSpacing);
            break;
        }
    }
}

// Places its lines itself, because the bar has to be drawn piece by piece along with them on each
// page.
void PdfLayout::quoteBlock(const PdfParagraph &paragraph)
{
    gap(3);
    const double spacing = paragraph.role().lineSpacing;
    for (int i = 0; i < paragraph.lineCount(); ++i) {
        const double height = paragraph.lineHeight(i);
        // The bar runs on through the space between the lines.
        const double reach = height + (i + 1 < paragraph.lineCount() ? spacing : 0);
        room(height);
        if (painting()) {
            m_painter->setPen(Qt::NoPen);
            m_painter->setBrush(QColor(158, 158, 158));
            // For a 16-point line with a spacing of 3 the bar is 19 points long, and 16 for the
            // last line. It is cut at m_bottom when the spacing would reach past the content area.
            m_painter->drawRect(QRectF(0, m_y, quoteBar, std::min(reach, m_bottom - m_y)));
            paragraph.drawLine(*m_painter, i, QPointF(quoteBar + quoteInset, m_y));
        }
        m_y += height;
        if (i + 1 < paragraph.lineCount())
            gap(spacing);
    }
    gap(3);
}

void PdfLayout::pictures(const QList<PdfPicture> &pictures)
{
    qsizetype next = 0;
    while (next < pictures.size()) {
        // One row: as many as fit side by side, 8 points apart.
        qsizetype end = next;
        double x = 0;
        double rowHeight = 0;
        // The first picture is taken without a check, so each row holds at least one and the loop
        // moves on. Pictures 165 points wide go three to a row: the third ends at 511 of 515.2756,
        // and a fourth would start at 519.
        while (end < pictures.size() && (end == next || x + pictures[end].size.width() <= width())) {
            x += pictures[end].size.width() + pictureGap;
            rowHeight = std::max(rowHeight, pictures[end].size.height());
            ++end;
        }
        // A row moves to the next page as a whole. The 8 points above it are kept even at the top
        // of a page and so are counted in the room asked for.
        room(pictureGap + rowHeight);
        m_y += pictureGap;
        x = 0;
        for (qsizetype i = next; i < end; ++i) {
            if (painting())
                picture(pictures[i], QRectF(QPointF(x, m_y), pictures[i].size));
            x += pictures[i].size.width() + pictureGap;
        }
        m_y += rowHeight;
        next = end;
    }
}

// Runs only while painting and holds one decoded image, released on return. The scaled size is in
// the stored orientation, as PdfPicture::of() worked it out.
void PdfLayout::picture(const PdfPicture &picture, const QRectF &place)
{
    QImageReader reader(picture.path);
    reader.setAutoTransform(true);
    reader.setScaledSize(picture.pixels);
    const QImage image = reader.read();
    if (!image.isNull()) {
        m_painter->drawImage(place, image);
        return;
    }
    // The header read but the pixels did not: the place stays, so the pages
    // counted still hold, with the note in it.
    Diag::quiet(AppError(QStringLiteral("Cannot decode the picture %1: %2").arg(picture.path, reader.errorString())));
    m_painter->setPen(QColor(189, 189, 189));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(place);
    const PdfParagraph text(QStringLiteral("Picture: ") + picture.name + QStringLiteral(" (could not be included)"),
                            note(), place.width() - 8, &m_writer);
    // The note keeps 4 points from the frame on each side; in a place too low for it, the frame is
    // left empty.
    if (text.height() <= place.height() - 8)
        for (int i = 0; i < text.lineCount(); ++i)
            text.drawLine(*m_painter, i, place.topLeft() + QPointF(4, 4 + i * text.lineHeight(0)));
}

void PdfLayout::notes(const QStringList &notes)
{
    for (const QString &text : notes) {
        gap(4);
        lines(PdfParagraph(text, note(), width(), &m_writer));
    }
}

// Blank tags are skipped, and if none remain no gap is added either. The tags "a", "" and "b" give
// "#a  #b".
void PdfLayout::tagLine(const QStringList &tags)
{
    QStringList marked;
    for (const QString &tag : tags)
        if (!tag.trimmed().isEmpty())
            marked.append(QLatin1Char('#') + tag);
    if (marked.isEmpty())
        return;
    gap(6);
    lines(PdfParagraph(marked.join(QStringLiteral("  ")), this->tags(), width(), &m_writer));
}

} // namespace zelmo
