/*
 * Runs the gateway's create and write calls through a real HTTP client and checks what the fake
 * Google stored, which ranges it was asked to clear or fill, and which requests it saw. A test
 * seeds the fake with spreadsheets or faults, drives the coroutine to its end with runTask, and
 * then reads the fake's records. Those records pile up over a test, so one that writes twice has
 * to clear them or count on both writes. Failures are judged by exception type as well as by
 * message.
 */
#include "google/google_errors.h"
#include "google/google_http.h"
#include "google/sheets_gateway.h"
#include "manual_net_timer.h"
#include "support/fake_google.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <memory>

namespace zelmo {

namespace {

using Fault = FakeGoogle::Fault;

// Has to give the same text that SetUp puts in google.accessTokens, because the fake checks the
// token against that list. Emptying the list is how a test makes this token count as expired.
QCoro::Task<QString> sheetsToken()
{
    co_return QStringLiteral("ya29.sheets-test-token");
}

// The two headings become the first row of the tab, so the row counts expected below are one
// higher than the number of rows passed in.
SheetTab tabOf(const QString &title, QList<SheetRow> rows = {})
{
    return {title, {QStringLiteral("Date"), QStringLiteral("Note")}, std::move(rows)};
}

// The gateway over a real HTTP client to the stand-in on 127.0.0.1.
struct SheetsGatewayTest : ::testing::Test {
    // Must stay above endpoints: members are initialised in the order they are declared, and the
    // endpoints are built from google.base() while the fixture is being constructed.
    FakeGoogle google;
    ManualNetTimer timer;
    GoogleEndpoints endpoints = GoogleEndpoints::under(google.base());
    BearerClient client{std::make_unique<GoogleHttp>(), endpoints.apiRoot, sheetsToken, endpoints.sheetsRoot};
    GoogleSheetsGateway gateway{client, endpoints, timer};

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so a fake without a port gives
        // this one message instead of a string of network errors.
        ASSERT_NE(google.port(), 0);
        google.accessTokens << QStringLiteral("ya29.sheets-test-token");
    }

    // A missing title gives a shared empty tab, so the expectation fails on its content instead of
    // following a null pointer. An unknown id gets inserted by the subscript, which would change
    // spreadsheets.size().
    const FakeGoogle::Tab &tab(const QString &id, const QString &title)
    {
        static const FakeGoogle::Tab none;
        const FakeGoogle::Tab *found = google.spreadsheets[id].tab(title);
        return found ? *found : none;
    }

    void write(const QString &id, QStringList clear, QList<SheetTab> tabs)
    {
        try {
            runTask(gateway.write(id, std::move(clear), std::move(tabs)));
        } catch (...) {
            // The requests seen so far show how far the write got; the exception then goes on and
            // ends the test.
            ADD_FAILURE() << qPrintable(google.requests.join(QLatin1Char('\n')));
            throw;
        }
    }

