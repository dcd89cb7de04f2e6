/*
 * Checks that finish reports whether the files handed to add could be flushed, with good files, a
 * missing one among them, a syncer dropped unfinished and one given nothing.
 */
#include "core/app_error.h"
#include "data/file_syncer.h"
#include "support/file_bytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelmo {

TEST(FileSyncer, FlushesWhatItIsGivenAndReportsTheFirstFailure)
{
    QTemporaryDir dir;
    for (int i = 0; i < 20; ++i)
        writeFile(dir.filePath(QStringLiteral("f%1").arg(i)), "bytes");
    {
        FileSyncer syncer;
        for (int i = 0; i < 20; ++i)
            syncer.add(dir.filePath(QStringLiteral("f%1").arg(i)));
        EXPECT_NO_THROW(syncer.finish());
    }
    {
        FileSyncer syncer;
        syncer.add(dir.filePath(QStringLiteral("f1")));
        syncer.add(dir.filePath(QStringLiteral("missing")));
        // A good file after the missing one must not hide the failure. The add calls throw
        // nothing: the error waits for finish.
        syncer.add(dir.filePath(QStringLiteral("f2")));
        EXPECT_THROW(syncer.finish(), std::exception);
    }
    {
        // Dropped unfinished: going, it waits for its thread and throws nothing.
        FileSyncer syncer;
        for (int i = 0; i < 20; ++i)
            syncer.add(dir.filePath(QStringLiteral("f%1").arg(i)));
    }
    {
        FileSyncer idle;
        EXPECT_NO_THROW(idle.finish());
    }
}

} // namespace zelmo
