/*
 * Checks the handle that settles a deletion once, either by undo or by finish. The first tests
 * drive a handle made from plain callbacks; the last gets one from a store, whose undo brings
 * tombstoned rows back and reloads.
 */
#include "core/deletion.h"
#include "support/counted_deletion.h"
#include "support/temp_store.h"

#include <QSignalSpy>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

namespace zelmo {

TEST(Deletion, OnlyTheFirstSettlingCallTakesEffect)
{
    const struct {
        const char *calls; // u = undo, f = finish
        int undos;
        int finishes;
    } cases[] = {{"uf", 1, 0}, {"fu", 0, 1}, {"uu", 1, 0}, {"ff", 0, 1}, {"f", 0, 1}};
    for (const auto &c : cases) {
        DeletionCounts counts;
        DeletionPtr deletion = countedDeletion(counts);
        for (const char *call = c.calls; *call; ++call)
            runTask(*call == 'u' ? deletion->undo() : deletion->finish());
        EXPECT_TRUE(deletion->settled());
        EXPECT_EQ(counts.undos, c.undos) << c.calls;
        EXPECT_EQ(counts.finishes, c.finishes) << c.calls;
    }
}

TEST(Deletion, ASecondCallWhileTheFirstStillRunsDoesNothing)
{
    int undos = 0;
    DeletionPtr deletion = Deletion::create([&undos]() -> QCoro::Task<> {
        ++undos;
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    });
    // A QCoro task starts running as soon as it is called, so the first undo is already asleep
    // inside its callback when the second is made. Running the second to its end first shows that
    // it does not start the callback again.
    QCoro::Task<> first = deletion->undo();
    QCoro::Task<> second = deletion->undo();
    runTask(std::move(second));
    runTask(std::move(first));
    EXPECT_EQ(undos, 1);
}

TEST(Deletion, AnUndoFailurePassesToTheCaller)
{
    DeletionPtr deletion = Deletion::create([]() -> QCoro::Task<> {
        throw std::runtime_error("move back failed");
        // Never reached, but it makes the lambda a coroutine, so the exception is kept in the task
        // and comes out when that is awaited.
        co_return;
    });
    EXPECT_THROW(runTask(deletion->undo()), std::runtime_error);
    // A failed undo still settles the handle.
    EXPECT_TRUE(deletion->settled());
}

TEST(Deletion, TheStoresUndoRevivesTheRowsAndReloads)
{
    TempStore t;
    Task task(QStringLiteral("a"), QStringLiteral("Water the plants"));
    runTask(t.store->put(QStringLiteral("tasks"), task.toMap()));
    const qint64 n = runTask(
        t.store->tombstone(QStringLiteral("tasks"), Row{{QStringLiteral("id"), QStringLiteral("a")}}));
    runTask(t.store->reload());
    ASSERT_TRUE(t.store->tasks().isEmpty());

    // The spy starts after the first reload, so the one signal counted below belongs to the undo.
    QSignalSpy changed(t.store.get(), &DataStore::changed);
    DeletionPtr deletion = t.store->undoable(QStringLiteral("tasks"), n);
    runTask(deletion->undo());
    ASSERT_EQ(t.store->tasks().size(), 1);
    EXPECT_EQ(t.store->tasks().first()->title, QStringLiteral("Water the plants"));
    EXPECT_EQ(changed.count(), 1);

    // A handle kept after its store is gone does nothing.
    DeletionPtr late = t.store->undoable(QStringLiteral("tasks"), n);
    t.store.reset();
    runTask(late->undo());
}

} // namespace zelmo