    // Gives null when the write succeeds, so callers must check before they rethrow. The
    // exception_ptr keeps the exception alive, which lets the same failure be rethrown once for
    // its text and again for its type.
    std::exception_ptr failureOf(Fault fault)
    {
        const QString id = google.addSpreadsheet(QStringLiteral("Zelmo"), {QStringLiteral("Notes")});
        google.fail(fault);
        try {
            runTask(gateway.write(id, {}, {tabOf(QStringLiteral("Notes"))}));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
};

QString textOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

TEST_F(SheetsGatewayTest, CreatesTheSpreadsheetWithFrozenBoldHeaders)
{
    const QString id = runTask(
        gateway.create(QStringLiteral("Zelmo"), {QStringLiteral("Habits"), QStringLiteral("Habit check-ins")}));
    ASSERT_TRUE(google.spreadsheets.contains(id));
    const FakeGoogle::Spreadsheet &made = google.spreadsheets[id];
    EXPECT_EQ(made.title, QStringLiteral("Zelmo"));
    EXPECT_EQ(made.titles(), (QStringList{"Habits", "Habit check-ins"}));
    for (const FakeGoogle::Tab &each : made.tabs) {
        EXPECT_EQ(each.frozenRows, 1) << qPrintable(each.title);
        EXPECT_TRUE(each.boldHeader) << qPrintable(each.title);
    }
}

TEST_F(SheetsGatewayTest, ACreateWhoseAnswerWasLostIsLookedUpBeforeItIsSentAgain)
{
    google.fail(Fault::of(Fault::LoseAnswer, QStringLiteral("POST /v4/spreadsheets"), 3));
    const QString id = runTask(gateway.create(QStringLiteral("Zelmo"), {QStringLiteral("Money")}));
    ASSERT_TRUE(google.spreadsheets.contains(id));
    EXPECT_TRUE(tab(id, QStringLiteral("Money")).boldHeader);
    // Qt's HTTP layer sends a POST again by itself when its answer breaks
    // off; past that, the retry found the sheet and made none of its own.
    const qsizetype lookUp = google.requests.indexOf(QStringLiteral("GET /drive/v3/files"));
    // An index of -1 would mean that no look-up was sent, and mid() below would then search the
    // wrong part of the list.
    ASSERT_GE(lookUp, 0) << qPrintable(google.requests.join("\n"));
    EXPECT_FALSE(google.requests.mid(lookUp).contains(QStringLiteral("POST /v4/spreadsheets")));
    // The list is matched by whole strings, so a POST to a longer path under one spreadsheet does
    // not count as a create. Equal numbers mean that the fake made one sheet for each create it
    // received, even where the answer was lost.
    EXPECT_EQ(google.spreadsheets.size(), google.requests.count(QStringLiteral("POST /v4/spreadsheets")));
}

TEST_F(SheetsGatewayTest, AddsMissingTabsAndClearsOnlyTabsThatWereThere)
{
    const QString id = google.addSpreadsheet(QStringLiteral("Zelmo"),
                                             {QStringLiteral("Money"), QStringLiteral("Notes")});
    // Three old rows against the two that will be written (headings and one row): without a clear
    // first, the third would be left below the new data.
    google.spreadsheets[id].tabs[0].rows = {QJsonArray{"old"}, QJsonArray{"old"}, QJsonArray{"old"}};
    google.spreadsheets[id].tabs[1].rows = {QJsonArray{"note"}};

    write(id, {QStringLiteral("Notes"), QStringLiteral("Journal")},
          {tabOf(QStringLiteral("Money"), {{"2026-03-01", "=SUM(A1:A2)"}}),
           tabOf(QStringLiteral("Tasks"), {{"2026-03-02", qint64(7)}, {"2026-03-03", 2.5}})});

    const FakeGoogle::Spreadsheet &sheet = google.spreadsheets[id];
    EXPECT_EQ(sheet.titles(), (QStringList{"Money", "Notes", "Tasks"})) << qPrintable(google.requests.join("\n"));
    EXPECT_EQ(tab(id, QStringLiteral("Tasks")).frozenRows, 1);
    EXPECT_TRUE(tab(id, QStringLiteral("Tasks")).boldHeader);
    // Money is cleared because it is rewritten, Notes because it was asked for. Journal does not
    // exist, so naming it would be an error, and Tasks was added by this same write and has
    // nothing to clear.
    EXPECT_EQ(google.clearedRanges, (QList<QStringList>{{"'Money'", "'Notes'"}}));
    EXPECT_EQ(google.valueRanges, (QList<QStringList>{{"'Money'!A1", "'Tasks'!A1"}}));
    // RAW makes Google store input as it stands. Otherwise the text "=SUM(A1:A2)" in a user's data
    // would turn into a live formula.
    EXPECT_EQ(google.lastValueInput, QStringLiteral("RAW"));
    EXPECT_EQ(tab(id, QStringLiteral("Money")).rows,
              (QList<QJsonArray>{QJsonArray{"Date", "Note"}, QJsonArray{"2026-03-01", "=SUM(A1:A2)"}}));
    // Numbers have to arrive as JSON numbers, not as text; row 0 holds the headings.
    EXPECT_EQ(tab(id, QStringLiteral("Tasks")).rows[1], (QJsonArray{"2026-03-02", 7}));
    EXPECT_EQ(tab(id, QStringLiteral("Tasks")).rows[2], (QJsonArray{"2026-03-03", 2.5}));
    EXPECT_TRUE(tab(id, QStringLiteral("Notes")).rows.isEmpty());
}

TEST_F(SheetsGatewayTest, QuotesTitlesWithSingleQuotesDoubled)
{
    EXPECT_EQ(GoogleSheetsGateway::quote(QStringLiteral("Habit check-ins")), QStringLiteral("'Habit check-ins'"));
    const QString id = google.addSpreadsheet(QStringLiteral("Zelmo"), {QStringLiteral("Asha's")});
    write(id, {}, {tabOf(QStringLiteral("Asha's"), {{"a", "b"}})});
    // A1 notation ends a quoted title at a single quote, so the one inside is doubled: Asha's
    // becomes 'Asha''s'. The row count below shows that the range still led to the right tab.
    EXPECT_EQ(google.clearedRanges, (QList<QStringList>{{"'Asha''s'"}}));
    EXPECT_EQ(google.valueRanges, (QList<QStringList>{{"'Asha''s'!A1"}}));
    EXPECT_EQ(tab(id, QStringLiteral("Asha's")).rows.size(), 2);
}

TEST_F(SheetsGatewayTest, SplitsValuesIntoRequestsByTheirEstimatedSize)
{
    // 8 for the row, 4 for each text: rows estimated at 1,000,000 and 600,000.
    const SheetRow big{QString(1000000 - 12 - 12, QLatin1Char('x')), qint64(1)};
    const SheetRow middle{QString(600000 - 12 - 12, QLatin1Char('y')), qint64(2)};
    // A number counts as 12, so big comes to 999,976 + 4 + 12 + 8 = 1,000,000 and middle to
    // 599,976 + 24 = 600,000.
    ASSERT_EQ(GoogleSheetsGateway::rowChars(big), 1000000 - 12 - 12 + 4 + 12 + 8);
    const QString id = google.addSpreadsheet(QStringLiteral("Zelmo"), {QStringLiteral("Notes")});
    write(id, {}, {tabOf(QStringLiteral("Notes"), {big, middle})});
    // The headings and big fill rows 1 and 2. Adding middle would bring the request to over
    // 1,600,000, so it goes into a second one that starts at row 3.
    EXPECT_EQ(google.valueRanges, (QList<QStringList>{{"'Notes'!A1"}, {"'Notes'!A3"}}));
    EXPECT_EQ(tab(id, QStringLiteral("Notes")).rows.size(), 3);

    google.valueRanges.clear();
    const SheetRow huge{QString(2000000, QLatin1Char('z'))};
    write(id, {}, {tabOf(QStringLiteral("Notes"), {huge}), tabOf(QStringLiteral("Money"), {{"a", "b"}})});
    // A row too big to share a request is sent alone and whole: the headings go first to A1, the
    // huge row to A2, and the next tab starts a request of its own.
    EXPECT_EQ(google.valueRanges, (QList<QStringList>{{"'Notes'!A1"}, {"'Notes'!A2"}, {"'Money'!A1"}}));
    EXPECT_EQ(tab(id, QStringLiteral("Notes")).rows[1][0].toString().size(), 2000000);
}

TEST_F(SheetsGatewayTest, ARepeatedWriteGivesTheSameSheet)
{
    const QString id = google.addSpreadsheet(QStringLiteral("Zelmo"), {QStringLiteral("Notes")});
    google.fail(Fault::answering(503, QStringLiteral("Backend Error"))
                    .on(QStringLiteral("POST /v4/spreadsheets/") + id + "/values:batchUpdate"));
    write(id, {}, {tabOf(QStringLiteral("Notes"), {{"a", "b"}, {"c", "d"}})});
    EXPECT_EQ(tab(id, QStringLiteral("Notes")).rows.size(), 3);
    // Two clears show that the retry starts again from the clear and does not just resend the
    // values that failed.
    EXPECT_EQ(google.clearedRanges.size(), 2);
}

TEST_F(SheetsGatewayTest, TurnsErrorAnswersIntoTheKinds)
{
    // The status alone does not decide the kind: 403 appears three times, told apart by Google's
    // text. The faults with a count of 4 have to outlast the gateway's own retries, since a single
    // 503 is recovered from. An error without text falls back to its number.
    const struct {
        Fault fault;
        QString text;
        bool gone;
    } cases[] = {
        {Fault::answering(404, QStringLiteral("Requested entity was not found.")),
         QStringLiteral("The spreadsheet is gone or not accessible."), true},
        {Fault::answering(403, QStringLiteral("The caller does not have permission")),
         QStringLiteral("The spreadsheet is gone or not accessible."), true},
        {Fault::answering(403, QStringLiteral("Rate Limit Exceeded"), {}, 4),
         QStringLiteral("Google asked Zelmo to slow down. It will try again soon."), false},
        {Fault::answering(403, QStringLiteral("Google Sheets API has not been used in project 1 before")),
         QStringLiteral("The Google Sheets API is not turned on for this app in Google Cloud."), false},
        {Fault::answering(418, {}), QStringLiteral("Google said: error 418"), false},
        {Fault::answering(503, QStringLiteral("Backend Error"), {}, 4),
         QStringLiteral("Google is busy right now. Zelmo will try again soon."), false},
    };
    for (const auto &c : cases) {
        const std::exception_ptr error = failureOf(c.fault);
        ASSERT_TRUE(error) << qPrintable(c.text);
        EXPECT_EQ(textOf(error), c.text);
        bool gone = false;
        try {
            std::rethrow_exception(error);
        } catch (const SheetsGone &) {
            gone = true;
        } catch (...) {
        }
        EXPECT_EQ(gone, c.gone) << qPrintable(c.text);
        // Answers that a case did not use up would otherwise hit the next one.
        google.faults.clear();
    }
    google.accessTokens.clear();
    // failureOf needs a fault, so this one matches nothing, zero times; the failure comes from the
    // emptied token list alone.
    const std::exception_ptr expired = failureOf(Fault::of(Fault::Delay, QStringLiteral("nothing"), 0));
    EXPECT_THROW(std::rethrow_exception(expired), GoogleAuthExpired);
}

} // namespace zelmo
