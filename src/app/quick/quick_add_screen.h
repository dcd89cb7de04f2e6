#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zelmo {

class DataStore;
class HabitStore;
class JournalStore;
class MoneyStore;
class QuickAddController;
class SoundService;

// The services a quick-add form writes through; the rescheduling of
// reminders is awaited after a task or a habit is saved.
struct QuickAddServices {
    DataStore &data;
    HabitStore &habits;
    MoneyStore &money;
    JournalStore &journal;
    SoundService &sound;
    std::function<QCoro::Task<>()> reschedule;
};

// The screen of a quick-add request: the one form of its kind (a task or a
// reminder, a money entry, a journal entry, a habit), centred and at most 560 px wide on a
// plain page. Whatever ends the form, a save or a close, ends the request;
// so does Escape where the form leaves it to the page. A kind it does not
// know shows an empty page.
class QuickAddScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 560;

    QuickAddScreen(QuickAddController &quickAdd, QuickAddServices services, QWidget *parent = nullptr);

    // The form shown, none for a kind it does not know.
    QWidget *form() const { return m_form; }
    const QString &kind() const { return m_kind; }
    // The journal's kinds leave back requests to their editor.
    bool isJournal() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeForm();
    void finish();
    QCoro::Task<> rescheduleThenFinish();

    QuickAddController &m_quickAdd;
    QuickAddServices m_services;
    QString m_kind;
    QPointer<QWidget> m_form;
};

} // namespace zelmo
