// Sample for tools/check_coroutine_params.py --self-test: every line that the
// lint must report ends in the marker; no other line may be reported.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

namespace zelmo {

class Store;

class Sample {
public:
    QCoro::Task<> put(const QString &table, Row row); // flagged
    QCoro::Task<qint64> tombstone(QString table,
                                  const Row &match); // flagged
    QCoro::Task<> reload();
    QCoro::Task<> byValue(QString table, Row row, qint64 n);
    QCoro::Task<> onStore(Store &store, QString name);
    QCoro::Task<> moved(QString &&text);
    QCoro::Task<std::pair<int, int>> pair(const QList<int> &numbers); // flagged
    static QCoro::Task<int> withDefault(QString text, const QVariantList &args = {}); // flagged
    QCoro::Task<> hook(std::function<void(const QString &)> callback);
    void plain(const QString &text);
    QString name(const QString &text) const;
};

QCoro::Task<> Sample::put(const QString &table, Row row) // flagged
{
    auto byRef = [](const QString &text) -> QCoro::Task<> { co_return; }; // flagged
    auto ok = [](QString text) -> QCoro::Task<> { co_return; };
    auto plainLambda = [](const QString &text) { return text.size(); };
    co_return;
}

using Hook = std::function<QCoro::Task<>(const QString &key)>; // flagged
using GoodHook = std::function<QCoro::Task<>(QString key)>;

template<typename F>
auto later(const F &work) -> QCoro::Task<int>; // flagged
template<typename F>
auto offThread(F work) -> QCoro::Task<std::invoke_result_t<F &>>;

// QCoro::Task<> inComment(const QString &text);
const char *text = "QCoro::Task<> inString(const QString &text)";

} // namespace zelmo
