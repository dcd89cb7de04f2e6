// A call that joins a running reload or booking run waits for the run after
// it, and hears how that run went: a failure is never reported as success,
// and a failure never cancels the run that was asked for meanwhile.
#include "all_stores_fixture.h"
#include "core/state_error.h"
#include "data/sql_error.h"

namespace zelmo {

namespace {

struct Outcome {
    bool firstFailed = false;
    bool secondFailed = false;
};

// Starts two calls at once, the second while the first runs, and awaits both.
Outcome twoCalls(std::function<QCoro::Task<>()> call)
{
    QCoro::Task<> first = call();
    QCoro::Task<> second = call();
    Outcome outcome;
    try {
        runTask(std::move(second));
    } catch (const std::exception &) {
        outcome.secondFailed = true;
    }
    try {
        runTask(std::move(first));
    } catch (const std::exception &) {
        outcome.firstFailed = true;
    }
    return outcome;
}

} // namespace

TEST(Waiters, AReloadAskedForDuringAFailingOneGetsTheOutcomeOfItsOwnRun)
{
    const struct {
        int failures; // how many runs of the hook fail, from the first
        bool secondFails;
    } cases[] = {{2, true}, {1, false}};
    for (const auto &c : cases) {
        TempStore t;
        int runs = 0;
        int failures = c.failures;
        t.store->addReloadHook([&runs, &failures]() -> QCoro::Task<> {
            ++runs;
            if (failures-- > 0)
                throw StateError(QStringLiteral("The hook failed"));
            co_return;
        });
        DataStore &store = *t.store;
        const Outcome outcome = twoCalls([&store] { return store.reload(); });
        EXPECT_TRUE(outcome.firstFailed) << c.failures;
        EXPECT_EQ(outcome.secondFailed, c.secondFails) << c.failures;
        EXPECT_EQ(runs, 2) << "the run asked for was dropped; failures " << c.failures;
    }
}

struct WaitersTest : AllStoresTest {};

TEST_F(WaitersTest, ACallerJoiningAFailingBookingGetsTheFailureOfTheRunItAskedFor)
{
    runTask(
        money.saveRecurring(Recurring(QStringLiteral("r1"), 40, QStringLiteral("bills"), t.clock.now().addDays(1))));
    t.clock.set(t.clock.now().addDays(3));
    // Each booking fails as on a full disk, and leaves a mark of the attempt
    // (FAIL keeps what the statement did before it).
    runTask(t.store->db().execute(QStringLiteral("CREATE TABLE attempts (id TEXT)")));
    runTask(t.store->db().execute(
        QStringLiteral("CREATE TRIGGER fail_bookings BEFORE INSERT ON expenses BEGIN "
                       "INSERT INTO attempts VALUES (NEW.id); SELECT RAISE(FAIL, 'disk full'); END")));

    MoneyStore &store = money;
    const Outcome outcome = twoCalls([&store] { return store.processRecurring(); });
    EXPECT_TRUE(outcome.firstFailed);
    EXPECT_TRUE(outcome.secondFailed);
    EXPECT_EQ(t.query(QStringLiteral("SELECT id FROM attempts")).size(), 2) << "the run asked for was dropped";
    EXPECT_TRUE(money.expenses().isEmpty());
}

} // namespace zelmo
