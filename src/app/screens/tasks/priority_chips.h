#pragma once

#include <QWidget>

namespace zelmo {

class ChoiceChip;

// Low, Med and High as choice chips, 6 px after each (the editor and the
// bulk entry put them in a ChipRow). It shows the code it is given (Task's
// priority codes) and never changes it itself: a tap asks for that chip's
// code, or for None when the chip is the chosen one; the owner sets it.
class PriorityChips : public QWidget {
    Q_OBJECT
public:
    explicit PriorityChips(int code = 1, QWidget *parent = nullptr);

    void setPriority(int code);
    int priority() const { return m_code; }
    // Low, Med, High, in that order.
    QList<ChoiceChip *> chips() const { return m_chips; }

Q_SIGNALS:
    void priorityRequested(int code);

private:
    void restyle();

    int m_code;
    QList<ChoiceChip *> m_chips;
};

} // namespace zelmo
