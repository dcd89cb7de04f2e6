#pragma once

#include <QString>

#include <optional>

namespace zelmo {

// A newer release of the computer edition, as the maker's version document
// describes it.
struct ComputerRelease {
    // A longer note is cut to this many characters, the last an ellipsis.
    static constexpr int noteMax = 160;

    qint64 build = 0;
    QString version;
    QString note;

    // The document's member that describes this edition's installer: a value
    // of the build, the platform this program is built for ("linux" unless
    // the build says otherwise), so no other platform's installer is offered.
    static QString platformKey();

    // The release the document's text describes under the platform's member,
    // or none when the text is not JSON or not of the document's shape.
    static std::optional<ComputerRelease> read(const QString &text, const QString &platform = platformKey());

    // The note as the card shows it: white space runs made one blank, the
    // ends trimmed, at most noteMax characters.
    static QString tidyNote(const QString &note);
};

} // namespace zelmo
