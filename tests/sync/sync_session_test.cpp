/*
 * Plays a simulated phone against the hub over loopback and follows a session from its greeting
 * through the exchange of rows to file transfers and closing. A test usually gets a PhoneSim from
 * phone(), queues edits on it and then calls sync(), after which either side may announce changes
 * or pull again. Results are read from the messages the phone kept, the SyncEvents in events, the
 * lines of syncLog and the store itself. Those records grow during a test, so later steps note a
 * count first and wait for it to rise. Where something must not happen, there is no event to await
 * and the test lets a short fixed time pass instead.
 */
#include "data/vault_file.h"
#include "sync/hub_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// A "files" record as a phone sends it: no local path.
QJsonObject fileRow(const QString &id, const QString &name, qint64 size)
{
    // Going through VaultFile keeps the columns those of the stored record, without a second list
    // of names to maintain here.
    Row row = VaultFile(id, name, QString(), QString(), size).toMap();
    row.remove(QStringLiteral("path"));
    return HubTest::json(row);
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

struct SyncSessionTest : HubTest {
    // Counts the requests for one file among the messages the phone received, so a repeated
    // request shows up as 2.
    static int asked(const PhoneSim &sim, const QString &id)
    {
        return int(std::count_if(sim.messages.begin(), sim.messages.end(), [&](const QJsonObject &m) {
            return m.value(QStringLiteral("t")) == QStringLiteral("file_get") && m.value(QStringLiteral("id")) == id;
        }));
    }

    // Counts over the whole log of the test; callers compare with the count they took before.
    qsizetype droppedFiles() const
    {
        return std::count_if(syncLog.lines().begin(), syncLog.lines().end(),
                             [](const QString &line) { return line.contains(QStringLiteral(" dropped: ")); });
    }
};

TEST_F(SyncSessionTest, SixHundredRowsGoOutInThreePagesWithOneUpto)
{
    putNotes(600);
    PhoneSim &sim = phone();
    ASSERT_TRUE(sync(sim));

    // Pages hold up to 250 rows, so 600 make two full pages and a rest of 100.
    EXPECT_EQ(sim.pageRows, (QList<int>{250, 250, 100}));
    QList<bool> lasts;
    QSet<qint64> uptos;
    for (const QJsonObject &message : sim.messages)
        if (message.value(QStringLiteral("t")) == QStringLiteral("delta")) {
            lasts << message.value(QStringLiteral("last")).toBool();
            uptos << message.value(QStringLiteral("upto")).toInteger();
        }
    EXPECT_EQ(lasts, (QList<bool>{false, false, true}));
    // A set of one value: every page names the same counter, the one the store stands at, and not
    // the last row of its own page.
    EXPECT_EQ(uptos, QSet<qint64>{t.store->seq()});
    EXPECT_EQ(sim.rowCount(), 600);
    EXPECT_EQ(sim.hubId, hubId);
    EXPECT_EQ(sim.hubName, QStringLiteral("desk"));
}

TEST_F(SyncSessionTest, APullFromBeyondTheCounterIsAnsweredFromTheStart)
{
    putNotes(3);
    PhoneSim::Options options;
    // Leaves the phone's pull to the test, which has to change since before the pull goes out.
    options.autoPull = false;
    PhoneSim &sim = phone(options);
    ASSERT_TRUE(sim.connectTo(server->port()));
    // This is the computer's own pull from the phone; it completes although the phone has asked
    // for nothing yet.
    ASSERT_TRUE(waitUntil([&] { return countOf(SyncEvent::Kind::Synced) == 1; }));
    EXPECT_EQ(sim.rowCount(), 0);
    // No row has a number this high, so looking only for rows after since would find none. All
    // three must come instead, and since must fall back to the real counter.
    sim.since = t.store->seq() + 1000;
    sim.pull();
    ASSERT_TRUE(waitUntil([&] { return sim.syncs == 1; }));
    EXPECT_EQ(sim.rowCount(), 3);
    EXPECT_EQ(sim.since, t.store->seq());
}

TEST_F(SyncSessionTest, NothingToSendIsOneLastEmptyPageAndASyncOfNone)
{
    PhoneSim &sim = phone();
    ASSERT_TRUE(sync(sim));
    // An empty page is still sent, because its last flag is what tells the phone that the pull is
    // over.
    EXPECT_EQ(sim.pageRows, QList<int>{0});
    EXPECT_EQ(events.last().kind, SyncEvent::Kind::Synced);
    EXPECT_EQ(events.last().count, 0);
    // The default of -1 tells a stored 0 apart from no number stored at all.
    EXPECT_EQ(host.numbers.value(paired[0].deviceId, -1), 0);
}

TEST_F(SyncSessionTest, EditsOnBothSidesMeetByTheMergeRules)
{
    const QString deskNote = newId();
    const QString phoneNote = newId();
    Note note(deskNote);
    note.title = QStringLiteral("desk 1");
    runTask(t.store->saveNote(note));
    PhoneSim &sim = phone();
    // Queued before the connection, so the first sync has one new note to carry each way.
    sim.edit(Tables::notes, HubTest::note(phoneNote, QStringLiteral("phone 1")));
    ASSERT_TRUE(sync(sim));
    EXPECT_EQ(stored(Tables::notes, phoneNote).value(QStringLiteral("title")), QStringLiteral("phone 1"));
    ASSERT_TRUE(sim.find(Tables::notes, deskNote));
    // The phone's counter when it answered, before it took the desk's note.
    EXPECT_EQ(host.numbers.value(paired[0].deviceId), 1);

    // The phone's later edit of the desk's note wins; the desk's later edit
    // of the phone's note wins over an older one from the phone.
    QTest::qWait(5);
    sim.edit(Tables::notes, HubTest::note(deskNote, QStringLiteral("phone 2")));
    // Puts the computer's next edit an hour ahead. "phone 3" is made after "desk 2" in this test
    // but carries an earlier time, and the time of the edit decides, not the order of arrival.
    t.clock.advance(3600 * 1000);
    Note later(phoneNote);
    later.title = QStringLiteral("desk 2");
    runTask(t.store->saveNote(later));
    sim.edit(Tables::notes, HubTest::note(phoneNote, QStringLiteral("phone 3")));
    const qsizetype synced = countOf(SyncEvent::Kind::Synced);
    sim.sendChanged();
    ASSERT_TRUE(waitUntil([&] { return countOf(SyncEvent::Kind::Synced) > synced; }));
    // Read only after the computer has merged the phone's edits, so the pull that follows brings
    // back the merged rows and not an earlier state.
    const int syncs = sim.syncs;
    sim.pull();
    ASSERT_TRUE(waitUntil([&] { return sim.syncs > syncs; }));

    EXPECT_EQ(stored(Tables::notes, deskNote).value(QStringLiteral("title")), QStringLiteral("phone 2"));
    EXPECT_EQ(stored(Tables::notes, phoneNote).value(QStringLiteral("title")), QStringLiteral("desk 2"));
    EXPECT_EQ(sim.find(Tables::notes, phoneNote)->row.value(QStringLiteral("title")), QStringLiteral("desk 2"));
    EXPECT_EQ(sim.find(Tables::notes, deskNote)->row.value(QStringLiteral("title")), QStringLiteral("phone 2"));
    // The store shows what came in without a restart.
    const auto shown = std::find_if(t.store->notes().begin(), t.store->notes().end(),
                                    [&](const NotePtr &n) { return n->id == deskNote; });
    // notes() is the list the store holds in memory, checked apart from the rows read through
    // stored().
    ASSERT_NE(shown, t.store->notes().end());
    EXPECT_EQ((*shown)->title, QStringLiteral("phone 2"));
}

TEST_F(SyncSessionTest, AFileOnlyOnThePhoneIsFetchedWhole)
{
    const QString id = newId();
    // The different ending makes a lost or misplaced tail visible: 300003 bytes have to come back
    // in order.
    const QByteArray bytes = QByteArray(300000, 'x') + "end";
    PhoneSim &sim = phone();
    // The record and the bytes are set separately on the phone; their sizes must agree or the
    // transfer is dropped.
    sim.edit(Tables::files, fileRow(id, QStringLiteral("scan.pdf"), bytes.size()));
    sim.addFile(id, bytes);
    ASSERT_TRUE(sync(sim));
    // The sync covers rows only; the file follows on its own and needs its own wait.
    ASSERT_TRUE(waitUntil([&] { return countOf(SyncEvent::Kind::FileReceived) == 1; }));

    ASSERT_EQ(t.store->files().size(), 1);
    const VaultFilePtr file = t.store->files().first();
    EXPECT_TRUE(t.store->hasLocalFile(*file));
    QFile written(file->path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), bytes);
    EXPECT_FALSE(QFile::exists(file->path + QStringLiteral(".part")));
}

