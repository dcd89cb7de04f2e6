/*
 * Mirrors the stores' records to one Google spreadsheet, after a change or on request. Once init
 * has connected the stores, a change restarts a wait that ends in uploadNow; upload then copies
 * the sources, builds and hashes the tabs on another thread, and goes on to uploadAttempts,
 * writeOnce and afterUpload unless the stored hash already matches. One upload runs at a time,
 * guarded by m_running, while m_rerun notes a request that came meanwhile. The object may be
 * destroyed during a co_await, so a QPointer is tested before members are used again.
 */
#include "google/sheets_sync.h"

#include "core/detach.h"
#include "core/diag.h"
#include "core/json_writer.h"
#include "core/off_thread.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "google/desktop_google_auth.h"
#include "google/google_account.h"
#include "google/google_errors.h"
#include "google/google_http.h"
#include "google/sheets_gateway.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"

#include <QCryptographicHash>

namespace zelmo {

namespace {

const QString topic = QStringLiteral("sheets");

// An empty setting falls back to the rupee sign, so the sources always carry a symbol.
QString currencyOf(const SettingsService &settings)
{
    const QString symbol = settings.get(SettingKeys::currency);
    return symbol.isEmpty() ? QStringLiteral("₹") : symbol;
}

} // namespace

// The tabs of one upload and their content as the JSON the hash is made of.
struct SheetsSync::Built {
    QList<SheetTab> tabs;
    QStringList titles;
    QStringList clearTitles;
    // Counts records only, without the header rows; afterUpload stores it as gsRows.
    qint64 rows = 0;
    QByteArray content;
    QByteArray clear;

    // Works from its arguments alone, which lets upload run it away from the UI thread.
    static Built of(const SheetSources &sources, const QSet<QString> &kinds)
    {
        Built out;
        out.tabs = SheetRows(sources).build(kinds);
        QVariantList content;
        for (const SheetTab &tab : out.tabs) {
            out.titles << tab.title;
            out.rows += tab.rows.size();
            QVariantList rows;
            rows.reserve(tab.rows.size() + 1);
            rows << QVariant(tab.header);
            // A SheetRow is itself a QVariantList, and appending it bare would join its cells to
            // the outer list. The QVariant around it keeps it one element.
            for (const SheetRow &row : tab.rows)
                rows << QVariant(row);
            content << QVariant(QVariantList{tab.title, rows});
        }
        // Titles that were not built are to be emptied, so dropping a kind also removes its rows
        // from the sheet.
        for (const QString &title : SheetRows::titles())
            if (!out.titles.contains(title))
                out.clearTitles << title;
        out.content = JsonWriter::write(content);
        out.clear = JsonWriter::write(out.clearTitles);
        return out;
    }

