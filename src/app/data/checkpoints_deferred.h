#pragma once

#include <QtGlobal>

namespace zelmo {

class SqlConnection;

// While it lives, SQLite takes no automatic checkpoint on the connection: a
// large transaction's commit then only flushes the write-ahead log, without
// copying its pages into the database file and flushing that too. Going, it
// puts automatic checkpoints back as they were, so the copy follows with the
// next write.
class CheckpointsDeferred {
public:
    explicit CheckpointsDeferred(SqlConnection &c);
    ~CheckpointsDeferred();
    CheckpointsDeferred(const CheckpointsDeferred &) = delete;
    CheckpointsDeferred &operator=(const CheckpointsDeferred &) = delete;

private:
    SqlConnection &m_c;
    qint64 m_pages = 1000; // SQLite's own default
};

} // namespace zelmo
