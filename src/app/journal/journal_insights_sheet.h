#pragma once

#include "data/journal_insights.h"

#include <QWidget>

namespace zelmo {

// "Your journal": the streaks, counts and moods of the journal as they stood
// when it opened.
class JournalInsightsSheet : public QWidget {
    Q_OBJECT
public:
    explicit JournalInsightsSheet(const JournalInsights &insights, QWidget *parent = nullptr);
};

} // namespace zelmo
