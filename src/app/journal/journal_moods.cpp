/*
 * Turns a mood number into its label by using it as a list index, with entry 0 for numbers outside
 * 1 to 5.
 */
#include "journal/journal_moods.h"

#include <QStringList>

namespace zelmo {

QString JournalMoods::label(int mood)
{
    static const QStringList labels{QStringLiteral("Not set"),    QStringLiteral("Very unpleasant"),
                                    QStringLiteral("Unpleasant"), QStringLiteral("Neutral"),
                                    QStringLiteral("Pleasant"),   QStringLiteral("Very pleasant")};
    return mood >= 1 && mood <= highest ? labels[mood] : labels[none];
}

} // namespace zelmo
