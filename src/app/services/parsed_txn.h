#pragma once

#include <QJsonObject>
#include <QString>

namespace zelmo {

enum class TxnKind {
    Expense,
    Income,
    Unknown,
};

// A payment that a phone's detector found in a message and left pending in
// the settings until the user adds or dismisses it.
struct ParsedTxn {
    double amount = 0;
    TxnKind kind = TxnKind::Unknown;
    // The payee or payer.
    QString party;
    QString method = QStringLiteral("Other");
    // A category id, or empty.
    QString category;
    QString account;

    // Throws FormatError unless "amount" is a number and the texts that are
    // there are texts; a kind other than "expense" or "income" is unknown.
    static ParsedTxn fromJson(const QJsonObject &json);
    // "amount", "kind" (its name), "party", "method", "category", "account".
    QJsonObject toJson() const;

    static QString kindName(TxnKind kind);
    static TxnKind kindNamed(const QString &name);
};

} // namespace zelmo
