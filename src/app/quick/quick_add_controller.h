#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

// A pending quick-add request: one item to enter ("task", "reminder",
// "expense", "income", "journal", "journal_voice" or "habit") with, for a
// task, its time preset ("hour", "tonight" or "tomorrow"). Nothing on the
// computer places one by itself; request() is the way in for whatever will.
class QuickAddController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QCoro::Task<> init() { co_return; }
    std::optional<QString> kind() const { return m_kind; }
    std::optional<QString> preset() const { return m_preset; }
    // Places a request and notifies; the root view then shows quick add.
    void request(const QString &kind, const std::optional<QString> &preset = std::nullopt);
    // Ends a request: clears it, notifies and leaves the app.
    void finish();

Q_SIGNALS:
    void changed();
    void leaveRequested();

private:
    std::optional<QString> m_kind;
    std::optional<QString> m_preset;
};

} // namespace zelmo
