/*
 * Turns a list of journal entries into the rows of a page list and paints the entry cards.
 * setEntries() rebuilds m_rows, which refer to m_entries by index, so both are replaced together.
 * The list then asks for a row's id, kind and item; item() carries the entry itself in its data,
 * so painting needs no row number. kindOf() picks one of four card shapes, prepare() gives a shape
 * its fixed height, and paintCard() has to lay out the same parts for the same bits. Pictures come
 * through the shared JournalThumbs, which decodes a file at its first painting.
 */
#include "journal/journal_timeline.h"

#include "core/date_text.h"
#include "data/journal_store.h"
#include "journal/journal_home_texts.h"
#include "widgets/icons.h"
#include "widgets/look.h"
#include "widgets/page_list.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace zelmo {

namespace {

constexpr int baseHeight = 80;
// 56 + 8 = 64: the tile and the space below it.
constexpr int thumbsHeight = JournalThumbs::size + 8;
constexpr int metaHeight = 24;
constexpr int dateColumn = 46;

bool isVisual(const JournalMedia &media)
{
    return media.kind == QStringLiteral("photo") || media.kind == QStringLiteral("drawing") ||
           media.kind == QStringLiteral("video");
}

// Counts months from year 0 with January as 0, so December 2025 is 24311 and January 2026 is
// 24312. The same month of two years therefore gets two different numbers.
int monthOf(const JournalEntry &entry)
{
    const QDate day = entry.date.date();
    return day.year() * 12 + day.month() - 1;
}

} // namespace

QPixmap JournalThumbs::of(const JournalMedia &media)
{
    // Looks for the key rather than for a usable pixmap: a video or an unreadable picture is
    // stored as a null pixmap, and finding it here saves another attempt at each repaint.
    const auto found = m_pixmaps.constFind(media.fileId);
    if (found != m_pixmaps.constEnd())
        return *found;
    QImage picture;
    if (media.kind != QStringLiteral("video")) {
        QImageReader reader(m_journal.fileOf(media));
        // Turns the picture as its orientation tag asks. The scaled size below is set for the
        // unturned picture, but as both its sides are at least 56, a quarter turn still leaves
        // enough to fill the tile.
        reader.setAutoTransform(true);
        const QSize full = reader.size();
        // Scaling while decoding keeps a large photo from being unpacked in full. The shorter side
        // becomes 56: 4000 x 3000 is read at 74 x 56.
        if (full.isValid())
            reader.setScaledSize(full.scaled(size, size, Qt::KeepAspectRatioByExpanding));
        picture = reader.read();
    }
    QPixmap pixmap;
    if (!picture.isNull()) {
        // Cuts the square from the middle; at 74 x 56 it starts at x = 9, y = 0.
        const QRect crop((picture.width() - size) / 2, (picture.height() - size) / 2, size, size);
        pixmap = QPixmap::fromImage(picture.copy(crop));
    }
    m_pixmaps.insert(media.fileId, pixmap);
    return pixmap;
}

bool JournalTimeline::setEntries(QList<JournalEntryPtr> entries)
{
    m_entries = std::move(entries);
    std::vector<int> months;
    m_rows.clear();
    // The 24 is room for headings; more of them just make the vector grow.
    m_rows.reserve(m_entries.size() + 24);
    // No dated entry yields -1, so the first one gets its heading.
    int last = -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        const int month = monthOf(*m_entries[i]);
        // Compares with the previous heading alone, so entries of one month must come next to each
        // other. Two entries of March followed by one of February give heading, entry, entry,
        // heading, entry.
        if (m_headings && month != last) {
            m_rows.push_back({i, month, headerKind});
            months.push_back(month);
            last = month;
        }
        m_rows.push_back({i, -1, kindOf(*m_entries[i])});
    }
    // Must be compared before the move below overwrites the old months. Entries that change within
    // the same months return false.
    const bool headingsChanged = months != m_months;
    m_months = std::move(months);
    return headingsChanged;
}

void JournalTimeline::prepare(PageList &list)
{
    for (int bits = 0; bits < 4; ++bits) {
        const int height = baseHeight + ((bits & thumbsBit) ? thumbsHeight : 0) + ((bits & metaBit) ? metaHeight : 0);
        list.setPainter(cardKind + bits, height,
                        [this](QPainter &painter, const QRect &content, const PageListItem &item, const Look &look) {
                            paintCard(painter, content, item, look);
                        });
    }
}

JournalEntryPtr JournalTimeline::entryAt(int row) const
{
    // Headings have a month of 0 or more and give null, as does a row out of range; callers can
    // pass a row without checking it first. The id(), kind() and item() methods make no such
    // check.
    if (row < 0 || row >= count() || m_rows[row].month >= 0)
        return nullptr;
    return m_entries[m_rows[row].entry];
}

