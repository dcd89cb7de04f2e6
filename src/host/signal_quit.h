#pragma once

#include <QObject>

class QSocketNotifier;

namespace zelmo {

// Turns SIGINT and SIGTERM into a normal quit of the event loop, so the app
// closes its database on the way out. The handler only writes a byte to a
// socket; the event loop does the rest.
class SignalQuit : public QObject {
    Q_OBJECT
public:
    explicit SignalQuit(QObject *parent = nullptr);
    ~SignalQuit() override;

private:
    static void onSignal(int signal);

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace zelmo
