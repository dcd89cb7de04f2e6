#pragma once

#include "data/journal_entry.h"
#include "widgets/page_list_item.h"
#include "widgets/page_list_source.h"

#include <QHash>
#include <QPixmap>

#include <vector>

class QPainter;

namespace zelmo {

class JournalStore;
class Look;
class PageList;

// Thumbnails of an entry's pictures at one size, read from the vault once
// and kept while the home is shown. A video or a file that is not here
// gets a tile with its symbol.
class JournalThumbs {
public:
    static constexpr int size = 56;
    static constexpr int gap = 6;

    explicit JournalThumbs(JournalStore &journal) : m_journal(journal) {}
    QPixmap of(const JournalMedia &media);

private:
    JournalStore &m_journal;
    QHash<QString, QPixmap> m_pixmaps;
};

// The timeline's rows: a month heading before each new month, then the
// entries of the search in the store's order. Its cards are drawn by
// paint(), one kind per shape of card so that each kind keeps one height.
class JournalTimeline : public PageListSource {
public:
    static constexpr int headerKind = PageListItem::Header;
    // Cards with pictures add thumbsBit, with a place, recording or tags
    // metaBit.
    static constexpr int cardKind = PageListItem::FirstCustom;
    static constexpr int thumbsBit = 1;
    static constexpr int metaBit = 2;

    explicit JournalTimeline(JournalThumbs &thumbs) : m_thumbs(thumbs) {}
    // Off: no month headings (the entries of one day).
    void setHeadings(bool on) { m_headings = on; }

    // Takes the entries to show; true when the month headings changed.
    bool setEntries(QList<JournalEntryPtr> entries);
    // Gives the list its painters.
    void prepare(PageList &list);
    JournalEntryPtr entryAt(int row) const;
    int entryCount() const { return int(m_entries.size()); }

    int count() const override { return int(m_rows.size()); }
    QString id(int row) const override;
    int kind(int row) const override;
    PageListItem item(int row) const override;

    static int kindOf(const JournalEntry &entry);
    static QList<JournalMedia> visualMedia(const JournalEntry &entry);
    // The card's first line: title, else the preview, else "Untitled".
    static QString firstLine(const JournalEntry &entry);
    // The place, "Location" for coordinates alone, the first three tags.
    static QStringList metaWords(const JournalEntry &entry);

private:
    struct Row {
        int entry;
        // Year * 12 + month for a heading; -1 for an entry.
        int month;
        int kind;
    };

    void paintCard(QPainter &painter, const QRect &content, const PageListItem &item, const Look &look);
    static void paintDate(QPainter &painter, const QRect &content, const JournalEntry &entry, const Look &look);
    static void paintTitle(QPainter &painter, const QRect &text, const PageListItem &item, const JournalEntry &entry,
                           const Look &look);
    void paintThumb(QPainter &painter, const QRect &tile, const JournalMedia &media, const Look &look);
    static void paintMeta(QPainter &painter, const QRect &line, const JournalEntry &entry, const Look &look);

    JournalThumbs &m_thumbs;
    QList<JournalEntryPtr> m_entries;
    std::vector<Row> m_rows;
    std::vector<int> m_months;
    bool m_headings = true;
};

} // namespace zelmo
