/*
 * Books, labels, undoes or drops detected payments in answer to notification actions.
 * handleAction() splits the action text and hands the id to one coroutine: add() and dismiss()
 * take the id of a pending payment in the settings, relabel() and undo() that of an entry in the
 * money store. add() reads and checks the payment, saves it as an Expense, removes the pending
 * record and may then show a confirmation, whose buttons carry the new entry's id back into
 * handleAction(). The service can be destroyed while a coroutine waits, so after a co_await
 * members are touched only behind a QPointer check.
 */
#include "services/detect_service.h"

#include "core/diag.h"
#include "core/format_error.h"
#include "data/money_store.h"
#include "services/guess_category.h"
#include "services/haptic.h"
#include "services/settings_service.h"

#include <QJsonDocument>
#include <QPointer>
#include <QUuid>

#include <cmath>

namespace zelmo {

namespace {

bool isIncome(TxnKind kind)
{
    return kind == TxnKind::Income;
}

QString kindText(TxnKind kind)
{
    return isIncome(kind) ? QStringLiteral("income") : QStringLiteral("expense");
}

// "ts": whole epoch milliseconds, optional.
std::optional<qint64> paymentTime(const QJsonObject &json)
{
    const QJsonValue ts = json.value(QLatin1String("ts"));
    if (ts.isUndefined() || ts.isNull())
        return std::nullopt;
    // The variant holds a LongLong for a whole number such as 1700000000000, but a double for 1.5
    // and a string for a quoted number. Only the first passes, so no time is silently rounded or
    // converted.
    const QVariant number = ts.toVariant();
    if (number.metaType().id() != QMetaType::LongLong)
        throw FormatError(QStringLiteral("The detected payment's time is not a whole number"));
    return number.toLongLong();
}

// The smallest amount an entry shows: anything less books as 0.
constexpr double kMinorUnit = 0.01;

// An amount below one minor unit would book nothing sensible, one that is
// not finite would spoil every total, and a time outside the money store's
// years would be refused by it (or land where no period reaches).
void checkBookable(const std::optional<qint64> &ts, double amount)
{
    // NaN compares false with everything, so the second test alone would let it through. Zero and
    // negative amounts fail the second test.
    if (!std::isfinite(amount) || amount < kMinorUnit)
        throw FormatError(QStringLiteral("The detected payment's amount is less than one minor unit"));
    if (ts)
        Expense::checkDate(QDateTime::fromMSecsSinceEpoch(*ts));
}

} // namespace

DetectService::DetectService(MoneyStore &money, SettingsService &settings, TxnNotifier notifier, Clock &clock,
                             QObject *parent)
    : QObject(parent), m_money(money), m_settings(settings), m_notifier(std::move(notifier)), m_clock(clock)
{
}

QString DetectService::pendingKey(const QString &pendingId)
{
    return QStringLiteral("txn-") + pendingId;
}

QString DetectService::confirmKey(const QString &expenseId)
{
    return QStringLiteral("txn-conf-") + expenseId;
}

QCoro::Task<bool> DetectService::handleAction(QString text, std::optional<QString> input)
{
    // "txn|add|42" gives the action "add" and the id "42". Fields after the third are ignored, so
    // an id must not contain the separator itself.
    const QStringList fields = text.split(QLatin1Char('|'));
    if (fields.size() < 3 || fields[0] != QLatin1String("txn"))
        co_return false;
    const QString action = fields[1];
    const QString id = fields[2];
    const QString label = input ? input->trimmed() : QString();
    if (action == QLatin1String("add") || action == QLatin1String("addlabel") || action == QLatin1String("exp") ||
        action == QLatin1String("inc"))
        co_return co_await add(action, id, label);
    if (action == QLatin1String("no")) {
        co_await dismiss(id);
        co_return false;
    }
    if (action == QLatin1String("label"))
        co_return co_await relabel(id, label);
    if (action == QLatin1String("undo"))
        co_return co_await undo(id);
    co_return false;
}

// The arguments come by value because the coroutine's frame must own them: the caller's strings
// may be gone when it resumes.
QCoro::Task<bool> DetectService::add(QString action, QString id, QString label)
{
    QPointer<DetectService> self(this);
    const std::optional<Pending> pending = co_await readPending(id);
    if (!self || !pending)
        co_return false;
    const ParsedTxn &txn = pending->txn;
    // "exp" and "inc" overrule the detected kind; "add" and "addlabel" keep it.
    const TxnKind kind = action == QLatin1String("exp")   ? TxnKind::Expense
                         : action == QLatin1String("inc") ? TxnKind::Income
                                                          : txn.kind;
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(pending->ts.value_or(m_clock.nowMs()));
    // The detected category belongs to the detected kind. When the user turns an expense into
    // income or the reverse, it no longer fits and is guessed anew from the party's name.
    const QString category = kind == txn.kind ? txn.category : guessCategory(txn.party, kind);
    // Typed text counts only for "addlabel". With blank text that action books exactly as "add"
    // does and still gets a confirmation.
    const bool labelled = action == QLatin1String("addlabel") && !label.isEmpty();
    const QString given = labelled ? label : QString();
    // Saving comes before removing the pending record: if the save throws, the record stays and
    // the payment is not lost.
    const Expense booked = co_await commit(txn, category, kind, given, date);
    if (!self)
        co_return true;
    co_await m_settings.setDetectPending(id);
    if (!self)
        co_return true;
    Haptic::doneFor(m_settings);
    // A label given up front leaves nothing to ask, so only an unlabelled booking shows the
    // confirmation with its "Label" button.
    if (!labelled)
        confirm(booked);
    co_return true;
}

QCoro::Task<std::optional<DetectService::Pending>> DetectService::readPending(QString id)
{
    const std::optional<QString> payload = m_settings.detectPending(id);
    if (!payload)
        co_return std::nullopt;
    // Stays empty when parsing or checking throws. The removal has to wait until after the try
    // block, because co_await is not allowed inside a catch handler.
    std::optional<Pending> pending;
    try {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(payload->toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            throw FormatError(QStringLiteral("The detected payment is not a JSON object"));
        Pending read{ParsedTxn::fromJson(document.object()), paymentTime(document.object())};
        // Checked before anything is booked, so a payment that fails here takes the same path as
        // malformed JSON: logged, removed and reported as none.
        checkBookable(read.ts, read.txn.amount);
        pending = std::move(read);
    } catch (const FormatError &error) {
        Diag::quiet(LogTag::named("pending"), error);
    }
    // What cannot be read now never will be: it goes, unbooked.
    if (!pending)
        co_await m_settings.setDetectPending(id);
    co_return pending;
}

QCoro::Task<Expense> DetectService::commit(ParsedTxn txn, QString category, TxnKind kind, QString label, QDateTime date)
{
    // The id goes into the "label" and "undo" action texts later; a UUID has only hex digits and
    // hyphens, so it survives the split at "|".
    Expense expense(QUuid::createUuid().toString(QUuid::WithoutBraces), txn.amount, validCategory(category, kind));
    expense.kind = kindText(kind);
    expense.method = txn.method;
    expense.note = txn.party;
    expense.customName.clear();
    expense.date = date;
    // The kind must be set by now, since applyLabel() picks the category list and the fallback
    // from it. A label overrides the category chosen above.
    if (!label.isEmpty())
        applyLabel(expense, label);
    co_await m_money.save(expense);
    co_return expense;
}

// Keeps a category only if the store lists it for this kind. If "food" is not among the income
// categories, an income entry with it becomes "other_income", so no entry is saved under an id its
// kind lacks.
QString DetectService::validCategory(const QString &category, TxnKind kind) const
{
    for (const ExpenseCategoryPtr &known : m_money.catsOf(kindText(kind))) {
        if (known->id == category)
            return category;
    }
    return isIncome(kind) ? QStringLiteral("other_income") : QStringLiteral("other");
}

// A label that equals a category's name, in any case, selects that category; other text becomes
// the custom name under the kind's catch-all category. With a category named "Food", "food"
// selects it, while "Team lunch" is kept as typed.
void DetectService::applyLabel(Expense &expense, const QString &label) const
{
    for (const ExpenseCategoryPtr &known : m_money.catsOf(expense.kind)) {
        if (known->name.compare(label, Qt::CaseInsensitive) == 0) {
            expense.category = known->id;
            // An entry being relabelled may still carry an earlier free label, which must not
            // outlive the choice of a real category.
            expense.customName.clear();
            return;
        }
    }
    expense.category = expense.isIncome() ? QStringLiteral("other_income") : QStringLiteral("other");
    expense.customName = label;
}

QCoro::Task<bool> DetectService::relabel(QString id, QString label)
{
    const ExpensePtr found = expense(id);
    if (!found || label.isEmpty())
        co_return false;
    QPointer<DetectService> self(this);
    // The edit is made on a copy, so the entry in the store's list keeps its old label until
    // save() takes the new one.
    Expense edited = *found;
    applyLabel(edited, label);
    co_await m_money.save(std::move(edited));
    // Only a completed save removes the confirmation; if it throws, the notification's buttons
    // remain usable.
    if (self)
        cancel(confirmKey(id));
    co_return true;
}

QCoro::Task<bool> DetectService::undo(QString id)
{
    const ExpensePtr found = expense(id);
    // Cancelled before the wait, so no lifetime check is needed, and even when the entry is
    // already gone, so a stale "Undo" button does not linger.
    cancel(confirmKey(id));
    if (!found)
        co_return false;
    co_await m_money.deleteExpense(found);
    co_return true;
}

QCoro::Task<> DetectService::dismiss(QString id)
{
    QPointer<DetectService> self(this);
    co_await m_settings.setDetectPending(id);
    if (self)
        cancel(pendingKey(id));
}

void DetectService::confirm(const Expense &expense)
{
    // Both notifier callbacks are optional; without this one the booking simply stays unannounced.
    if (!m_notifier.confirm)
        return;
    TxnNotice notice;
    notice.key = confirmKey(expense.id);
    notice.title = QStringLiteral("Added: %1 %2").arg(m_money.fmt(expense.amount), expense.kind);
    // The party comes first, then the label, as in "Cafe · Food"; without a party the label stands
    // alone, with no separator.
    QStringList body;
    if (!expense.note.isEmpty())
        body << expense.note;
    body << m_money.labelOf(expense);
    notice.body = body.join(QStringLiteral(" · "));
    notice.payload = QStringLiteral("open|money|0");
    notice.actions = {{QStringLiteral("txn|label|") + expense.id, QStringLiteral("Label"), true},
                      {QStringLiteral("txn|undo|") + expense.id, QStringLiteral("Undo"), false}};
    m_notifier.confirm(notice);
}

void DetectService::cancel(const QString &key)
{
    if (m_notifier.cancel)
        m_notifier.cancel(key);
}

ExpensePtr DetectService::expense(const QString &id) const
{
    for (const ExpensePtr &known : m_money.expenses()) {
        if (known->id == id)
            return known;
    }
    return nullptr;
}

} // namespace zelmo
