/*
 * Keeps a diagnostics log: lines are stamped, masked and queued by the calling thread, and a
 * background thread writes them in batches. Errors go through the same queue but are written out
 * before the caller continues. Hooks for Qt messages and for std::terminate feed the log, then
 * pass on to the handlers that were there before. init() opens the file and accepts lines; close()
 * undoes this, and init() may follow again.
 */
#include "core/diag.h"

#include "core/app_paths.h"
#include "core/platform_error.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRecursiveMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QWaitCondition>

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <typeinfo>

namespace zelmo {

namespace {

// In bytes, 300 KiB. It is checked only when the log is opened, so the file can grow past it
// during a run.
constexpr qint64 kTrimAbove = 307200;
constexpr int kMaxStackLines = 14;
constexpr int kMaxQuietMessage = 200;
constexpr int kGatherMs = 250;
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;

// Where both mutexes are held, fileMutex is taken first and queueMutex second. Keep that order, or
// the writer and a caller can deadlock.
struct DiagState {
    // Held while lines go to the file and while it opens or closes; the
    // callers of event() never take it, so they never wait on the disk.
    QRecursiveMutex fileMutex;
    std::unique_ptr<QFile> file;
    bool hooksInstalled = false;
    QtMessageHandler previousMessageHandler = nullptr;
    std::terminate_handler previousTerminate = nullptr;

    // Lines waiting for the writer thread, the counts and the open path.
    QMutex queueMutex;
    QWaitCondition wake;
    QByteArray pending;
    // Kept apart from the file and under queueMutex, so asking for the path does not wait for a
    // write.
    QString path;
    QHash<QString, int> counts;
    bool accepting = false;
    bool stopping = false;
    std::thread writer;

