/*
 * Exports the journal as a PDF, from gathering the entries to committing the finished file.
 * inputOf() takes what the export needs from the store and settings and sorts it oldest first;
 * write() then lays it out twice, once to count pages and once to paint them. The text helpers
 * produce the date range, the details of an entry, the notes for media and the document's
 * metadata. rangeLine() relies on the order that inputOf() sets up.
 */
#include "journal/journal_pdf.h"

#include "core/app_error.h"
#include "core/date_text.h"
#include "core/platform_error.h"
#include "data/journal_store.h"
#include "journal/journal_moods.h"
#include "journal/journal_pdf_fonts.h"
#include "journal/journal_pdf_layout.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace zelmo {

namespace {

// XML 1.0 has no place for most control characters, even escaped.
QString xmlText(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if (c >= u' ' || c == u'\t' || c == u'\n')
            kept += c;
    // Escaping comes after the filter so that "<" or "&" in a name can't break the XML around it.
    return kept.toHtmlEscaped();
}

void setUp(QPdfWriter &writer, const JournalPdf::Input &input)
{
    // One unit of the painter is one point.
    writer.setResolution(72);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                    QMarginsF(JournalPdf::margin, JournalPdf::margin, JournalPdf::margin, JournalPdf::margin),
                    QPageLayout::Point));
    writer.setTitle(QStringLiteral("My Journal"));
    writer.setCreator(QStringLiteral("Zelmo"));
    // The writer has no author field of its own.
    writer.setDocumentXmpMetadata(JournalPdf::xmp(input.author, input.madeAt));
}

} // namespace

JournalPdf::Input JournalPdf::inputOf(const JournalStore &journal, const SettingsService &settings,
                                      const QDateTime &madeAt)
{
    Input input;
    input.author = settings.get(SettingKeys::name);
    input.madeAt = madeAt;
    for (const JournalEntryPtr &entry : journal.entries()) {
        Entry item{entry, {}};
        // Files are added in the order of the entry's media, so the same index refers to the same
        // attachment in both lists.
        for (const JournalMedia &media : entry->media)
            item.files.append(journal.fileOf(media));
        input.entries.append(std::move(item));
    }
    // The list is newest first; entries of one moment keep their order.
    std::reverse(input.entries.begin(), input.entries.end());
    // Entries with equal dates keep the order the reversal gave them: C, B, A in the store's list
    // print as A, B, C. An unstable sort could shuffle them.
    std::stable_sort(input.entries.begin(), input.entries.end(),
                     [](const Entry &a, const Entry &b) { return a.entry->date < b.entry->date; });
    return input;
}

// Returns true once the file is in place and false when a layout run stopped early; failures to
// open, paint or save throw.
bool JournalPdf::write(const QString &path, const Input &input, Progress *progress)
{
    JournalPdfFonts::family();
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a stopped
    // or failed export leaves an earlier file at this path as it was. It is declared before the
    // writer and painter because they write into it and must be destroyed first.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PlatformError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()), QStringLiteral("open"),
                            file.errorString());
    // A journal is private: only its owner reads the copy.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QPdfWriter writer(&file);
    setUp(writer, input);
    // The first run has no painter and serves to learn the page total, which the painting run
    // needs from its first page on. Both runs must get the same input and writer settings, or the
    // total won't fit the pages.
    PdfLayout count(writer, nullptr, 0);
    if (!count.run(input, progress)) {
        file.cancelWriting();
        return false;
    }
    QPainter painter;
    if (!painter.begin(&writer))
        throw AppError(QStringLiteral("The PDF writer could not start"));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    PdfLayout pages(writer, &painter, count.pages());
    const bool done = pages.run(input, progress);
    // The painter ends even after a stopped run, because ending it completes the PDF and releases
    // the writer. The stop is tested before the result of end(), so stopping returns false instead
    // of throwing.
    const bool ended = painter.end();
    if (!done) {
        file.cancelWriting();
        return false;
    }
    if (!ended)
        throw AppError(QStringLiteral("The PDF writer could not finish the document"));
    // Write errors along the way may surface only here, so the export has not succeeded until
    // commit() returns true.
    if (!file.commit())
        throw PlatformError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()),
                            QStringLiteral("write"), file.errorString());
    return true;
}

QString JournalPdf::rangeLine(const Input &input)
{
    // first() and last() need at least one entry; without entries the line is empty.
    if (input.entries.isEmpty())
        return {};
    const QString pattern = QStringLiteral("d MMM y");
    // The word stays "entries" for one entry too.
    return DateText::format(input.entries.first().entry->date, pattern) + QStringLiteral(" – ") +
           DateText::format(input.entries.last().entry->date, pattern) + QStringLiteral("  ·  ") +
           QString::number(input.entries.size()) + QStringLiteral(" entries");
}

QString JournalPdf::metaLine(const JournalEntry &entry)
{
    QStringList parts{DateText::format(entry.date, QStringLiteral("EEEE, d MMMM y · h:mm a"))};
    // Mood 0 is left out altogether; otherwise the label would print as "Not set".
    if (entry.mood >= 1)
        parts.append(QStringLiteral("Mood: ") + JournalMoods::label(entry.mood));
    if (!entry.place.isEmpty())
        parts.append(QStringLiteral("Place: ") + entry.place);
    if (entry.bookmarked)
        parts.append(QStringLiteral("Bookmarked"));
    return parts.join(QStringLiteral("   |   "));
}

QString JournalPdf::noteLine(const JournalMedia &media, bool fileHere)
{
    // Videos and voice notes get a line whether or not their file is here, since a page can't play
    // them. Any other kind counts as a picture and gets a line only when its file is missing; an
    // empty result means there is nothing to note.
    if (media.kind == QLatin1String("video"))
        return QStringLiteral("Video: ") + media.name;
    if (media.kind == QLatin1String("audio"))
        return QStringLiteral("Voice note: ") + media.name;
    if (!fileHere)
        return QStringLiteral("Picture not on this device: ") + media.name;
    return {};
}

QByteArray JournalPdf::xmp(const QString &author, const QDateTime &madeAt)
{
    // A local time in ISO format carries no offset. Converting it to a fixed offset first adds
    // one, such as "+02:00", so the moment stays clear in other time zones.
    const QString made = madeAt.toOffsetFromUtc(madeAt.offsetFromUtc()).toString(Qt::ISODate);
    // Both values go in through a single arg() call, so a "%2" typed in the author's name stays
    // text and isn't replaced by the time.
    const QString text =
        QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                       " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                       "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
                       " xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
                       "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">My Journal</rdf:li></rdf:Alt></dc:title>\n"
                       "   <dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n"
                       "   <xmp:CreateDate>%2</xmp:CreateDate>\n"
                       "   <xmp:CreatorTool>Zelmo</xmp:CreatorTool>\n"
                       "   <pdf:Producer>Qt " QT_VERSION_STR "</pdf:Producer>\n"
                       "  </rdf:Description>\n"
                       " </rdf:RDF>\n"
                       "</x:xmpmeta>\n"
                       "<?xpacket end=\"w\"?>")
            .arg(xmlText(author), made);
    return text.toUtf8();
}

} // namespace zelmo
