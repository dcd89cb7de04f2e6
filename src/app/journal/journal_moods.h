#pragma once

#include <QString>

namespace zelmo {

// The five moods of a journal entry, 1 to 5; 0 is none.
class JournalMoods {
public:
    static constexpr int none = 0;
    static constexpr int highest = 5;

    // "Not set", "Very unpleasant" ... "Very pleasant"; "Not set" outside 1 to 5.
    static QString label(int mood);
};

} // namespace zelmo
