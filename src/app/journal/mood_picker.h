#pragma once

#include "journal/journal_moods.h"

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

namespace zelmo {

// The five mood faces of a journal entry, 1 "Very unpleasant" to 5 "Very
// pleasant"; 0 is "Not set". Tapping the chosen face sets the mood back
// to 0, tapping another chooses it.
class MoodPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int highest = JournalMoods::highest;

    explicit MoodPicker(int mood = 0, QWidget *parent = nullptr);

    // The face of a mood, empty for 0.
    static QString face(int mood);

    int mood() const { return m_mood; }
    void setMood(int mood);
    // Faces 1 to 5 in order.
    QList<QAbstractButton *> faces() const { return m_faces; }

Q_SIGNALS:
    void moodChanged(int mood);

private:
    void tap(int mood);

    int m_mood;
    QList<QAbstractButton *> m_faces;
};

} // namespace zelmo
