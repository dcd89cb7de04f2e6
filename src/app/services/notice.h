#pragma once

#include <QDateTime>
#include <QString>

namespace zelmo {

// One planned desktop notification.
struct Notice {
    // noticeId of the notice's key text: the same notice gets the same id on
    // every check and every run, so showing it again replaces it.
    int id = 0;
    QDateTime time;
    QString title;
    QString body;
    // "open|task|<id>", "open|habit|<id>", "open|habit|0" or "open|journal|0".
    QString payload;
    // "task", "habit", "habits" (several in one evening notice) or "journal".
    QString kind;
    // The task's or habit's id; empty for "habits" and "journal".
    QString ref;
};

// The id of a key text: 32-bit FNV-1a over the text's UTF-8 bytes (offset
// basis 2166136261, prime 16777619), masked to 31 bits. Fixed by design: the
// notification facility shows and cancels notifications under it, so it
// must not change between runs or builds (qHash is seeded per process).
int noticeId(const QString &key);

} // namespace zelmo
