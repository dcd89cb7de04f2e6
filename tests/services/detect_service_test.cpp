/*
 * Sends notification action texts through the detect service and checks what reaches the money
 * store, the settings and the notifier. A test first stores a detected payment as JSON under an
 * id, then acts on it with a text of the form txn|verb|id. Booking uses up the pending payment and
 * creates an entry with an id of its own, which the later label and undo actions name instead. The
 * notifier's two callbacks only append to lists, so a test can compare exactly what was shown and
 * taken away. The last test covers the JSON form of a parsed payment by itself.
 */
#include "data/stores_fixture.h"
#include "services/detect_service.h"
#include "services/parsed_txn.h"
#include "support/diag_file.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace zelmo {

// The service over a real money store and settings on a temporary folder,
// with a notifier that keeps what it was asked to show and remove.
class DetectServiceTest : public StoresTest {
protected:
    // The callbacks capture this and write to the two lists, which are declared before the service
    // and so outlive it. The service shares the test clock, which gives the date to payments
    // without a time of their own.
    DetectServiceTest()
        : service(money, settings,
                  TxnNotifier{[this](const TxnNotice &notice) { shown.append(notice); },
                              [this](const QString &key) { cancelled.append(key); }},
                  t.clock)
    {
    }

    // Stores the raw text unchecked, so that broken payloads can be planted too. The key is the
    // prefix plus the id; settings.detectPending(id) finds the same entry.
    void pending(const QString &id, const QString &json)
    {
        runTask(settings.set(QStringLiteral("detect.p.") + id, json));
    }
    // Runs the action to its end and hands back the service's answer. The input stands for text
    // typed into the notification, and nullopt for an action that came without any. A false answer
    // does not prove that nothing happened: dismissing a payment removes it and still answers
    // false.
    bool act(const QString &text, std::optional<QString> input = std::nullopt)
    {
        return runTask(service.handleAction(text, std::move(input)));
    }
    // The one entry in the store; fails the test when there is not one.
    Expense only() const
    {
        // A fatal assertion cannot be used in a function that returns a value, so the check goes
        // on and the next line returns a blank entry for an empty store instead of reading past
        // its end.
        EXPECT_EQ(money.expenses().size(), 1);
        return money.expenses().isEmpty() ? Expense(QString(), 0, QString()) : *money.expenses().first();
    }
    void addCategory(const QString &id, const QString &name, const QString &kind)
    {
        runTask(money.saveCat(ExpenseCategory(id, name, 0, 0, kind)));
    }

    DiagFile log;
    QList<TxnNotice> shown;
    QStringList cancelled;
    DetectService service;
};

TEST_F(DetectServiceTest, AddBooksThePaymentAsItIsAndConfirms)
{
    // The payload carries this as milliseconds since the epoch. It differs from the clock's time,
    // so the date check below shows that the payment's own time is used.
    const QDateTime paid(QDate(2026, 3, 12), QTime(19, 45));
    pending(QStringLiteral("p1"),
            QStringLiteral("{\"amount\": 250.5, \"kind\": \"expense\", \"party\": \"Swiggy order\", "
                           "\"method\": \"UPI\", \"category\": \"food\", \"ts\": %1}")
                .arg(paid.toMSecsSinceEpoch()));
    EXPECT_TRUE(act(QStringLiteral("txn|add|p1")));

    const Expense booked = only();
    EXPECT_EQ(booked.amount, 250.5);
    EXPECT_EQ(booked.kind, QStringLiteral("expense"));
    EXPECT_EQ(booked.category, QStringLiteral("food"));
    EXPECT_EQ(booked.method, QStringLiteral("UPI"));
    EXPECT_EQ(booked.note, QStringLiteral("Swiggy order"));
    EXPECT_EQ(booked.date, paid);
    EXPECT_TRUE(booked.customName.isEmpty());
    EXPECT_FALSE(booked.autoMark);
    EXPECT_EQ(QUuid(booked.id).version(), QUuid::Random);
    // Booking removes the pending payment, which is why the second add at the end finds nothing
    // and answers false.
    EXPECT_FALSE(settings.detectPending(QStringLiteral("p1")).has_value());

    ASSERT_EQ(shown.size(), 1);
    const TxnNotice &notice = shown.first();
    // The confirmation's key and its action ids carry the id of the booked entry, not p1, because
    // the pending payment no longer exists when a button is pressed.
    EXPECT_EQ(notice.key, QStringLiteral("txn-conf-") + booked.id);
    EXPECT_EQ(notice.title, QStringLiteral("Added: ") + money.fmt(250.5) + QStringLiteral(" expense"));
    EXPECT_EQ(notice.body, QStringLiteral("Swiggy order · Food"));
    EXPECT_EQ(notice.payload, QStringLiteral("open|money|0"));
    EXPECT_FALSE(notice.sticky);
    ASSERT_EQ(notice.actions.size(), 2);
    EXPECT_EQ(notice.actions[0].id, QStringLiteral("txn|label|") + booked.id);
    EXPECT_EQ(notice.actions[0].label, QStringLiteral("Label"));
    EXPECT_TRUE(notice.actions[0].takesText);
    EXPECT_EQ(notice.actions[1].id, QStringLiteral("txn|undo|") + booked.id);
    EXPECT_EQ(notice.actions[1].label, QStringLiteral("Undo"));
    EXPECT_FALSE(notice.actions[1].takesText);

    EXPECT_FALSE(act(QStringLiteral("txn|add|p1"))) << "a payment is booked once";
    EXPECT_EQ(money.expenses().size(), 1);
}