// A transfer whose length is not the record's leaves no file and no part
// file behind, and the file still counts as missing.
TEST_F(SyncSessionTest, AShortOrLongTransferIsDropped)
{
    const QByteArray bytes(200000, 'y');
    // One byte short, one byte over and nothing at all, each against a record that promises
    // 200000.
    for (const QByteArray &instead : {bytes.left(199999), bytes + "z", QByteArray()}) {
        SCOPED_TRACE(instead.size());
        const QString id = newId();
        const qsizetype dropped = droppedFiles();
        PhoneSim &sim = phone();
        sim.edit(Tables::files, fileRow(id, QStringLiteral("photo.jpg"), bytes.size()));
        sim.addFile(id, bytes);
        sim.serveInstead(id, instead);
        ASSERT_TRUE(sync(sim));
        // Exactly one request and one new "dropped" line: the failure is noted and the file is not
        // asked for again at once.
        ASSERT_TRUE(waitUntil([&] { return asked(sim, id) == 1 && droppedFiles() == dropped + 1; }));
        // Leaves time for a second request or a late file to appear before the checks below.
        QTest::qWait(50);
        const auto record = std::find_if(t.store->files().begin(), t.store->files().end(),
                                         [&](const VaultFilePtr &f) { return f->id == id; });
        // The record itself stays, since the rows were merged before the transfer failed.
        ASSERT_NE(record, t.store->files().end());
        EXPECT_FALSE(t.store->hasLocalFile(**record));
        EXPECT_FALSE(QFile::exists((*record)->path + QStringLiteral(".part")));
        EXPECT_EQ(countOf(SyncEvent::Kind::FileReceived), 0);
        // Ends this phone's session so that it takes no part in the next round.
        sim.disconnectNow();
    }
}

