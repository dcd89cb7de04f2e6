/*
 * Offers the priority codes as a single-choice group of chips built from one array. A tap only
 * emits priorityRequested; the highlight moves once the owner answers through setPriority, which
 * stores the code and restyles the chips.
 */
#include "screens/tasks/priority_chips.h"

#include "data/task.h"
#include "screens/tasks/priority_color.h"
#include "widgets/accessible.h"
#include "widgets/choice_chip.h"

#include <QHBoxLayout>

namespace zelmo {

namespace {

constexpr int codes[] = {Task::Low, Task::Medium, Task::High};

} // namespace

PriorityChips::PriorityChips(int code, QWidget *parent) : QWidget(parent), m_code(code)
{
    Accessible::setKind(this, Accessible::Kind::Group);
    setAccessibleName(QStringLiteral("Priority"));
    Accessible::setSingleChoice(this, true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (int chipCode : codes) {
        auto *chip = new ChoiceChip(Task::priorityLabel(chipCode), this);
        chip->setAccessibleName(QStringLiteral("Priority %1").arg(Task::priorityLabel(chipCode)));
        if (chipCode == Task::High)
            chip->setIcon(QStringLiteral("flag.fill"), 14);
        // Dereferenced without a check, so a code added to the array needs a case in priorityToken
        // too.
        chip->setSelectedFill(*priorityToken(chipCode));
        chip->setSelectedLabel(chipCode == Task::High ? QColor(Qt::white) : QColor(Qt::black));
        chip->setIconColor(&IosTokens::secondaryLabel);
        // m_code is read at the tap, so with High shown a tap on High asks for NoPriority and one
        // on Low for Low.
        connect(chip, &ChoiceChip::clicked, this,
                [this, chipCode] { Q_EMIT priorityRequested(chipCode == m_code ? int(Task::NoPriority) : chipCode); });
        layout->addWidget(chip);
        m_chips.append(chip);
    }
    restyle();
}

void PriorityChips::setPriority(int code)
{
    m_code = code;
    restyle();
}

void PriorityChips::restyle()
{
    // Chips were appended in the order of codes, so i names the same priority in both lists.
    for (int i = 0; i < m_chips.size(); ++i) {
        ChoiceChip *chip = m_chips[i];
        chip->setSelected(codes[i] == m_code);
    }
}

} // namespace zelmo