TEST_F(DetectServiceTest, ExpAndIncChooseTheKindAndGuessTheCategory)
{
    struct Case {
        const char *action;
        const char *kind;
        const char *party;
        const char *ownCategory;
        const char *bookedKind;
        const char *category;
    };
    // The verb sets the kind: inc books income, exp an expense, and add keeps the payment's kind,
    // with unknown booked as an expense. When the verb turns the kind round, the payment's
    // category no longer fits and the party decides: an expense in bills from "Salary ACME"
    // becomes income in salary. The fifth row keeps fun, although "Uber trip" alone would give
    // transport.
    const Case cases[] = {
        {"inc", "expense", "Salary ACME", "bills", "income", "salary"},
        {"inc", "expense", "Gift from Ana", "food", "income", "other_income"},
        {"exp", "income", "Uber trip", "salary", "expense", "transport"},
        {"exp", "unknown", "Corner shop", "", "expense", "shopping"},
        // The payment's own kind keeps the payment's own category.
        {"exp", "expense", "Uber trip", "fun", "expense", "fun"},
        {"add", "unknown", "Uber trip", "transport", "expense", "transport"},
        {"add", "income", "Gift", "gift", "income", "gift"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.party);
        const QString id = QStringLiteral("k%1").arg(++n);
        // Each booked a minute after the one before: the newest comes first.
        t.clock.advance(60'000);
        pending(id, QStringLiteral("{\"amount\": 10, \"kind\": \"%1\", \"party\": \"%2\", \"category\": \"%3\"}")
                        .arg(QLatin1String(c.kind), QLatin1String(c.party), QLatin1String(c.ownCategory)));
        ASSERT_TRUE(act(QStringLiteral("txn|%1|%2").arg(QLatin1String(c.action), id)));
        const ExpensePtr booked = money.expenses().first();
        EXPECT_EQ(booked->kind, QLatin1String(c.bookedKind));
        EXPECT_EQ(booked->category, QLatin1String(c.category));
        // The payload names no method, so the default is booked.
        EXPECT_EQ(booked->method, QStringLiteral("Other"));
        EXPECT_EQ(booked->date, t.clock.now()) << "no time given: now";
    }
    EXPECT_EQ(money.expenses().size(), int(std::size(cases)));
}

TEST_F(DetectServiceTest, ACategoryThatIsGoneBooksOther)
{
    // The first id belongs to no category at all. The second exists, but for expenses, so it is
    // refused for an income; each kind has its own fallback.
    pending(QStringLiteral("a"), QStringLiteral("{\"amount\": 5, \"kind\": \"expense\", \"category\": \"gone\"}"));
    pending(QStringLiteral("b"), QStringLiteral("{\"amount\": 5, \"kind\": \"income\", \"category\": \"food\"}"));
    ASSERT_TRUE(act(QStringLiteral("txn|add|a")));
    EXPECT_EQ(money.expenses().first()->category, QStringLiteral("other"));
    // Gives the second booking a later date, so that first() returns it and not the one before.
    t.clock.advance(60'000);
    ASSERT_TRUE(act(QStringLiteral("txn|add|b")));
    EXPECT_EQ(money.expenses().first()->category, QStringLiteral("other_income")) << "food is no income category";
}

TEST_F(DetectServiceTest, AddLabelTakesTheTypedLabel)
{
    // The id differs from the name, so the match below can come only from the name. The typed text
    // has spaces around it and a small first letter, so it is trimmed and compared without regard
    // to case.
    addCategory(QStringLiteral("groc"), QStringLiteral("Groceries"), QStringLiteral("expense"));
    pending(QStringLiteral("g"), QStringLiteral("{\"amount\": 80, \"kind\": \"expense\", \"party\": \"BigBasket\"}"));
    ASSERT_TRUE(act(QStringLiteral("txn|addlabel|g"), QStringLiteral("  groceries ")));
    Expense booked = only();
    EXPECT_EQ(booked.category, QStringLiteral("groc"));
    EXPECT_TRUE(booked.customName.isEmpty());
    EXPECT_TRUE(shown.isEmpty()) << "a labelled payment needs no confirmation";

    runTask(money.deleteExpense(money.expenses().first()));
    // "Rent share" names no category, so the entry goes to other and keeps the typed words as its
    // custom name.
    pending(QStringLiteral("h"), QStringLiteral("{\"amount\": 80, \"kind\": \"expense\", \"party\": \"Ravi\"}"));
    ASSERT_TRUE(act(QStringLiteral("txn|addlabel|h"), QStringLiteral("Rent share")));
    booked = only();
    EXPECT_EQ(booked.category, QStringLiteral("other"));
    EXPECT_EQ(booked.customName, QStringLiteral("Rent share"));
    EXPECT_TRUE(shown.isEmpty());

    // The helper only() expects a single entry, so the last one goes before the next is booked.
    runTask(money.deleteExpense(money.expenses().first()));
    pending(QStringLiteral("i"), QStringLiteral("{\"amount\": 80, \"kind\": \"expense\", \"party\": \"Ravi\"}"));
    ASSERT_TRUE(act(QStringLiteral("txn|addlabel|i"), QStringLiteral("   ")));
    EXPECT_TRUE(only().customName.isEmpty());
    EXPECT_EQ(shown.size(), 1) << "without a label it confirms as add does";
}

TEST_F(DetectServiceTest, LabelRelabelsTheBookedEntry)
{
    pending(QStringLiteral("t"), QStringLiteral("{\"amount\": 120, \"kind\": \"expense\", \"party\": \"Ramesh\"}"));
    ASSERT_TRUE(act(QStringLiteral("txn|add|t")));
    // Labelling needs the id of the booked entry; the pending id t is used up.
    const QString id = only().id;

    EXPECT_TRUE(act(QStringLiteral("txn|label|") + id, QStringLiteral("Taxi")));
    EXPECT_EQ(only().category, QStringLiteral("other"));
    EXPECT_EQ(only().customName, QStringLiteral("Taxi"));
    EXPECT_EQ(cancelled, QStringList{QStringLiteral("txn-conf-") + id});

    // The match ignores case. A label that names a category also clears the custom name left by
    // the one before, or "Taxi" would still stand on an entry in fun.
    EXPECT_TRUE(act(QStringLiteral("txn|label|") + id, QStringLiteral("FUN")));
    EXPECT_EQ(only().category, QStringLiteral("fun"));
    EXPECT_TRUE(only().customName.isEmpty());

    // A blank label, a missing one and an unknown entry are each refused. The entry keeps its
    // category and the confirmation stays up, so the list must remain empty.
    cancelled.clear();
    EXPECT_FALSE(act(QStringLiteral("txn|label|") + id, QStringLiteral(" ")));
    EXPECT_FALSE(act(QStringLiteral("txn|label|") + id));
    EXPECT_FALSE(act(QStringLiteral("txn|label|nobody"), QStringLiteral("Taxi")));
    EXPECT_EQ(only().category, QStringLiteral("fun"));
    EXPECT_TRUE(cancelled.isEmpty());
}

TEST_F(DetectServiceTest, UndoDeletesTheBookedEntryOnce)
{
    pending(QStringLiteral("u"), QStringLiteral("{\"amount\": 40, \"kind\": \"income\", \"party\": \"Refund\"}"));
    ASSERT_TRUE(act(QStringLiteral("txn|add|u")));
    const QString id = only().id;
    EXPECT_TRUE(act(QStringLiteral("txn|undo|") + id));
    EXPECT_TRUE(money.expenses().isEmpty());
    EXPECT_FALSE(act(QStringLiteral("txn|undo|") + id));
    // This list holds the same key twice, one for each undo: the second finds no entry and answers
    // false, yet still takes the confirmation away.
    EXPECT_EQ(cancelled, QStringList(2, QStringLiteral("txn-conf-") + id)) << "the confirmation goes either way";
}

TEST_F(DetectServiceTest, NoDismissesThePendingPayment)
{
    pending(QStringLiteral("n"), QStringLiteral("{\"amount\": 40, \"kind\": \"expense\"}"));
    // The answer is false because nothing was booked, although the dismissal itself worked, as the
    // next two checks show.
    EXPECT_FALSE(act(QStringLiteral("txn|no|n")));
    EXPECT_FALSE(settings.detectPending(QStringLiteral("n")).has_value());
    // The notice of a pending payment has the key txn- and the pending id; the confirmation of a
    // booked one starts with txn-conf-.
    EXPECT_EQ(cancelled, QStringList{QStringLiteral("txn-n")});
    EXPECT_TRUE(money.expenses().isEmpty());
}

TEST_F(DetectServiceTest, OtherTextsDoNothing)
{
    pending(QStringLiteral("x"), QStringLiteral("{\"amount\": 40, \"kind\": \"expense\"}"));
    // Among these are an unknown verb, missing parts, another prefix, capitals, an id that is not
    // pending, and a label aimed at the pending id x where a booked entry's id belongs. A typed
    // text goes with each one, so the label case cannot fail merely for want of one.
    for (const char *text : {"txn|zap|x", "txn|add", "txn", "", "open|money|0", "TXN|add|x", "txn|add|other", "txn||x",
                             "txn|undo|", "txn|label|x"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(act(QString::fromUtf8(text), QStringLiteral("Taxi")));
    }
    EXPECT_TRUE(money.expenses().isEmpty());
    // A text that is not understood must leave the pending payment in place, so that a proper
    // action can still book it.
    EXPECT_TRUE(settings.detectPending(QStringLiteral("x")).has_value());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(DetectServiceTest, APaymentThatCannotBeBookedGoesUnbooked)
{
    // The first five have an amount that is zero, negative, too large for a double, a string or
    // absent. Then come a party and times of the wrong type; 1.5 fails because a time must be a
    // whole number of milliseconds. The last three are not a JSON object at all.
    const char *payloads[] = {
        "{\"amount\": 0, \"kind\": \"expense\"}",
        "{\"amount\": -25, \"kind\": \"expense\"}",
        "{\"amount\": 1e999, \"kind\": \"expense\"}",
        "{\"amount\": \"250\", \"kind\": \"expense\"}",
        "{\"kind\": \"expense\"}",
        "{\"amount\": 5, \"party\": 7}",
        "{\"amount\": 5, \"ts\": \"yesterday\"}",
        "{\"amount\": 5, \"ts\": 1.5}",
        // Past the years the money store keeps: 31 million years on, and
        // the year before year 1.
        "{\"amount\": 5, \"ts\": 1000000000000000000}",
        "{\"amount\": 5, \"ts\": -62167219200001}",
        // Less than one minor unit would show and book as 0.
        "{\"amount\": 5e-324, \"kind\": \"expense\"}",
        "{\"amount\": 0.004, \"kind\": \"expense\"}",
        "[{\"amount\": 5}]",
        "250",
        "not json",
    };
    int n = 0;
    for (const char *payload : payloads) {
        SCOPED_TRACE(payload);
        const QString id = QStringLiteral("bad%1").arg(++n);
        pending(id, QString::fromUtf8(payload));
        EXPECT_FALSE(act(QStringLiteral("txn|add|") + id));
        // A payment that cannot be booked is dropped as well, so it does not stay behind to fail
        // again at each press.
        EXPECT_FALSE(settings.detectPending(id).has_value());
    }
    EXPECT_TRUE(money.expenses().isEmpty());
    EXPECT_TRUE(shown.isEmpty());
    // The user sees no notice of the failure, so the diagnostic line is its one trace.
    EXPECT_FALSE(log.linesStartingWith(QStringLiteral("handled services/detect_service:pending")).isEmpty());
}

TEST_F(DetectServiceTest, TheEdgesOfTheKeptRangesBook)
{
    // Noon, and the second of January rather than the first, leave room for the offset between
    // local time and the UTC-based timestamp.
    const QDateTime last(QDate(9999, 12, 31), QTime(12, 0));
    const QDateTime first(QDate(1, 1, 2), QTime(12, 0));
    pending(QStringLiteral("cent"), QStringLiteral("{\"amount\": 0.01, \"ts\": %1}").arg(last.toMSecsSinceEpoch()));
    pending(QStringLiteral("old"), QStringLiteral("{\"amount\": 7, \"ts\": %1}").arg(first.toMSecsSinceEpoch()));
    EXPECT_TRUE(act(QStringLiteral("txn|add|cent")));
    EXPECT_TRUE(act(QStringLiteral("txn|add|old")));
    ASSERT_EQ(money.expenses().size(), 2);
    // Entries are sorted newest first: the year 9999 leads although it was booked before the year
    // 1.
    EXPECT_EQ(money.expenses().first()->amount, 0.01);
    EXPECT_EQ(money.expenses().first()->date, last);
    EXPECT_EQ(money.expenses().last()->date, first);
}

TEST_F(DetectServiceTest, WithoutANotifierNothingShows)
{
    // A second service over the same stores, with no callbacks set. Add would show a confirmation
    // and undo would take one away, so the two calls cover both callbacks being absent.
    DetectService quiet(money, settings, TxnNotifier{}, t.clock);
    pending(QStringLiteral("q"), QStringLiteral("{\"amount\": 3, \"kind\": \"expense\"}"));
    EXPECT_TRUE(runTask(quiet.handleAction(QStringLiteral("txn|add|q"), std::nullopt)));
    EXPECT_TRUE(runTask(quiet.handleAction(QStringLiteral("txn|undo|") + only().id, std::nullopt)));
}

TEST(ParsedTxnTest, ReadsAndWritesItsJson)
{
    // Leaves out method and category to bring out their defaults, "Other" and empty. The ts and
    // extra keys are not part of the parsed value, so they are missing when it is written again.
    const ParsedTxn read = ParsedTxn::fromJson(
        QJsonDocument::fromJson("{\"amount\": 99.5, \"kind\": \"income\", \"party\": \"Ana\", \"account\": \"x1\", "
                                "\"ts\": 5, \"extra\": true}")
            .object());
    EXPECT_EQ(read.amount, 99.5);
    EXPECT_EQ(read.kind, TxnKind::Income);
    EXPECT_EQ(read.party, QStringLiteral("Ana"));
    EXPECT_EQ(read.method, QStringLiteral("Other"));
    EXPECT_TRUE(read.category.isEmpty());
    EXPECT_EQ(read.account, QStringLiteral("x1"));

    const QJsonObject written = read.toJson();
    // QJsonObject returns its keys sorted, so the expected list has to be in alphabetical order.
    EXPECT_EQ(written.keys(),
              (QStringList{QStringLiteral("account"), QStringLiteral("amount"), QStringLiteral("category"),
                           QStringLiteral("kind"), QStringLiteral("method"), QStringLiteral("party")}));
    EXPECT_EQ(written.value(QLatin1String("kind")).toString(), QStringLiteral("income"));
    const ParsedTxn again = ParsedTxn::fromJson(written);
    EXPECT_EQ(again.amount, read.amount);
    EXPECT_EQ(again.kind, read.kind);
    EXPECT_EQ(again.party, read.party);
    EXPECT_EQ(again.method, read.method);
    EXPECT_EQ(again.account, read.account);

    for (const char *kind : {"expense", "income", "unknown"})
        EXPECT_EQ(ParsedTxn::kindName(ParsedTxn::kindNamed(QLatin1String(kind))), QLatin1String(kind));
    // Names are compared exactly: a word outside the three, or a capital letter, gives Unknown and
    // no error.
    EXPECT_EQ(ParsedTxn::kindNamed(QStringLiteral("refund")), TxnKind::Unknown);
    EXPECT_EQ(ParsedTxn::kindNamed(QStringLiteral("Expense")), TxnKind::Unknown);
}

} // namespace zelmo
