/*
 * Ends the event loop while something is still unsaved, shuts the application down, and then opens
 * the database again to see that the text arrived. One test has a save already running, the other
 * a journal entry that was only typed. Both point the data folder at a temporary home before
 * asking for its path, and let the application go out of scope before the database is read.
 */
#include "app_services.h"
#include "core/app_paths.h"
#include "core/detach.h"
#include "data/data_store.h"
#include "data/journal_store.h"
#include "data/note.h"
#include "journal/journal_editor.h"
#include "main.h"
#include "startup.h"
#include "support/temp_store.h"
#include "widgets/form_page.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <chrono>

namespace zelmo {

namespace {

// A form whose save is a while on its way to the store, as one that first
// copies a file into the vault is.
class SlowNoteForm : public FormPage {
public:
    SlowNoteForm(DataStore &data, QWidget *parent)
        : FormPage(Frame::Sheet, QStringLiteral("Note"), {}, parent), m_data(data)
    {
    }

protected:
    QCoro::Task<> write() override
    {
        // The form can be destroyed during the sleep, and m_data is reached through it, so the
        // guard is tested before any member is used.
        QPointer<SlowNoteForm> self(this);
        co_await QCoro::sleepFor(std::chrono::milliseconds(300));
        if (!self)
            co_return;
        Note note(QStringLiteral("typed-before-quit"));
        note.title = QStringLiteral("Typed before quitting");
        co_await m_data.saveNote(std::move(note));
    }

private:
    DataStore &m_data;
};

// The program's data folder under a home of the test's own.
struct OwnDataHome {
    // The old value is read while the members are set up, before the body replaces it.
    OwnDataHome() : old(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", home.path().toUtf8()); }
    ~OwnDataHome() { qputenv("XDG_DATA_HOME", old); }
    QTemporaryDir home;
    QByteArray old;
};

} // namespace

TEST(Quitting, ASaveUnderWayWhenTheLoopEndsIsInTheDatabaseAfterARestart)
{
    OwnDataHome home;
    const QString folder = AppPaths::dataDir();
    {
        QMainWindow window;
        AppMain app(HostInfo{QStringLiteral("com.pelko"), QStringLiteral("quenby-tests"), QStringLiteral("Zelmo"),
                             QStringLiteral("1.9.6"), 49},
                    {});
        ASSERT_TRUE(app.start(&window));
        AppServices &services = app.startup()->services();
        // The services appear while events run; the journal pointer is taken as the sign that they
        // are there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return services.journal != nullptr; }, 10000));
        auto *form = new SlowNoteForm(*services.data, &window);
        // The save starts at once, the loop ends after about 20 ms and the form reaches the store
        // only after 300 ms, so the quit falls in the middle of the save.
        QTimer::singleShot(0, form, [form] { detach(form->save()); });
        // Quit as the tray's Quit and SIGTERM do: the loop ends at once.
        QTimer::singleShot(20, qApp, [] { QCoreApplication::exit(0); });
        QApplication::exec();
        // Proves that the save really was unfinished here; otherwise the test would pass without
        // trying the case.
        EXPECT_TRUE(form->isWriting());
        app.shutdown();
    }
    TempStore reopened(folder);
    const Rows rows = reopened.query(QStringLiteral("SELECT title FROM notes WHERE id = 'typed-before-quit'"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(QStringLiteral("title")), QStringLiteral("Typed before quitting"));
}

TEST(Quitting, AJournalEntryTypedWhenTheAppQuitsIsInTheDatabaseAfterARestart)
{
    OwnDataHome home;
    const QString folder = AppPaths::dataDir();
    QString id;
    {
        QMainWindow window;
        AppMain app(HostInfo{QStringLiteral("com.pelko"), QStringLiteral("quenby-tests"), QStringLiteral("Zelmo"),
                             QStringLiteral("1.9.6"), 49},
                    {});
        ASSERT_TRUE(app.start(&window));
        AppServices &services = app.startup()->services();
        ASSERT_TRUE(QTest::qWaitFor([&] { return services.journal != nullptr; }, 10000));
        auto *editor = new JournalEditor(*services.journal, services.data->clock(), {}, &window);
        editor->bodyField()->setPlainText(QStringLiteral("Typed as the session ended"));
        // Copied out now, because the editor is a child of the window and goes with it at the end
        // of the block.
        id = editor->edited().id;
        // Nothing in this test asks the editor to save, so the text can only reach the database
        // through the application's own work.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QApplication::exec();
        app.shutdown();
    }
    TempStore reopened(folder);
    const Rows rows = reopened.query(QStringLiteral("SELECT body FROM journal_entries WHERE id = ?"), {id});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(QStringLiteral("body")), QStringLiteral("Typed as the session ended"));
}

} // namespace zelmo
