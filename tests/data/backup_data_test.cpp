#include "core/format_error.h"
#include "data/backup_data.h"
#include "data/backup_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>

namespace zelmo {

namespace {

// "table:count" for every table the data lists, sorted, or the refusal:
// of the text when it is read, or of a row as it is read.
QString summaryOf(const QByteArray &json)
{
    try {
        const BackupData data(json);
        QStringList out;
        for (const QString &table : data.tables()) {
            EXPECT_EQ(data.rows(table).size(), data.count(table));
            out << table + QLatin1Char(':') + QString::number(data.count(table));
        }
        std::sort(out.begin(), out.end());
        return out.join(QLatin1Char(' '));
    } catch (const FormatError &e) {
        return e.message();
    }
}

} // namespace

TEST(BackupData, TakesBothLayoutsAndRefusesWhatIsNotABackup)
{
    const std::pair<const char *, const char *> cases[] = {
        {R"({"version":2,"settings":{},"tables":{"tasks":[{"id":"a"},{"id":"b"}],"notes":[]}})", "notes:0 tasks:2"},
        {R"({"settings":{},"tables":{}})", ""},
        // Older: tasks, notes and files at the top, always listed.
        {R"({"settings":{"x":1},"tasks":[{"id":"a"}]})", "files:0 notes:0 tasks:1"},
        {R"({"settings":{},"notes":[],"extra":{"habits":[{"id":"h"}],"kv":[{"key":"k"}]}})",
         "files:0 habits:1 kv:1 notes:0 tasks:0"},
        // With "tables", members of the older layout are not read as rows.
        {R"({"settings":{},"tasks":[{"no":"id"}],"tables":{"notes":[{"id":"n"}]}})", "notes:1"},
        // A table named twice keeps its last list, as a JSON object does.
        {R"({"settings":{},"tables":{"tasks":[{"id":"a"}],"tasks":[]}})", "tasks:0"},
        {R"({"settings":{},"tables":{"unknown":[{"any":null}]}})", "unknown:1"},
        {R"({"tables":{}})", "Not a Zelmo backup"},
        {R"({"settings":[],"tables":{}})", "Not a Zelmo backup"},
        {R"({"settings":{},"tables":[]})", "Not a Zelmo backup"},
        {R"({"settings":{},"tables":{"tasks":{}}})", "Not a Zelmo backup"},
        {R"({"settings":{},"tables":{"tasks":[1]}})", "Not a Zelmo backup"},
        {R"({"settings":{},"tables":{"tasks":[{"title":"no id"}]}})", "Not a Zelmo backup"},
        {R"({"settings":{},"tables":{"tasks":[{"id":null}]}})", "Not a Zelmo backup"},
        {R"({"settings":{},"tables":{"tasks":[{"id":"a",}]}})", "Not a Zelmo backup"},
        {R"({"settings":{},"version":2x,"tables":{}})", "Not a Zelmo backup"},
        {R"({"settings":{},"tables":{}} trailing)", "Not a Zelmo backup"},
        {R"({"settings":{},"tables":{"files":[{"id":"f","path":"/v/"}]}})", "Not a Zelmo backup"},
        {R"({"settings":{},"tables":{"files":[{"id":7,"path":"/v/a"}]}})", "Not a Zelmo backup"},
        {R"({"settings":{},"tables":{"files":[{"id":"f","path":"/v/.."}]}})", "Not a Zelmo backup"},
        {R"({"settings":{},"tables":{"files":[{"id":"f","path":"/v/f_a.jpg"}]}})", "files:1"},
        {"", "Not a Zelmo backup"},
        {"PK\x03\x04", "Not a Zelmo backup"},
    };
    for (const auto &[json, expected] : cases)
        EXPECT_EQ(summaryOf(json), QString::fromUtf8(expected)) << json;
}

// Row by row, the data gives what parsing the whole document gives.
TEST(BackupData, RowsComeOneAtATimeAsTheWholeDocumentHoldsThem)
{
    QJsonArray tasks;
    for (int i = 0; i < 300; ++i)
        tasks.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("t%1").arg(i)},
                                 {QStringLiteral("title"), QStringLiteral("Line \"%1\"\n\u00e9").arg(i)},
                                 {QStringLiteral("priority"), i % 3},
                                 {QStringLiteral("amount"), i + 0.25},
                                 {QStringLiteral("done"), i % 2 == 0},
                                 {QStringLiteral("tags"), QJsonArray{QStringLiteral("a"), i}},
                                 {QStringLiteral("due"), QJsonValue::Null}});
    const QJsonObject root{{QStringLiteral("version"), 2},
                           {QStringLiteral("settings"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Asha")}}},
                           {QStringLiteral("tables"), QJsonObject{{QStringLiteral("tasks"), tasks}}}};
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);

    const BackupData data(json);
    EXPECT_EQ(data.settings(), root.value(QStringLiteral("settings")).toObject());
    ASSERT_EQ(data.count(QStringLiteral("tasks")), tasks.size());
    qsizetype i = 0;
    data.eachRow(QStringLiteral("tasks"), [&](Row &&row) {
        EXPECT_EQ(row, BackupFile::rowFrom(tasks.at(i).toObject())) << i;
        ++i;
    });
    EXPECT_EQ(i, tasks.size());
    EXPECT_EQ(data.count(QStringLiteral("notes")), 0);
    EXPECT_TRUE(data.rows(QStringLiteral("notes")).isEmpty());
    EXPECT_EQ(BackupFile::parse(json).tables.value(QStringLiteral("tasks")), data.rows(QStringLiteral("tasks")));
}

} // namespace zelmo

namespace zelmo {

namespace {

// The resident peak of this process since the last reset, in bytes.
qint64 residentPeak()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

bool resetResidentPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace

// Members a backup of a later edition may add are walked over, not parsed:
// a large one costs no copy of it. Their text must still be JSON.
TEST(BackupData, UnknownMembersAreSkippedWithoutACopyButMustBeJson)
{
    QByteArray json = R"({"settings":{},"later":[")";
    json += QByteArray(64 << 20, 'x');
    json += R"(",{"deep":[[[1,2.5e3,true,null,"\u00e9\n"]]]}],"tables":{"tasks":[{"id":"a"}]}})";
    if (!resetResidentPeak())
        GTEST_SKIP() << "the resident peak cannot be reset here";
    const qint64 base = residentPeak();
    {
        const BackupData data(json);
        EXPECT_EQ(data.count(QStringLiteral("tasks")), 1);
    }
    EXPECT_LT(residentPeak() - base, qint64(16) << 20);

    for (const char *bad :
         {R"({"settings":{},"later":[1 2],"tables":{}})", R"({"settings":{},"later":"\q","tables":{}})",
          R"({"settings":{},"later":{"a"},"tables":{}})", R"({"settings":{},"later":[1,],"tables":{}})",
          R"({"settings":{},"later":01,"tables":{}})", R"({"settings":{},"later":tru,"tables":{}})"})
        EXPECT_EQ(summaryOf(bad), QStringLiteral("Not a Zelmo backup")) << bad;
}

} // namespace zelmo
