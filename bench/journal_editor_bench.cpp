// Typing into a long journal entry (50,000 characters): one keystroke in the
// middle of the body of the journal editor, delivered and painted, beside the
// same keystroke in a plain QPlainTextEdit holding the same text; and the
// preview of that body switched on beside a plain QTextBrowser given it.
// Goal: a keystroke stays far under 16 ms on the UI thread.
#include "bench_support.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "data/journal_store.h"
#include "journal/journal_editor.h"
#include "widgets/navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBrowser>

#include <memory>

using namespace zelmo;

namespace {

using BenchSupport::await;
using BenchSupport::freshFolder;

// Compares the journal editor with plain Qt widgets on the same long text, first for one keystroke
// and then for showing the Markdown preview. All four benchmarks share one Rig, which is built on
// first use and keeps its windows open. State therefore carries over: typed letters stay in the
// text, and the preview is switched off again after each timed switch. The keystroke benchmarks
// send events straight to the field and force the paint, so the time covers the work up to the
// finished picture.
QString longBody()
{
    const QString paragraph = QStringLiteral(
        "Woke up early and went for a long **walk** along the river before work. The morning was cold but "
        "clear and the light on the water made everything feel calm.\n- coffee\n- the train\n\n");
    QString body;
    while (body.size() < 50000)
        body += paragraph;
    body.truncate(50000);
    return body;
}

// Member order matters: the clock is built before the store that takes it, and members are
// destroyed in reverse, so the window goes before the journal and its data.
struct Rig {
    ManualClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 30))};
    DataStore data{clock};
    std::unique_ptr<JournalStore> journal;
    QWidget window;
    JournalEditor *editor = nullptr;
    QPlainTextEdit plain;
    QTextBrowser browser;

    Rig()
    {
        // The store has to be open before the journal store and the editor are built on it.
        await(data.init(freshFolder("journal-editor")));
        journal = std::make_unique<JournalStore>(data);
        window.resize(1000, 800);
        auto *navigator = new Navigator(&window);
        navigator->setGeometry(window.rect());
        navigator->setRootPage(new QWidget);
        editor = new JournalEditor(*journal, clock, {});
        navigator->push(editor);
        window.show();
        const QString body = longBody();
        editor->bodyField()->setPlainText(body);
        plain.resize(720, 800);
        plain.setPlainText(body);
        plain.show();
        browser.resize(720, 800);
        browser.show();
        // Done after the text is set, because setPlainText puts the cursor back at the start.
        for (QPlainTextEdit *field : {editor->bodyField(), &plain}) {
            QTextCursor cursor = field->textCursor();
            cursor.setPosition(25000);
            field->setTextCursor(cursor);
        }
        // Works off the pending layout and first paints, so they do not fall into the first
        // measurement.
        QApplication::processEvents();
    }
};

Rig &rig()
{
    // A local static is built on the first call, when QApplication exists; widgets at namespace
    // scope would be constructed before main and fail.
    static Rig made;
    return made;
}

void keystroke(QPlainTextEdit *field)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);
    // repaint paints at once, where update would only queue it. The call after it runs whatever
    // the edit left in the event queue.
    field->repaint();
    QApplication::processEvents();
}

void EditorKeystroke(benchmark::State &state)
{
    Rig &r = rig();
    // Read on each call, since the library may call this function several times with growing
    // iteration counts and earlier letters remain. After 100 iterations the count must be exactly
    // 100 higher.
    const qsizetype before = r.editor->bodyField()->document()->characterCount();
    for (auto _ : state)
        keystroke(r.editor->bodyField());
    if (r.editor->bodyField()->document()->characterCount() != before + qsizetype(state.iterations()))
        state.SkipWithError("the keys did not reach the body");
}

void PlainKeystroke(benchmark::State &state)
{
    Rig &r = rig();
    for (auto _ : state)
        keystroke(&r.plain);
}

void EditorPreviewOn(benchmark::State &state)
{
    Rig &r = rig();
    for (auto _ : state) {
        r.editor->setPreview(true);
        r.editor->previewView()->repaint();
        // Switching back is not timed, but without it the next iteration would find the preview
        // already on.
        state.PauseTiming();
        r.editor->setPreview(false);
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void PlainMarkdown(benchmark::State &state)
{
    Rig &r = rig();
    // Taken from the editor and not from longBody, so it includes the letters typed by then and
    // matches what the preview shows.
    const QString body = r.editor->bodyField()->toPlainText();
    for (auto _ : state) {
        r.browser.setMarkdown(body);
        r.browser.repaint();
    }
}

BENCHMARK(EditorKeystroke)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(PlainKeystroke)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(EditorPreviewOn)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(PlainMarkdown)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // QApplication has already removed Qt's own options from argv, which leaves the benchmark
    // flags to be read here.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
