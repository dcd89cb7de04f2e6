#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

// A pending quick-add request (a phone's home-screen shortcut). Nothing on
// the computer places one, so kind() stays empty.
class QuickAddController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QCoro::Task<> init() { co_return; }
    std::optional<QString> kind() const { return m_kind; }
    // Ends a request: clears it, notifies and leaves the app.
    void finish();

Q_SIGNALS:
    void changed();
    void leaveRequested();

private:
    std::optional<QString> m_kind;
};

} // namespace zelmo
