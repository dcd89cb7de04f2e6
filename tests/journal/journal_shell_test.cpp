#include "journal/journal_editor.h"
#include "journal/journal_gate.h"
#include "journal/journal_home.h"
#include "journal/journal_pin_page.h"
#include "screens/home/shell_rig.h"
#include "screens/lock/pin_pad.h"
#include "services/setting_keys.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace zelmo {

// The shell's Journal page is the gate, made at each visit and gone with
// the next page; the app lock's lock of the journal closes it.
TEST(JournalInTheShell, EachVisitMakesAGateAndLeavingTheJournalEndsIt)
{
    ShellRig rig(QSize(800, 700), 0);
    runTask(rig.services.secrets->completeJournalSetup(QStringLiteral("app")));
    rig.shell->go(HomePage::journal);
    rig.settle();
    QPointer<JournalGate> gate = qobject_cast<JournalGate *>(rig.shell->currentPage());
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gate->stage(), JournalGate::Stage::Book);
    QTest::keyClicks(gate->pinPage()->pad(), QStringLiteral("4711"));
    rig.advance(PinPad::completeMs + 10);
    rig.settle();
    ASSERT_EQ(gate->stage(), JournalGate::Stage::Home);
    ASSERT_TRUE(rig.services.journalLock->inside());

    rig.shell->go(HomePage::tasks);
    rig.settle();
    EXPECT_TRUE(gate.isNull());
    EXPECT_FALSE(rig.services.journalLock->inside());

    rig.shell->go(HomePage::journal);
    rig.settle();
    gate = qobject_cast<JournalGate *>(rig.shell->currentPage());
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->stage(), JournalGate::Stage::Book) << "no grace time: the PIN again";

    // The app lock locks the journal too (start-up links them).
    QTest::keyClicks(gate->pinPage()->pad(), QStringLiteral("4711"));
    rig.advance(PinPad::completeMs + 10);
    rig.settle();
    ASSERT_EQ(gate->stage(), JournalGate::Stage::Home);
    rig.services.journalLock->lockNow();
    rig.settle();
    EXPECT_EQ(gate->stage(), JournalGate::Stage::Book);
    EXPECT_TRUE(rig.services.journalLock->needsPin());
}

// Entries of the journal's home open in the entry editor, pushed over the
// shell.
TEST(JournalInTheShell, ANewEntryOpensTheEntryEditor)
{
    ShellRig rig(QSize(800, 700), 0);
    runTask(rig.services.secrets->completeJournalSetup(QStringLiteral("app")));
    rig.shell->go(HomePage::journal);
    rig.settle();
    auto *gate = qobject_cast<JournalGate *>(rig.shell->currentPage());
    ASSERT_NE(gate, nullptr);
    QTest::keyClicks(gate->pinPage()->pad(), QStringLiteral("4711"));
    rig.advance(PinPad::completeMs + 10);
    rig.settle();
    ASSERT_EQ(gate->stage(), JournalGate::Stage::Home);
    gate->home()->openEntry(nullptr, JournalDraft{QDateTime(), QStringLiteral("A good day")});
    rig.advance(600);
    rig.settle();
    EXPECT_NE(qobject_cast<JournalEditor *>(rig.navigator->topPage()), nullptr);
}

} // namespace zelmo
