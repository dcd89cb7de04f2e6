#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

namespace zelmo {

// What asking for the in-app update gave.
enum class UpdateOutcome {
    // No in-app update exists here: the computer edition is installed from
    // the maker's site (ComputerUpdate finds newer builds).
    Unavailable,
};

// The in-app update service of the phone edition. On the computer it never
// offers an update: its set-up is ready at once, an update is unavailable
// and finishing one does nothing.
class UpdateService : public QObject {
    Q_OBJECT
public:
    static constexpr int skipsAllowed = 3;

    using QObject::QObject;

    // Becomes ready at once.
    QCoro::Task<> init();
    bool isReady() const { return m_ready; }

    int skipsLeft() const { return skipsAllowed; }
    // Only noted: nothing is ever offered again or withheld.
    void skip() { ++m_skipped; }
    int skipped() const { return m_skipped; }
    QCoro::Task<UpdateOutcome> updateNow();
    QCoro::Task<> restartToFinish();

Q_SIGNALS:
    void ready();
    void changed();

private:
    bool m_ready = false;
    int m_skipped = 0;
};

} // namespace zelmo
