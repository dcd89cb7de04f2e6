#pragma once

#include "core/log_tag.h"

#include <QString>

#include <exception>

namespace zelmo {

// The diagnostics log: one text file in the data folder that every part of
// the app appends short lines to, so a user can send it when something went
// wrong. Appends are thread-safe and never wait for the disk: a writer thread
// puts each line in the file as soon as it can, while error lines are in the
// file before their call returns. Secrets and e-mail addresses are masked
// before anything reaches the file. Until init() has opened the file, entries
// go nowhere.
class Diag {
public:
    // Opens "<folder>/diagnostics.log" (the data folder by default) private to
    // the user (0600), trims it when it has grown past 300 KiB, writes
    // "app: started <versionText>" and installs the error hooks (Qt messages,
    // std::terminate). A trim's temporary copy left by an earlier run goes.
    static void init(const QString &versionText, const QString &folder = {});

    // "<topic>: <text>"
    static void event(const QString &topic, const QString &text);

    // "ERROR <where>: <kind>: <message>", the context, a platform error's code
    // and details, and up to 14 lines of the stack.
    static void error(const QString &where, std::exception_ptr error, const QString &stack = {},
                      const QString &context = {});
    static void error(const QString &where, const std::exception &error, const QString &stack = {},
                      const QString &context = {});
    // The same line for failures that are not exceptions (Qt's own messages).
    static void report(const QString &where, const QString &kind, const QString &message, const QString &stack = {},
                       const QString &context = {});

    // A handled problem: written the first time a tag sees a kind of error,
    // then only at its 10th, 100th and 1000th time.
    static void quiet(const LogTag &tag, std::exception_ptr error);
    static void quiet(const LogTag &tag, const std::exception &error);
    // The same, filed under the caller's place.
    static void quiet(const std::exception &error, LogTag where = SourceLocation::current())
    {
        quiet(where, error);
    }
    static void quiet(std::exception_ptr error, LogTag where = SourceLocation::current())
    {
        quiet(where, std::move(error));
    }

    // The text with e-mail addresses and tokens replaced by placeholders.
    static QString clean(const QString &text);

    // The error's type name, as the log writes it.
    static QString kindOf(const std::exception &error);

    // The calling thread's stack, one frame a line.
    static QString currentStack();

    // The file the log writes to, or empty while it is not open.
    static QString filePath();

    // Puts every line added so far in the file before returning.
    static void flush();

    // Writes what is still waiting, closes the file, forgets the counts and removes the hooks; entries go
    // nowhere until the next init(). Used at exit and between tests.
    static void close();
};

} // namespace zelmo
