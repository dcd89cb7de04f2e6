#pragma once

#include "core/clock.h"
#include "data/expense.h"
#include "services/parsed_txn.h"
#include "services/txn_notifier.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

class MoneyStore;
class SettingsService;

// Turns the buttons of detected-payment notifications into money entries.
// A phone's detector leaves each payment it finds pending in the settings
// ("detect.p.<id>"); the notification's actions ("txn|<action>|<id>") add
// it as it is, as an expense or as income, with or without a label, or
// dismiss it; the confirmation that follows a booking offers "Label" and
// "Undo". On the computer no detector runs: the service only answers the
// actions it is handed.
class DetectService : public QObject {
    Q_OBJECT
public:
    // The clock dates a payment that does not say when it was made.
    DetectService(MoneyStore &money, SettingsService &settings, TxnNotifier notifier, Clock &clock = Clock::system(),
                  QObject *parent = nullptr);

    // True when the action did what it names. `input` is the text typed
    // into the notification, if any.
    QCoro::Task<bool> handleAction(QString text, std::optional<QString> input = std::nullopt);

    // The key texts of the two notifications.
    static QString pendingKey(const QString &pendingId);
    static QString confirmKey(const QString &expenseId);

private:
    struct Pending {
        ParsedTxn txn;
        std::optional<qint64> ts;
    };

    QCoro::Task<bool> add(QString action, QString id, QString label);
    QCoro::Task<bool> relabel(QString id, QString label);
    QCoro::Task<bool> undo(QString id);
    QCoro::Task<> dismiss(QString id);
    // The pending payment, or none when there is none or it cannot be read
    // (then it is logged and removed).
    QCoro::Task<std::optional<Pending>> readPending(QString id);
    QCoro::Task<Expense> commit(ParsedTxn txn, QString category, TxnKind kind, QString label, QDateTime date);
    QString validCategory(const QString &category, TxnKind kind) const;
    void applyLabel(Expense &expense, const QString &label) const;
    void confirm(const Expense &expense);
    void cancel(const QString &key);
    ExpensePtr expense(const QString &id) const;

    MoneyStore &m_money;
    SettingsService &m_settings;
    TxnNotifier m_notifier;
    Clock &m_clock;
};

} // namespace zelmo
