/*
 * Turns a detected payment into JSON and back. Reading is strict about the amount and the texts,
 * where a wrong type throws, but lenient about the kind, which falls back to unknown.
 */
#include "services/parsed_txn.h"

#include "core/format_error.h"

namespace zelmo {

namespace {

// An optional text member; absent or null gives the fallback.
QString textOf(const QJsonObject &json, QLatin1String name, const QString &fallback = {})
{
    const QJsonValue value = json.value(name);
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isString())
        throw FormatError(QStringLiteral("The detected payment's %1 is not a text").arg(name));
    return value.toString();
}

} // namespace

ParsedTxn ParsedTxn::fromJson(const QJsonObject &json)
{
    const QJsonValue amount = json.value(QLatin1String("amount"));
    // A missing amount fails this test too, and so does a number written as text, such as "12.50".
    if (!amount.isDouble())
        throw FormatError(QStringLiteral("The detected payment has no amount"));
    const QJsonValue kind = json.value(QLatin1String("kind"));
    ParsedTxn txn;
    txn.amount = amount.toDouble();
    // A missing kind, or one that is not a text, becomes an empty name, which kindNamed() maps to
    // Unknown.
    txn.kind = kindNamed(kind.isString() ? kind.toString() : QString());
    txn.party = textOf(json, QLatin1String("party"));
    // txn.method still holds its initial "Other" here, so that is what an absent method keeps.
    txn.method = textOf(json, QLatin1String("method"), txn.method);
    txn.category = textOf(json, QLatin1String("category"));
    txn.account = textOf(json, QLatin1String("account"));
    return txn;
}

QJsonObject ParsedTxn::toJson() const
{
    return QJsonObject{
        {QStringLiteral("amount"), amount},     {QStringLiteral("kind"), kindName(kind)},
        {QStringLiteral("party"), party},       {QStringLiteral("method"), method},
        {QStringLiteral("category"), category}, {QStringLiteral("account"), account},
    };
}

QString ParsedTxn::kindName(TxnKind kind)
{
    switch (kind) {
    case TxnKind::Expense:
        return QStringLiteral("expense");
    case TxnKind::Income:
        return QStringLiteral("income");
    // Listed by name instead of under a default label, so the compiler can warn when TxnKind gains
    // a value that is not handled here.
    case TxnKind::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

TxnKind ParsedTxn::kindNamed(const QString &name)
{
    // The match is exact, case included: "Expense" would be Unknown.
    if (name == QLatin1String("expense"))
        return TxnKind::Expense;
    if (name == QLatin1String("income"))
        return TxnKind::Income;
    return TxnKind::Unknown;
}

} // namespace zelmo
