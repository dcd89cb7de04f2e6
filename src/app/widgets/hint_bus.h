#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace zelmo {

class UiClock;
class UiDeadline;

// Which one explanation of a settings row is open in the whole app. An open
// one closes by itself a minute after it was opened. Kept in memory only.
class HintBus : public QObject {
    Q_OBJECT
public:
    static constexpr int closeAfterMs = 60000;

    explicit HintBus(UiClock &clock, QObject *parent = nullptr);
    ~HintBus() override;

    // The id of the open explanation, empty when none is open.
    QString open() const { return m_open; }
    bool isOpen(const QString &id) const { return !id.isEmpty() && m_open == id; }
    bool hasTimer() const;

    // Opens the explanation with this id (closing any other), or closes it
    // when it is the open one.
    void toggle(const QString &id);

Q_SIGNALS:
    void openChanged(const QString &id);

private:
    void setOpen(const QString &id);

    UiClock &m_clock;
    QString m_open;
    std::unique_ptr<UiDeadline> m_closeTimer;
};

} // namespace zelmo