TEST_F(SyncSessionTest, FilesAboveTheLimitWaitForApproval)
{
    const QString atLimit = newId();
    const QString above = newId();
    PhoneSim &sim = phone();
    // No bytes are given to the phone, as only the requests matter here. The limit is inclusive: a
    // file of exactly kLargeFileBytes is fetched unasked, one byte more waits.
    sim.edit(Tables::files, fileRow(atLimit, QStringLiteral("a.mov"), SyncSession::kLargeFileBytes));
    sim.edit(Tables::files, fileRow(above, QStringLiteral("b.mov"), SyncSession::kLargeFileBytes + 1));
    ASSERT_TRUE(sync(sim));
    ASSERT_TRUE(waitUntil([&] { return sim.count(QStringLiteral("file_get")) == 1; }));

    const auto asked = std::find_if(sim.messages.begin(), sim.messages.end(), [](const QJsonObject &m) {
        return m.value(QStringLiteral("t")) == QStringLiteral("file_get");
    });
    EXPECT_EQ(asked->value(QStringLiteral("id")).toString(), atLimit);
    const auto waiting = std::find_if(events.begin(), events.end(),
                                      [](const SyncEvent &e) { return e.kind == SyncEvent::Kind::FilesNeedApproval; });
    ASSERT_NE(waiting, events.end());
    // The event lists just the file that has to wait, not the one already asked for.
    ASSERT_EQ(waiting->files.size(), 1);
    EXPECT_EQ(waiting->files.first()->id, above);
    // Approved, it is asked for.
    hub.session(paired[0].deviceId)->requestFile(above);
    // The total is two: the earlier request for the smaller file and the one requestFile() sends
    // whatever the size.
    ASSERT_TRUE(waitUntil([&] { return sim.count(QStringLiteral("file_get")) == 2; }));
}

TEST_F(SyncSessionTest, RowsFromOnePhoneAreAnnouncedToTheOther)
{
    PhoneSim &first = phone();
    PhoneSim &second = phone();
    // Brings the second phone to one finished sync of no rows, so the announcement accounts for
    // the second.
    ASSERT_TRUE(sync(second));
    first.edit(Tables::notes, HubTest::note(newId(), QStringLiteral("from the first")));
    ASSERT_TRUE(sync(first));

    ASSERT_TRUE(waitUntil([&] { return second.changedSeen == 1 && second.syncs == 2; }));
    EXPECT_EQ(second.rowCount(), 1);
    // The sender itself is not told, and a pull that took nothing in tells no one.
    EXPECT_EQ(first.changedSeen, 0);
    const int syncs = second.syncs;
    // The computer pulls again but gets no new row, so it has nothing to pass on.
    first.sendChanged();
    QTest::qWait(100);
    EXPECT_EQ(second.changedSeen, 1);
    EXPECT_EQ(second.syncs, syncs);
}

