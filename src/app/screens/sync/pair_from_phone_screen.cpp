/*
 * Shows a title and a notice that pairing is not ready, with a Back button that pops the page from
 * the navigator around it. It starts no work and keeps no state.
 */
#include "screens/sync/pair_from_phone_screen.h"

#include "widgets/large_title.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QVBoxLayout>

namespace zelmo {

PairFromPhoneScreen::PairFromPhoneScreen(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 24);
    layout->setSpacing(12);
    auto *back = new TextButton(QStringLiteral("Back"));
    connect(back, &QAbstractButton::clicked, this, [this] {
        // Looked up at the click, not in the constructor, where the page may not be in a navigator
        // yet; with none found the click does nothing.
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
    layout->addWidget(back, 0, Qt::AlignLeft);
    layout->addWidget(new LargeTitle(QStringLiteral("Set up from my phone")));
    auto *text = new TextView(QStringLiteral("Pairing with a phone is not ready yet. Go back and set up Zelmo here "
                                             "on this computer; you can pair a phone later."),
                              TextRole::BodyLarge, Ink::SecondaryLabel);
    layout->addWidget(text);
    layout->addStretch();
}

} // namespace zelmo
