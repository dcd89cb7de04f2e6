/*
 * Saves the connection's automatic checkpoint threshold, sets it to 0 while the object lives and
 * puts the saved number back at the end.
 */
#include "data/checkpoints_deferred.h"

#include "core/diag.h"
#include "data/log_tags.h"
#include "data/sql_connection.h"

namespace zelmo {

CheckpointsDeferred::CheckpointsDeferred(SqlConnection &c) : m_c(c)
{
    const Rows rows = c.query(QStringLiteral("PRAGMA wal_autocheckpoint"));
    if (!rows.isEmpty())
        m_pages = rows.first().value(QStringLiteral("wal_autocheckpoint")).toLongLong();
    c.query(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
}

CheckpointsDeferred::~CheckpointsDeferred()
{
    // An exception leaving a destructor would end the program, so it stops here.
    try {
        m_c.query(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(m_pages));
    } catch (const std::exception &e) {
        Diag::quiet(LogTags::restoreFailed, e);
    }
}

} // namespace zelmo
