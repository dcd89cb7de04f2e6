#pragma once

#include "data/journal_entry.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

namespace zelmo {

class JournalStore;
class SettingsService;

// The whole journal as one PDF document: A4, a cover, then every entry
// oldest first with its meta line, title, body, pictures, the other
// attachments as lines of text and its tags; page numbers in the footer.
// Pages are painted one after the other straight into the file, pictures
// decoded one at a time at the size they print at, so a journal of
// thousands of photos is never held in memory.
class JournalPdf {
public:
    // What the document is made of, read on the UI thread; afterwards it
    // may be written on any thread.
    struct Entry {
        JournalEntryPtr entry;
        // Per attachment, its file on this computer, or empty.
        QStringList files;
    };
    struct Input {
        QList<Entry> entries; // oldest first
        QString author;
        QDateTime madeAt;
    };
    // Shared with the thread that writes: how far it has got, and a request
    // to stop.
    struct Progress {
        std::atomic<int> entries{0};
        std::atomic<int> written{0};
        std::atomic<bool> cancelled{false};
    };

    static constexpr double pageWidth = 595.2756;
    static constexpr double pageHeight = 841.8898;
    static constexpr double margin = 40;
    // Pictures are decoded at this many pixels per inch of the page.
    static constexpr double pictureDpi = 150;
    static constexpr double pictureMaxHeight = 210;

    // The journal's entries sorted by date, oldest first, with their files.
    static Input inputOf(const JournalStore &journal, const SettingsService &settings, const QDateTime &madeAt);

    // Writes the document to the path, whole or not at all (a file beside it
    // that replaces the path once complete). False when the progress was
    // cancelled: nothing is written then. Throws for a font that cannot be
    // loaded or a file that cannot be written.
    static bool write(const QString &path, const Input &input, Progress *progress = nullptr);

    // The range line of the cover: "1 Mar 2026 – 4 Apr 2026  ·  12 entries".
    static QString rangeLine(const Input &input);
    // The meta line of an entry: its date, mood, place and bookmark.
    static QString metaLine(const JournalEntry &entry);
    // The attachment's line of text, or empty for a picture printed whole.
    static QString noteLine(const JournalMedia &media, bool fileHere);
    // The XMP metadata: the title, the author and the time it was made.
    static QByteArray xmp(const QString &author, const QDateTime &madeAt);
};

} // namespace zelmo
