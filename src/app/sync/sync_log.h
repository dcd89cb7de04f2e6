#pragma once

#include "core/clock.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace zelmo {

// Device sync's own plain-text log, apart from the diagnostics log: one line
// per connection, greeting, pull, page, pairing step and session end, so a
// failed sync can be traced afterwards. Lines are "HH:MM:SS <message>" in
// local time. The last 300 stay in memory; once init() has opened
// "sync.log" (0600) each also goes to the file at once. The file is kept
// under 60 KiB: at its limit it becomes "sync.log.old" (the one older file
// kept) and a new one begins. Messages are one line each, with anything
// shaped like a key or token masked; callers never pass keys, nonces, PINs
// or row contents.
class SyncLog {
public:
    static constexpr qint64 kMaxFileBytes = 61440;
    static constexpr qsizetype kMaxLines = 300;
    static constexpr qsizetype kMaxMessageChars = 400;

    explicit SyncLog(const Clock &clock = Clock::system()) : m_clock(clock) {}

    // "<folder>/sync.log"; an over-long file from an earlier run is moved
    // aside. A folder or file that cannot be written leaves the log in
    // memory (logged in the diagnostics log).
    void init(const QString &folder);
    void add(const QString &message);

    const QStringList &lines() const { return m_lines; }
    QString filePath() const { return m_file.fileName(); }

private:
    bool open();
    void rotate();
    void write(const QString &line);

    const Clock &m_clock;
    QStringList m_lines;
    QFile m_file;
};

} // namespace zelmo