TEST_F(SyncSessionTest, AChangedDuringAPullCausesOneMorePull)
{
    PhoneSim::Options options;
    // The phone keeps the computer's pull unanswered until answerPull(), which holds the computer
    // in the middle of its pull.
    options.holdPulls = true;
    PhoneSim &sim = phone(options);
    ASSERT_TRUE(sim.connectTo(server->port()));
    ASSERT_TRUE(waitUntil([&] { return sim.count(QStringLiteral("pull")) == 1; }));
    // The computer waits for the phone's pages: two "changed" ask once more.
    sim.sendChanged();
    sim.sendChanged();
    QTest::qWait(50);
    EXPECT_EQ(sim.count(QStringLiteral("pull")), 1);
    // Ending the first pull releases the one that was remembered. Two notices were enough for one,
    // as a single later pull covers both.
    sim.answerPull();
    ASSERT_TRUE(waitUntil([&] { return sim.count(QStringLiteral("pull")) == 2; }));
    sim.answerPull();
    QTest::qWait(100);
    // One pull from the start and one for the two notices; a third would mean that each notice was
    // queued separately.
    EXPECT_EQ(sim.count(QStringLiteral("pull")), 2);
    EXPECT_EQ(countOf(SyncEvent::Kind::Synced), 2);
}

TEST_F(SyncSessionTest, ARecordedSessionPlayedAgainChangesNothing)
{
    PhoneSim &sim = phone();
    sim.edit(Tables::notes, HubTest::note(newId(), QStringLiteral("once")));
    ASSERT_TRUE(sync(sim));
    // Copied before the disconnect: these are the encrypted messages just as they went over the
    // wire.
    const QList<QByteArray> recorded = sim.sent;
    sim.disconnectNow();
    const Rows before = t.query(QStringLiteral("SELECT * FROM notes"));
    const qint64 seq = t.store->seq();
    const qsizetype ready = countOf(SyncEvent::Kind::PeerReady);

    // Knows neither the paired key nor the device's id; all it has is the recorded bytes, which
    // were valid in their own session.
    PhoneSim replay({newId(), {}, QByteArray(32, 'z')});
    ASSERT_TRUE(replay.connectTo(server->port(), QStringLiteral("/sync"), false));
    // Sent in their first order, so the recorded greeting is the first message the server sees.
    for (const QByteArray &sealed : recorded)
        replay.sendSealed(sealed);
    ASSERT_TRUE(waitUntil([&] { return replay.closed; }));

    // The old greeting must not even count as an arrival, let alone change a row or the counter.
    EXPECT_EQ(countOf(SyncEvent::Kind::PeerReady), ready);
    EXPECT_EQ(t.query(QStringLiteral("SELECT * FROM notes")), before);
    EXPECT_EQ(t.store->seq(), seq);
}

TEST_F(SyncSessionTest, ANewerSessionReplacesTheOlderOnlyOnceItsGreetingPassed)
{
    PhoneSim &sim = phone();
    ASSERT_TRUE(sync(sim));
    // Kept for its address alone, to show below that a failed attempt leaves this session in
    // place.
    SyncSession *first = hub.session(paired[0].deviceId);
    ASSERT_TRUE(first);

    // The same key with a greeting that names another device goes nowhere.
    PhoneSim stranger({newId(), {}, QByteArray(32, 'a')});
    ASSERT_TRUE(stranger.connectTo(server->port()));
    ASSERT_TRUE(waitUntil([&] { return stranger.closed; }));
    EXPECT_TRUE(sim.isConnected());
    EXPECT_EQ(hub.session(paired[0].deviceId), first);

    // Key and device id both match now. The older session closes only after this greeting has been
    // accepted.
    PhoneSim again({paired[0].deviceId, {}, QByteArray(32, 'a')});
    ASSERT_TRUE(again.connectTo(server->port()));
    ASSERT_TRUE(waitUntil([&] { return sim.closed && again.syncs == 1; }));
    EXPECT_NE(hub.session(paired[0].deviceId), nullptr);
    EXPECT_TRUE(again.isConnected());
}

TEST_F(SyncSessionTest, AFirstMessageNoKeyOpensIsDropped)
{
    // Sets up a paired phone, so there is a known key to try and the failure is not for want of
    // one.
    phone();
    PhoneSim unknown({newId(), {}, QByteArray(32, 'q')});
    ASSERT_TRUE(unknown.connectTo(server->port()));
    ASSERT_TRUE(waitUntil([&] { return unknown.closed; }));
    EXPECT_TRUE(std::any_of(syncLog.lines().begin(), syncLog.lines().end(), [](const QString &line) {
        return line.contains(QStringLiteral("dropped connection from 127.0.0.1 (no valid first message"));
    }));
    EXPECT_EQ(countOf(SyncEvent::Kind::PeerReady), 0);
}