QString JournalTimeline::id(int row) const
{
    // The id comes from the content, not from the row number, so a heading or entry keeps it when
    // rows are added above. January 2026 is "month:24312".
    const Row &r = m_rows[row];
    return r.month >= 0 ? QStringLiteral("month:") + QString::number(r.month) : m_entries[r.entry]->id;
}

int JournalTimeline::kind(int row) const
{
    return m_rows[row].kind;
}

PageListItem JournalTimeline::item(int row) const
{
    const Row &r = m_rows[row];
    // A heading also holds an entry index, that of the first entry below it, whose date supplies
    // the month's name.
    const JournalEntryPtr &entry = m_entries[r.entry];
    PageListItem item;
    if (r.month >= 0) {
        item.title = DateText::format(entry->date.date(), QStringLiteral("MMMM y")).toUpper();
        return item;
    }
    item.title = firstLine(*entry);
    // Without a title the body has already become the first line, so it is left out here rather
    // than shown twice.
    item.subtitle = entry->title.isEmpty() ? QString() : JournalHomeTexts::plain(entry->body);
    // The date is painted beside the title and is not part of it, so it is added for screen
    // readers.
    item.accessibleName = item.title + QStringLiteral(", ") +
                          DateText::format(entry->date.date(), QStringLiteral("EEE, d MMM y"));
    item.data = QVariant::fromValue(entry);
    return item;
}

// Decides the card's height, so whatever paintCard() draws below the title must be counted here. A
// photo and a tag give cardKind + 3; a recording alone gives cardKind + 2, as it has no tile but
// an icon in the meta line.
int JournalTimeline::kindOf(const JournalEntry &entry)
{
    int bits = 0;
    bool audio = false;
    for (const JournalMedia &media : entry.media) {
        if (isVisual(media))
            bits |= thumbsBit;
        else if (media.kind == QLatin1String("audio"))
            audio = true;
    }
    if (audio || !entry.place.isEmpty() || entry.lat || !entry.tags.isEmpty())
        bits |= metaBit;
    return cardKind + bits;
}

QList<JournalMedia> JournalTimeline::visualMedia(const JournalEntry &entry)
{
    QList<JournalMedia> media;
    for (const JournalMedia &m : entry.media) {
        // Three tiles at most: 3 x 56 + 2 x 6 = 180 pixels in one row. Further pictures are left
        // out of the card.
        if (isVisual(m) && media.size() < 3)
            media.append(m);
    }
    return media;
}

QString JournalTimeline::firstLine(const JournalEntry &entry)
{
    if (!entry.title.isEmpty())
        return entry.title;
    const QString preview = JournalHomeTexts::plain(entry.body);
    return preview.isEmpty() ? QStringLiteral("Untitled") : preview;
}

QStringList JournalTimeline::metaWords(const JournalEntry &entry)
{
    // The place or "Location" comes first when there is one; paintMeta() relies on that order to
    // tell it from the tags.
    QStringList words;
    if (!entry.place.isEmpty())
        words.append(entry.place);
    else if (entry.lat)
        words.append(QStringLiteral("Location"));
    for (int i = 0; i < std::min<qsizetype>(3, entry.tags.size()); ++i)
        words.append(QStringLiteral("#") + entry.tags[i]);
    return words;
}

void JournalTimeline::paintCard(QPainter &painter, const QRect &content, const PageListItem &item, const Look &look)
{
    const auto entry = item.data.value<JournalEntryPtr>();
    if (!entry)
        return;
    paintDate(painter, content, *entry, look);
    const QRect text = content.adjusted(dateColumn + 10, 10, -4, 0);
    paintTitle(painter, text, item, *entry, look);
    // The parts are stacked from 74 pixels below the top. With pictures the meta line starts at 74
    // + 64 = 138 and ends at 162, inside the card's 168.
    int y = content.top() + baseHeight - 6;
    const QList<JournalMedia> visual = visualMedia(*entry);
    if (!visual.isEmpty()) {
        int left = text.left();
        for (const JournalMedia &media : visual) {
            paintThumb(painter, QRect(left, y, JournalThumbs::size, JournalThumbs::size), media, look);
            left += JournalThumbs::size + JournalThumbs::gap;
        }
        y += thumbsHeight;
    }
    // Reads the bit straight from the whole kind, which needs cardKind to have its two lowest bits
    // clear.
    if (kindOf(*entry) & metaBit)
        paintMeta(painter, QRect(text.left(), y, text.width(), metaHeight), *entry, look);
}

void JournalTimeline::paintDate(QPainter &painter, const QRect &content, const JournalEntry &entry, const Look &look)
{
    const QRect column(content.left(), content.top() + 10, dateColumn, 44);
    QFont dayFont = look.font(TextRole::TitleLarge);
    dayFont.setBold(true);
    painter.setFont(dayFont);
    painter.setPen(look.accent());
    painter.drawText(column, Qt::AlignHCenter | Qt::AlignTop, QString::number(entry.date.date().day()));
    painter.setFont(look.font(TextRole::LabelSmall));
    painter.setPen(look.ink(Ink::SecondaryLabel));
    painter.drawText(column, Qt::AlignHCenter | Qt::AlignBottom,
                     DateText::format(entry.date.date(), QStringLiteral("EEE")).toUpper());
}

