/*
 * Offers the three priorities as a row of chips. A click only emits priorityRequested and leaves
 * m_code as it is; the owner answers with setPriority, which stores the code and restyles every
 * chip. Theme changes and showing restyle them too.
 */
#include "screens/priority_chips.h"

#include "data/task.h"
#include "screens/priority_color.h"
#include "widgets/choice_chip.h"
#include "widgets/ios_context.h"
#include "widgets/look.h"

#include <QEvent>
#include <QHBoxLayout>

namespace zelmo {

namespace {

// The chips are made in this order, and restyle pairs m_chips[i] with codes[i], so both must keep
// the same order and length.
constexpr int codes[] = {Task::Low, Task::Medium, Task::High};

} // namespace

PriorityChips::PriorityChips(int code, QWidget *parent) : QWidget(parent), m_code(code)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (int chipCode : codes) {
        auto *chip = new ChoiceChip(Task::priorityLabel(chipCode), this);
        chip->setAccessibleName(QStringLiteral("Priority %1").arg(Task::priorityLabel(chipCode)));
        if (chipCode == Task::High)
            chip->setIcon(QStringLiteral("flag.fill"), 14);
        // Clicking the chosen chip asks for no priority. With High chosen, High emits NoPriority
        // and Low emits Low. The lambda reads m_code at the click, so it follows later setPriority
        // calls.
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
    const IosTokens &ios = IosContext::ios(this);
    for (int i = 0; i < m_chips.size(); ++i) {
        ChoiceChip *chip = m_chips[i];
        chip->setSelected(codes[i] == m_code);
        chip->setSelectedFill(priorityColor(ios, codes[i]));
        chip->setSelectedLabel(codes[i] == Task::High ? QColor(Qt::white) : QColor(Qt::black));
        chip->setIconColor(ios.secondaryLabel);
    }
}

bool PriorityChips::event(QEvent *event)
{
    // The colours are the theme's where the chips are shown.
    if (event->type() == Look::changeEvent() || event->type() == QEvent::Show)
        restyle();
    return QWidget::event(event);
}

} // namespace zelmo