TEST_F(SyncSessionTest, ThePendingKeyOpensOnlyWhilePairingIsOpen)
{
    const QByteArray key(32, 'k');
    // The pending key is not set yet, so the same bytes that work further down open nothing here.
    PhoneSim early({newId(), {}, key});
    ASSERT_TRUE(early.connectTo(server->port()));
    ASSERT_TRUE(waitUntil([&] { return early.closed; }));

    // The device id is empty because it is not known before the greeting arrives. The key is held
    // as Base64 text, while PhoneSim takes the 32 raw bytes.
    pending = PeerKey{{}, QString::fromLatin1(key.toBase64())};
    QString keyOfEvent;
    QObject::connect(&hub, &SyncHub::happened, [&](const SyncEvent &, const QString &k) { keyOfEvent = k; });
    PhoneSim pairing({newId(), {}, key});
    ASSERT_TRUE(pairing.connectTo(server->port()));
    ASSERT_TRUE(waitUntil([&] { return countOf(SyncEvent::Kind::PeerReady) == 1; }));
    // The event hands over the key that opened the session, by which a listener can tell that it
    // belongs to this pairing.
    EXPECT_EQ(keyOfEvent, pending->key);
}

TEST_F(SyncSessionTest, APingIsAnsweredAndClosingHappensOnce)
{
    PhoneSim &sim = phone();
    ASSERT_TRUE(sync(sim));
    SyncSession *session = hub.session(paired[0].deviceId);
    ASSERT_TRUE(session);
    // Completes only when the phone's answer has come or the attempt is given up, so it has to run
    // as a task.
    EXPECT_TRUE(runTask(session->isAlive()));

    // The first reason is the one kept; the second call adds neither an event nor a log line.
    session->close(QStringLiteral("done"));
    session->close(QStringLiteral("again"));
    // Needs no wait: the event is recorded by the time close() returns, while the phone learns of
    // it later through its socket.
    EXPECT_EQ(countOf(SyncEvent::Kind::SessionClosed), 1);
    EXPECT_EQ(std::count_if(syncLog.lines().begin(), syncLog.lines().end(),
                            [](const QString &line) { return line.contains(QStringLiteral("closed")); }),
              1);
    EXPECT_TRUE(syncLog.lines().last().endsWith(QStringLiteral("session with Test phone closed: done")));
    EXPECT_TRUE(waitUntil([&] { return sim.closed; }));
}

TEST_F(SyncSessionTest, ABrandNewPhoneIsSeededBeforeItsFirstPull)
{
    PhoneSim::Options options;
    // Makes the phone present itself as new. The line break in its name must turn into a space
    // before the name reaches the log or an event.
    options.fresh = true;
    options.name = QStringLiteral("New\nphone");
    PhoneSim &sim = phone(options);
    ASSERT_TRUE(sync(sim));
    EXPECT_TRUE(std::any_of(syncLog.lines().begin(), syncLog.lines().end(), [](const QString &line) {
        return line.endsWith(QStringLiteral("New phone is brand new: sharing PIN and settings with it"));
    }));
    EXPECT_EQ(events.first().name, QStringLiteral("New phone"));
}

TEST(SyncSessionNames, PeerNamesAreCleanedAndIdsUuidShaped)
{
    // Line breaks and tabs become spaces, other control and invisible characters vanish, and the
    // ends are trimmed. For an escape sequence this removes the escape character and leaves its
    // visible rest, "[31m". A name with nothing left becomes "device", and a long one is cut at
    // kMaxNameChars.
    const struct {
        QString in;
        QString out;
    } names[] = {
        {QStringLiteral("Pixel 8"), QStringLiteral("Pixel 8")},
        {QStringLiteral("  a\nb\tc\x1b[31m "), QStringLiteral("a b c[31m")},
        {QStringLiteral("a\u200bb\u0000c"), QStringLiteral("abc")},
        {QString(), QStringLiteral("device")},
        {QStringLiteral("\u202e\u0007"), QStringLiteral("device")},
        {QString(200, QLatin1Char('n')), QString(SyncSession::kMaxNameChars, QLatin1Char('n'))},
    };
    for (const auto &name : names)
        EXPECT_EQ(SyncSession::cleanName(name.in), name.out) << name.in.toStdString();

    EXPECT_TRUE(SyncSession::isPeerId(QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427")));
    // The form must match from end to end: braces, one character too many, or a slash in place of
    // the last digit at the right length are all refused.
    for (const char *bad : {"", "desk", "{1b4e28ba-2fa1-11d2-883f-0016d3cca427}",
                            "1b4e28ba-2fa1-11d2-883f-0016d3cca42/", "../../x", "1b4e28ba-2fa1-11d2-883f-0016d3cca427x"})
        EXPECT_FALSE(SyncSession::isPeerId(QString::fromLatin1(bad))) << bad;
}

} // namespace zelmo