void JournalTimeline::paintTitle(QPainter &painter, const QRect &text, const PageListItem &item,
                                 const JournalEntry &entry, const Look &look)
{
    const QString face = JournalHomeTexts::moodFace(entry.mood);
    const QFont titleFont = look.font(TextRole::TitleMedium);
    const QFontMetrics metrics(titleFont);
    // The face and the flag follow the end of the title, so their widths are taken off before the
    // title is cut; a long title gives way to them.
    const int faceWidth = face.isEmpty() ? 0 : metrics.horizontalAdvance(face) + 6;
    const int markWidth = entry.bookmarked ? 20 : 0;
    painter.setFont(titleFont);
    painter.setPen(look.ink(Ink::OnSurface));
    const QString title = metrics.elidedText(item.title, Qt::ElideRight, text.width() - faceWidth - markWidth);
    // Drawing at a point sets the baseline there, so the ascent is added to bring the top of the
    // text to the top of the rectangle.
    painter.drawText(text.topLeft() + QPoint(0, metrics.ascent()), title);
    int x = text.left() + metrics.horizontalAdvance(title) + 6;
    if (!face.isEmpty()) {
        painter.drawText(QPoint(x, text.top() + metrics.ascent()), face);
        x += faceWidth;
    }
    if (entry.bookmarked)
        Icons::paint(painter, QStringLiteral("flag.fill"), QRectF(x, text.top() + 2, 16, 16), look.accent());
    if (item.subtitle.isEmpty())
        return;
    const QFont body = look.font(TextRole::BodyMedium);
    const QFontMetrics bodyMetrics(body);
    painter.setFont(body);
    painter.setPen(look.ink(Ink::SecondaryLabel));
    const QRect lines(text.left(), text.top() + metrics.height() + 2, text.width(), bodyMetrics.lineSpacing() * 2);
    // Two lines at most: what would run on is cut with an ellipsis.
    const QString shown = bodyMetrics.elidedText(item.subtitle, Qt::ElideRight, text.width() * 2 - 24);
    painter.drawText(lines, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, shown);
}

void JournalTimeline::paintThumb(QPainter &painter, const QRect &tile, const JournalMedia &media, const Look &look)
{
    const QPixmap pixmap = m_thumbs.of(media);
    QPainterPath clip;
    clip.addRoundedRect(tile, 8, 8);
    // The rounded clip must not reach what is painted after this tile, hence the save and restore
    // around it.
    painter.save();
    painter.setClipPath(clip);
    // Lies under the symbol and shows through the transparent parts of a picture.
    painter.fillRect(tile, look.ios().fill);
    if (!pixmap.isNull())
        painter.drawPixmap(tile, pixmap);
    else
        Icons::paint(painter, media.kind == QStringLiteral("video") ? QStringLiteral("film") : QStringLiteral("photo"),
                     QRectF(tile).adjusted(16, 16, -16, -16), look.ink(Ink::SecondaryLabel));
    painter.restore();
}

void JournalTimeline::paintMeta(QPainter &painter, const QRect &line, const JournalEntry &entry, const Look &look)
{
    painter.setFont(look.font(TextRole::LabelMedium));
    const QFontMetrics metrics(painter.font());
    const QColor quiet = look.ink(Ink::SecondaryLabel);
    const int baseline = line.top() + 2 + metrics.ascent();
    // The shared pen position: both lambdas draw at it and move it on, so the order of the calls
    // is the order on the line.
    int left = line.left();
    auto icon = [&](const char *name) {
        Icons::paint(painter, QString::fromLatin1(name), QRectF(left, line.top() + 3, 14, 14), quiet);
        left += 18;
    };
    auto word = [&](const QString &text, const QColor &colour) {
        // Once the line is full, left can lie beyond its right edge; the 0 keeps the width from
        // going negative.
        const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(0, line.right() - left));
        painter.setPen(colour);
        painter.drawText(QPoint(left, baseline), shown);
        left += metrics.horizontalAdvance(shown) + 10;
    };
    QStringList words = metaWords(entry);
    // Has to be the same condition under which metaWords() puts a place first. Otherwise
    // takeFirst() would take a tag, or fail on an empty list.
    if (!entry.place.isEmpty() || entry.lat) {
        icon("pin.fill");
        word(words.takeFirst(), quiet);
    }
    if (entry.has(QStringLiteral("audio")))
        icon("music.note");
    for (const QString &tag : words)
        word(tag, look.accent());
}

} // namespace zelmo