    // Destroying a std::thread that is still joinable ends the program, so the writer is joined
    // first.
    ~DiagState() { stopWriter(); }
    void stopWriter();
};

DiagState &state()
{
    static DiagState s;
    return s;
}

// A Qt message raised while the log itself is writing must not come back in.
thread_local bool t_writing = false;

// Writes every waiting line, in the order they were added.
void writePending()
{
    DiagState &s = state();
    // fileMutex is recursive, so it would not stop this thread from entering again during its own
    // write; the flag does.
    if (t_writing)
        return;
    // Taken before the queue is emptied. The other way round, the writer and a thread logging an
    // error could each take a batch and write them in the wrong order.
    QMutexLocker fileLock(&s.fileMutex);
    QByteArray lines;
    {
        QMutexLocker queueLock(&s.queueMutex);
        // The swap keeps queueMutex held for a moment only. With no file open, the lines taken
        // here are dropped.
        lines.swap(s.pending);
    }
    if (!s.file || lines.isEmpty())
        return;
    t_writing = true;
    if (s.file->write(lines) == lines.size())
        s.file->flush();
    t_writing = false;
}

void runWriter()
{
    DiagState &s = state();
    for (;;) {
        {
            QMutexLocker lock(&s.queueMutex);
            while (s.pending.isEmpty() && !s.stopping)
                s.wake.wait(&s.queueMutex);
            // An empty queue here means a stop was asked for. Waiting lines are written first, and
            // the next round returns.
            if (s.pending.isEmpty())
                return;
            // Lines that come in a burst go in one write, so the file changes
            // a few times a second at most, not once for every line.
            const QDeadlineTimer gathered(kGatherMs);
            // Further lines do not end the wait, but a stop does. A line at 0 ms and others up to
            // 250 ms later share one write.
            while (!s.stopping && !gathered.hasExpired())
                s.wake.wait(&s.queueMutex, gathered);
        }
        // The queue lock is released by now, as writePending() has to take the file lock first.
        writePending();
    }
}

// Call this with neither mutex held: it locks the queue itself, and the writer needs the file lock
// to finish its last lines before join() returns.
void DiagState::stopWriter()
{
    if (!writer.joinable())
        return;
    {
        QMutexLocker lock(&queueMutex);
        stopping = true;
        wake.wakeAll();
    }
    writer.join();
    // Reset so that a writer started by a later init() does not stop at once.
    stopping = false;
}

void startWriter()
{
    DiagState &s = state();
    // A second init() keeps the running writer; assigning over a joinable thread would end the
    // program.
    if (!s.writer.joinable())
        s.writer = std::thread(runWriter);
}

void add(const QString &text)
{
    if (t_writing)
        return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Masking runs before the queue is locked, so slow patterns hold up no other thread. The flag
    // drops any Qt message that masking raises on this thread, which would otherwise lead back
    // here.
    t_writing = true;
    const QByteArray line = (stamp + QLatin1Char(' ') + Diag::clean(text) + QLatin1Char('\n')).toUtf8();
    t_writing = false;
    DiagState &s = state();
    QMutexLocker lock(&s.queueMutex);
    // False before init(), after close() and when the log could not be opened; the line is then
    // dropped.
    if (!s.accepting)
        return;
    // The writer is already awake for a queue that was not empty.
    const bool first = s.pending.isEmpty();
    s.pending += line;
    if (first)
        s.wake.wakeOne();
}

void addError(const QString &where, const QString &kind, const QString &message, const QString &context,
              const QString &platformPart, const QString &stack)
{
    // One arg() call with all three values replaces the markers in a single pass, so a "%1" inside
    // the message stays as it is.
    QString text = QStringLiteral("ERROR %1: %2: %3").arg(where, kind, message);
    if (!context.isEmpty())
        text += QStringLiteral(" (while %1)").arg(context);
    text += platformPart;
    int written = 0;
    for (const QString &line : stack.split(QLatin1Char('\n'))) {
        // Only lines with text count towards the limit, so blank ones use up none of the 14.
        if (written == kMaxStackLines)
            break;
        if (line.trimmed().isEmpty())
            continue;
        text += QLatin1String("\n    ") + line;
        ++written;
    }
    add(text);
    // An error may be the last thing the program does: it is on disk before
    // the caller goes on.
    writePending();
}

void trimIfLong(const QString &path)
{
    QFile file(path);
    if (!file.exists() || file.size() <= kTrimAbove || !file.open(QIODevice::ReadOnly))
        return;
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    // A file ending in a newline splits into one empty piece too many, which would come back as a
    // blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The newer half is kept, counted in lines rather than bytes: of 5 lines, from is 2 and the
    // last 3 stay.
    const qsizetype from = lines.size() / 2;
    QByteArray kept;
    for (qsizetype i = from; i < lines.size(); ++i)
        kept += lines[i] + '\n';
    // The new text goes to a temporary file that replaces the log only on commit(), so an
    // interrupted trim leaves the old log in place.
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.setPermissions(kPrivateFile);
        out.write(kept);
        out.commit();
    }
}

// A trim cut short leaves its temporary copy ("diagnostics.log.XXXXXX")
// beside the log.
void removeStaleCopies(const QDir &dir)
{
    static const QRegularExpression temporary(QStringLiteral(R"(^diagnostics\.log\.[A-Za-z0-9]{6}$)"));
    const QStringList names = dir.entryList({QStringLiteral("diagnostics.log.*")}, QDir::Files | QDir::Hidden);
    // The wildcard also finds names such as "diagnostics.log.old"; the pattern spares those whose
    // ending is not exactly six letters or digits.
    for (const QString &name : names)
        if (temporary.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
}

std::unique_ptr<QFile> openLog(const QString &folder)
{
    const QDir dir(folder);
    const QString path = dir.filePath(QStringLiteral("diagnostics.log"));
    removeStaleCopies(dir);
    // Trimming comes before opening because it replaces the file: a handle opened earlier would go
    // on writing to the replaced one.
    trimIfLong(path);
    auto file = std::make_unique<QFile>(path);
    // Created private; a log left readable by an older version is closed.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append, kPrivateFile))
        return nullptr;
    file->setPermissions(kPrivateFile);
    return file;
}

void onQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString category = context.category && qstrcmp(context.category, "default") != 0
                                 ? QString::fromUtf8(context.category)
                                 : QString();
    switch (type) {
    case QtWarningMsg:
        Diag::event(QStringLiteral("qt"), category.isEmpty() ? message : category + QLatin1String(": ") + message);
        break;
    case QtCriticalMsg:
        Diag::report(QStringLiteral("engine"), QStringLiteral("QtCritical"), message, {}, category);
        break;
    case QtFatalMsg:
        // Qt aborts the program once the handler returns from a fatal message, so the stack is
        // taken now; report() writes before it returns.
        Diag::report(QStringLiteral("engine"), QStringLiteral("QtFatal"), message, Diag::currentStack(), category);
        break;
    // Debug and info messages are not logged, but still reach the previous handler below.
    default:
        break;
    }
    if (QtMessageHandler previous = state().previousMessageHandler)
        previous(type, context, message);
}

void onTerminate()
{
    if (std::exception_ptr error = std::current_exception())
        Diag::error(QStringLiteral("uncaught"), error, Diag::currentStack());
    else
        Diag::report(QStringLiteral("uncaught"), QStringLiteral("terminate"),
                     QStringLiteral("terminate called without an exception"), Diag::currentStack());
    if (std::terminate_handler previous = state().previousTerminate)
        previous();
    // A terminate handler must not return; this covers having no previous handler, or one that
    // comes back.
    std::abort();
}

void installHooks()
{
    DiagState &s = state();
    // Installing twice would save these hooks as their own predecessors, and each would then call
    // itself without end.
    if (s.hooksInstalled)
        return;
    s.hooksInstalled = true;
    s.previousMessageHandler = qInstallMessageHandler(onQtMessage);
    s.previousTerminate = std::set_terminate(onTerminate);
}

void removeHooks()
{
    DiagState &s = state();
    if (!s.hooksInstalled)
        return;
    s.hooksInstalled = false;
    qInstallMessageHandler(s.previousMessageHandler);
    std::set_terminate(s.previousTerminate);
    s.previousMessageHandler = nullptr;
    s.previousTerminate = nullptr;
}

struct Mask {
    QRegularExpression pattern;
    QString replacement;
    // Text without this can hold no match: most lines skip the pattern.
    QLatin1String needle;
};

// The masks run in list order, each on the result of the one before. Those for named values keep
// the name and hide only the value: "code=abc&x=1" becomes "code=<secret>&x=1".
const QList<Mask> &masks()
{
    // An ASCII word character in these patterns: PCRE's \w without Unicode
    // properties. OAuth values also travel as parameters, JSON members and
    // headers, so those forms are masked whatever the value looks like.
    static const QList<Mask> list = {
        {QRegularExpression(QStringLiteral(R"re([\w.+-]+@[\w-]+\.[\w.]+)re")), QStringLiteral("<email>"),
         QLatin1String("@")},
        {QRegularExpression(QStringLiteral(R"re(ya29\.[\w-]+)re")), QStringLiteral("<token>"), QLatin1String("ya29.")},
        {QRegularExpression(QStringLiteral(R"re(Bearer\s+[\w.-]+)re")), QStringLiteral("Bearer <token>"),
         QLatin1String("Bearer")},
        {QRegularExpression(QStringLiteral(
             R"re("(refresh_token|refresh|access_token|id_token|code_verifier|client_secret|code)"(\s*):(\s*)"[^"]*")re")),
         QStringLiteral(R"re("\1"\2:\3"<secret>")re"), QLatin1String("\"")},
        {QRegularExpression(QStringLiteral(
             R"re((^|[?&\s"'])(refresh_token|access_token|id_token|code_verifier|client_secret|code)=[^&\s"'\]]+)re")),
         QStringLiteral(R"re(\1\2=<secret>)re"), QLatin1String("=")},
        {QRegularExpression(
             QStringLiteral(
                 R"re(\b(refresh_token|access_token|id_token|code_verifier|client_secret)(\s*):(\s*)[^\s,;"']+)re"),
             QRegularExpression::CaseInsensitiveOption),
         QStringLiteral(R"re(\1\2:\3<secret>)re"), QLatin1String(":")},
        // Google's refresh tokens and authorisation codes by their prefixes.
        {QRegularExpression(QStringLiteral(R"re(\b1//[\w-]{8,})re")), QStringLiteral("<token>"), QLatin1String("1//")},
        {QRegularExpression(QStringLiteral(R"re(\b4/[\w-]{8,})re")), QStringLiteral("<code>"), QLatin1String("4/")},
    };
    return list;
}

} // namespace

void Diag::init(const QString &versionText, const QString &folder)
{
    {
        DiagState &s = state();
        // Lines meant for a file opened before go there first.
        writePending();
        QMutexLocker lock(&s.fileMutex);
        const QString dir = folder.isEmpty() ? AppPaths::dataDir() : folder;
        // The old file is closed before openLog(), which may replace the log on disk.
        s.file.reset();
        if (AppPaths::ensurePrivateDir(dir))
            s.file = openLog(dir);
        QMutexLocker queueLock(&s.queueMutex);
        // If the folder or the file could not be made ready, logging stays off without an error to
        // the caller.
        s.accepting = s.file != nullptr;
        s.path = s.file ? s.file->fileName() : QString();
        if (s.accepting)
            startWriter();
    }
    event(QStringLiteral("app"), QStringLiteral("started ") + versionText);
    installHooks();
}

void Diag::event(const QString &topic, const QString &text)
{
    add(topic + QLatin1String(": ") + text);
}

void Diag::error(const QString &where, std::exception_ptr error, const QString &stack, const QString &context)
{
    try {
        // Rethrowing is how the type behind the pointer is found; the handlers below sort it. A
        // null pointer is still logged, as "no error".
        if (error)
            std::rethrow_exception(error);
        report(where, QStringLiteral("unknown"), QStringLiteral("no error"), stack, context);
    } catch (const std::exception &e) {
        Diag::error(where, e, stack, context);
    } catch (...) {
        report(where, QStringLiteral("unknown"), QStringLiteral("a non-standard exception"), stack, context);
    }
}

void Diag::error(const QString &where, const std::exception &error, const QString &stack, const QString &context)
{
    QString platformPart;
    // Platform errors carry a code and details besides their message, and these are added to the
    // line.
    if (const auto *platform = dynamic_cast<const PlatformError *>(&error))
        platformPart = QStringLiteral(" [code=%1 details=%2]").arg(platform->code(), platform->details());
    addError(where, kindOf(error), QString::fromUtf8(error.what()), context, platformPart, stack);
}

void Diag::report(const QString &where, const QString &kind, const QString &message, const QString &stack,
                  const QString &context)
{
    addError(where, kind, message, context, {}, stack);
}

// Logs an error that was dealt with, without flooding the log: for each pair of tag and kind, only
// the 1st, 10th, 100th and 1000th are written. 250 failures of one pair give three lines.
void Diag::quiet(const LogTag &tag, const std::exception &error)
{
    const QString kind = kindOf(error);
    const QString key = tag.text() + QLatin1Char(' ') + kind;
    int n = 0;
    {
        DiagState &s = state();
        QMutexLocker lock(&s.queueMutex);
        // The lock ends with this block because add() takes the same mutex, which is not
        // recursive.
        n = ++s.counts[key];
    }
    if (n == 1) {
        QString message = QString::fromUtf8(error.what());
        if (message.size() > kMaxQuietMessage)
            message = message.left(kMaxQuietMessage) + QLatin1String("...");
        add(QStringLiteral("handled %1: %2: %3").arg(tag.text(), kind, message));
    } else if (n == 10 || n == 100 || n == 1000) {
        add(QStringLiteral("handled %1: %2 again (%3 times so far)").arg(tag.text(), kind, QString::number(n)));
    }
}

void Diag::quiet(const LogTag &tag, std::exception_ptr error)
{
    try {
        // Unlike error(), a null pointer logs nothing here.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        quiet(tag, e);
    } catch (...) {
        quiet(tag, std::runtime_error("a non-standard exception"));
    }
}

QString Diag::clean(const QString &text)
{
    QString out = text;
    for (const Mask &mask : masks())
        if (out.contains(mask.needle))
            out.replace(mask.pattern, mask.replacement);
    return out;
}

QString Diag::kindOf(const std::exception &error)
{
    // typeid on a reference to a polymorphic object names its actual class, not std::exception. If
    // demangling fails, the raw name is used.
    const char *mangled = typeid(error).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    QString kind = QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
    // The log names the app's own errors as it always has, without the
    // namespace.
    if (kind.startsWith(QLatin1String("zelmo::")))
        kind.remove(0, 7);
    return kind;
}

QString Diag::currentStack()
{
    void *frames[kMaxStackLines + 4];
    const int count = backtrace(frames, kMaxStackLines + 4);
    // backtrace_symbols() returns one allocated block holding the strings too, so a single free()
    // releases it all. A null result gives an empty stack.
    std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    QStringList lines;
    for (int i = 1; symbols && i < count; ++i) // frame 0 is this function
        lines << QString::fromUtf8(symbols.get()[i]);
    return lines.join(QLatin1Char('\n'));
}

QString Diag::filePath()
{
    DiagState &s = state();
    QMutexLocker lock(&s.queueMutex);
    return s.path;
}

void Diag::flush()
{
    writePending();
}

void Diag::close()
{
    // The hooks go first, so Qt messages and terminate stop feeding the log. Then new lines are
    // refused, the writer drains the queue and ends, and only then does the file close.
    removeHooks();
    DiagState &s = state();
    {
        QMutexLocker lock(&s.queueMutex);
        s.accepting = false;
        s.path.clear();
        s.counts.clear();
    }
    s.stopWriter();
    writePending();
    QMutexLocker lock(&s.fileMutex);
    s.file.reset();
}

} // namespace zelmo
