#pragma once

#include <QLatin1StringView>
#include <QString>

#include <version>
#ifdef __cpp_lib_source_location
#include <source_location>
#endif

namespace zelmo {

#ifdef __cpp_lib_source_location
using SourceLocation = std::source_location;
#else
// clang before 16 offers no std::source_location over libstdc++ (the fuzz
// build); the builtins it rests on do the same.
struct SourceLocation {
    static constexpr SourceLocation current(const char *file = __builtin_FILE(), unsigned line = __builtin_LINE())
    {
        return {file, line};
    }
    constexpr const char *file_name() const { return file; }
    constexpr unsigned line() const { return lineNumber; }

    const char *file;
    unsigned lineNumber;
};
#endif

// What a handled problem is filed under in the diagnostics log:
// "<source path without extension>:<line>", read from the code's own place,
// so a tag follows its code when the code moves. A fixed text stays for the
// few tags that log readers and tests match by name.
class LogTag {
public:
    // The caller's place: a function taking a LogTag with this as its default
    // argument tags its caller's line.
    LogTag(SourceLocation where = SourceLocation::current());
    LogTag(QLatin1StringView fixed) : m_text(fixed) {}
    LogTag(const QString &fixed) : m_text(fixed) {}

    // "<source path without extension>:<word>", for a tag readers match by
    // its word while its path still follows the code.
    static LogTag named(const char *word, SourceLocation where = SourceLocation::current());

    // The source path without extension: relative to the app's sources for
    // the app, to src/ for the program, else its folder and file name.
    static QString placeOf(const char *fileName);

    const QString &text() const { return m_text; }
    operator const QString &() const { return m_text; }

private:
    QString m_text;
};

} // namespace zelmo
