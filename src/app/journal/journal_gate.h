#pragma once

#include "screens/placeholder_page.h"

// The journal page (page 4 of the home shell): the journal's set-up, its PIN
// and its home. Until the journal comes it says what it will hold.
class JournalGate : public PlaceholderPage {
    Q_OBJECT
public:
    explicit JournalGate(QWidget *parent = nullptr);
};