    // SHA-1 of the list [spreadsheet id, content, clear titles].
    QString hashWith(const QString &sheetId) const
    {
        // Feeding the pieces in turn gives the same digest as hashing the joined text, without a
        // second copy of content. As the id is included, the same records count as changed for
        // another spreadsheet.
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData("[");
        hash.addData(JsonWriter::write(sheetId));
        hash.addData(",");
        hash.addData(content);
        hash.addData(",");
        hash.addData(clear);
        hash.addData("]");
        return QString::fromLatin1(hash.result().toHex());
    }
};

SheetsSync::SheetsSync(GoogleAccount &account, DataStore &data, HabitStore &habits, JournalStore &journal,
                       MoneyStore &money, SettingsService &settings, QObject *parent)
    : QObject(parent),
      m_account(account),
      m_data(data),
      m_habits(habits),
      m_journal(journal),
      m_money(money),
      m_settings(settings),
      m_factory([](HttpClient &client) { return std::make_unique<GoogleSheetsGateway>(client); }),
      m_timer(&NetTimer::system())
{
}

SheetsSync::~SheetsSync() = default;

// Only starts listening: nothing is uploaded until a store reports a change or uploadNow is
// called.
QCoro::Task<> SheetsSync::init()
{
    connect(&m_data, &DataStore::changed, this, &SheetsSync::dataChanged);
    connect(&m_money, &MoneyStore::changed, this, &SheetsSync::dataChanged);
    connect(&m_habits, &HabitStore::changed, this, &SheetsSync::dataChanged);
    connect(&m_journal, &JournalStore::changed, this, &SheetsSync::dataChanged);
    co_return;
}

bool SheetsSync::connected() const
{
    return m_account.user().has_value();
}

QString SheetsSync::email() const
{
    const std::optional<GoogleUser> user = m_account.user();
    return user ? user->email : QString();
}

bool SheetsSync::on() const
{
    return m_settings.get(SettingKeys::gsOn);
}

bool SheetsSync::autoUpload() const
{
    return m_settings.get(SettingKeys::gsAuto);
}

QSet<QString> SheetsSync::selected() const
{
    QSet<QString> out;
    // Without SkipEmptyParts an empty setting would give a set holding one empty kind instead of
    // an empty set.
    for (const QString &kind : m_settings.get(SettingKeys::gsTabs).split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.insert(kind);
    return out;
}

// afterUpload writes this time; an upload skipped for an equal hash leaves it as it was.
std::optional<QDateTime> SheetsSync::lastOk() const
{
    const std::optional<qint64> ms = m_settings.get(SettingKeys::gsLast);
    if (!ms)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms);
}

qint64 SheetsSync::lastRows() const
{
    return m_settings.get(SettingKeys::gsRows);
}

QUrl SheetsSync::addressOf(const QString &spreadsheetId)
{
    return QUrl(QStringLiteral("https://docs.google.com/spreadsheets/d/") +
                QString::fromUtf8(QUrl::toPercentEncoding(spreadsheetId)) + QStringLiteral("/edit"));
}

std::optional<QUrl> SheetsSync::sheetUrl() const
{
    const QString id = m_settings.get(SettingKeys::gsSheet);
    if (id.isEmpty())
        return std::nullopt;
    return addressOf(id);
}

// Each slot holds at most one wait. Changes that keep coming within the delay push the upload
// back, so a burst ends in a single upload. m_debounce and m_retry are separate, so a change does
// not cancel a waiting retry.
void SheetsSync::startTimer(std::unique_ptr<QObject> &slot, int ms)
{
    // Dropping the old context cancels its wait.
    slot = std::make_unique<QObject>();
    m_timer->after(ms, slot.get(), [this] { detach(uploadNow(false)); });
}

void SheetsSync::dataChanged()
{
    if (on() && autoUpload() && connected())
        startTimer(m_debounce, uploadDelayMs);
}

// Sign-in is not tested here, because uploadNow does so when the wait ends.
void SheetsSync::scheduleRetry()
{
    if (on() && autoUpload())
        startTimer(m_retry, retryDelayMs);
}

// Returns a message on failure. An empty result means the upload finished, had nothing to send,
// was left to a running one, or the object was destroyed.
QCoro::Task<std::optional<QString>> SheetsSync::uploadNow(bool force)
{
    if (!connected())
        co_return QStringLiteral("Sign in with Google first.");
    // There is no co_await between this test and setting m_running, so a second call on the same
    // thread cannot slip in between.
    if (m_running) {
        m_rerun = true;
        co_return std::nullopt;
    }
    QPointer<SheetsSync> self(this);
    m_running = true;
    m_lastError.reset();
    m_notice.reset();
    Q_EMIT changed();

    std::exception_ptr failure;
    try {
        co_await upload(force);
    } catch (...) {
        failure = std::current_exception();
    }
    // When the object is gone, even m_running must not be reset; the coroutine just ends.
    if (!self)
        co_return std::nullopt;
    std::optional<QString> message;
    if (failure) {
        // Busy and offline are the failures that start a retry wait here. The two general handlers
        // come last and are the ones that log the exception itself through Diag::error.
        try {
            std::rethrow_exception(failure);
        } catch (const SheetsGone &) {
            message = QStringLiteral("The spreadsheet could not be reached.");
        } catch (const GoogleAuthException &error) {
            message = error.message();
        } catch (const GoogleBusy &error) {
            message = error.message();
            scheduleRetry();
        } catch (const GoogleFailure &error) {
            message = error.message();
        } catch (const GoogleAuthExpired &) {
            message = QStringLiteral("Your Google sign-in expired. Please sign in again.");
        } catch (const GoogleOffline &) {
            scheduleRetry();
            message = QStringLiteral("No internet. Zelmo will try again in a few minutes.");
        } catch (const std::exception &error) {
            Diag::error(topic, failure);
            message = QStringLiteral("Upload failed: ") + QString::fromUtf8(error.what());
        } catch (...) {
            Diag::error(topic, failure);
            message = QStringLiteral("Upload failed: unknown error");
        }
    }
    // Cleared before changed is emitted, so a listener that calls uploadNow starts a new upload
    // instead of only setting m_rerun.
    m_running = false;
    Diag::event(topic, message ? QStringLiteral("upload failed - ") + *message : QStringLiteral("upload ok"));
    m_lastError = message;
    Q_EMIT changed();
    // The extra run goes through dataChanged: it waits out the delay again, and needs the mirror
    // and automatic upload to be on.
    if (m_rerun) {
        m_rerun = false;
        dataChanged();
    }
    co_return message;
}

QCoro::Task<> SheetsSync::upload(bool force)
{
    QPointer<SheetsSync> self(this);
    // Taken before the first co_await, while still on the caller's thread; the lambda below gets
    // copies and does not touch the stores.
    const SheetSources sources = SheetSources::of(m_data, m_money, m_habits, m_journal, currencyOf(m_settings));
    const QSet<QString> kinds = selected();
    const QString sheetId = m_settings.get(SettingKeys::gsSheet);
    // The tabs over years of records take longer than a frame: built beside.
    auto building = [sources, kinds, sheetId] {
        Built built = Built::of(sources, kinds);
        QString hash = built.hashWith(sheetId);
        return std::make_pair(std::move(built), std::move(hash));
    };
    const auto [built, hash] = co_await offThread(std::move(building));
    if (!self)
        co_return;
    // Nothing is chosen and no sheet exists, so there is nothing to write or empty. With a sheet
    // but no kinds the upload goes on, to empty its tabs.
    if (built.titles.isEmpty() && sheetId.isEmpty())
        co_return;
    if (!force && hash == m_settings.get(SettingKeys::gsHash))
        co_return;
    co_await uploadAttempts(built, sheetId);
}

// Makes at most two attempts, since both ways to continue need attempt to be 0. co_await is not
// allowed inside a handler, so the handlers only record what happened and the recovery follows
// after them.
QCoro::Task<> SheetsSync::uploadAttempts(Built built, QString sheetId)
{
    QPointer<SheetsSync> self(this);
    for (int attempt = 0;; ++attempt) {
        // Shared with writeOnce, which puts a newly created id in it; that way the id is known
        // here even if the write then throws.
        auto inUse = std::make_shared<QString>(sheetId);
        std::exception_ptr failure;
        bool expired = false;
        bool gone = false;
        try {
            co_await writeOnce(built, sheetId, inUse);
            if (!self)
                co_return;
            co_await afterUpload(built, *inUse);
            co_return;
        } catch (const GoogleAuthExpired &) {
            expired = true;
            failure = std::current_exception();
        } catch (const SheetsGone &) {
            gone = true;
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        // The sign-in may have lapsed since it was last used: drop it and let the second attempt
        // ask for a client again.
        if (expired && attempt == 0) {
            m_account.auth().invalidate();
            continue;
        }
        // inUse is empty when creating the sheet itself failed this way; then there is no earlier
        // sheet to replace and the error goes to the caller.
        if (gone && attempt == 0 && !inUse->isEmpty()) {
            m_notice = QStringLiteral("Your earlier spreadsheet could not be opened, so Zelmo made a new one.");
            co_await m_settings.set(SettingKeys::gsSheet, QString());
            if (!self)
                co_return;
            // The empty id makes the next writeOnce create a spreadsheet.
            sheetId.clear();
            continue;
        }
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> SheetsSync::writeOnce(Built built, QString sheetId, std::shared_ptr<QString> inUse)
{
    QPointer<SheetsSync> self(this);
    // The client and its gateway serve this attempt only.
    const std::unique_ptr<BearerClient> client = co_await m_account.auth().client(true);
    if (!self)
        co_return;
    // The gateway keeps a reference to the client, so the client must be declared first to be
    // destroyed last.
    const std::unique_ptr<SheetsGateway> gateway = m_factory(*client);
    if (sheetId.isEmpty()) {
        *inUse = co_await gateway->create(QStringLiteral("Zelmo"), built.titles);
        if (!self)
            co_return;
        // Stored before the cells are written, so the id stays in the settings if the write then
        // fails, for example by going offline.
        co_await m_settings.set(SettingKeys::gsSheet, *inUse);
        if (!self)
            co_return;
    }
    co_await gateway->write(*inUse, built.clearTitles, built.tabs);
}

QCoro::Task<> SheetsSync::afterUpload(Built built, QString inUse)
{
    QPointer<SheetsSync> self(this);
    // Hashed again because the id may be new: a first upload was hashed with an empty id, while
    // the next one will be compared using the real id.
    auto hashing = [built, inUse] { return built.hashWith(inUse); };
    const QString hash = co_await offThread(std::move(hashing));
    if (!self)
        co_return;
    // Reached only after the write has succeeded. Had the hash been stored earlier, a failed
    // upload would look finished and the next one would be skipped.
    QList<SettingWrite> writes{SettingWrite(SettingKeys::gsHash, hash),
                               SettingWrite(SettingKeys::gsLast, m_data.clock().nowMs()),
                               SettingWrite(SettingKeys::gsRows, built.rows)};
    // With no titles the upload has only emptied tabs, so the mirror is switched off.
    if (built.titles.isEmpty())
        writes << SettingWrite(SettingKeys::gsOn, false);
    co_await m_settings.set(std::move(writes));
}

QCoro::Task<std::optional<QString>> SheetsSync::save(bool autoUpload, QSet<QString> kinds)
{
    QPointer<SheetsSync> self(this);
    QStringList chosen;
    // Walking the fixed list drops unknown kinds and gives the setting one order: notes and money
    // are stored as money,notes.
    for (const QString &kind : SheetRows::kinds())
        if (kinds.contains(kind))
            chosen << kind;
    // Read before the writes below replace gsOn.
    const bool wasOn = on();
    QList<SettingWrite> writes{SettingWrite(SettingKeys::gsTabs, chosen.join(QLatin1Char(','))),
                               SettingWrite(SettingKeys::gsAuto, autoUpload),
                               SettingWrite(SettingKeys::gsOn, !chosen.isEmpty())};
    co_await m_settings.set(std::move(writes));
    if (!self)
        co_return std::nullopt;
    // The mirror was off and stays off. If it was on, the code goes on to uploadNow, which empties
    // the tabs of an existing sheet.
    if (chosen.isEmpty() && !wasOn) {
        Q_EMIT changed();
        co_return std::nullopt;
    }
    if (!chosen.isEmpty() && connected()) {
        std::optional<QString> refused;
        try {
            co_await m_account.auth().allowSheets();
        } catch (const GoogleAuthException &error) {
            refused = error.message();
        }
        if (!self)
            co_return std::nullopt;
        if (refused) {
            // Only the switch is turned back; the chosen kinds and the automatic setting stay
            // saved.
            co_await m_settings.set(SettingKeys::gsOn, false);
            if (!self)
                co_return std::nullopt;
            m_lastError = refused;
            Q_EMIT changed();
            co_return refused;
        }
    }
    // Forced, so the sheet is written even when the hash matches. Without a sign-in this returns
    // the message asking for one.
    co_return co_await uploadNow(true);
}

} // namespace zelmo
