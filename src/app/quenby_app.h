#pragma once

#include "first_screen.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace zelmo {

class AppServices;
class Navigator;

// Which screen fills the window, evaluated top to bottom.
struct FirstScreenState {
    bool quickAddPending = false;
    bool setupDone = false;
    bool signedIn = false;
    bool signInSkipped = false;
    bool firstCloudPassDone = false;
    bool welcomePending = false;
    bool locked = false;

    FirstScreen screen() const;
};

// The root view: chooses the screen that fills the window (quick add,
// Google sign-in, restore, set-up, the lock screen or the home shell) again
// whenever one of the services it watches notifies, moving between them with
// a short cross-fade. The same choice keeps the same screen; a screen that
// comes back is made afresh. The lock screen covers everything, pages,
// dialogs and sheets included, until the app is unlocked.
class QuenbyApp : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeMs = 380;

    explicit QuenbyApp(AppServices &services, QWidget *parent = nullptr);
    ~QuenbyApp() override;

    FirstScreenState state() const;
    FirstScreen screenKey() const { return *m_key; }
    QWidget *screen() const { return m_screen; }
    Navigator *navigator() const { return m_navigator; }

    // Chooses again now (the services' notifications do it on the next turn
    // of the event loop, once for a burst).
    void choose();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *make(FirstScreen key);
    QWidget *makeQuickAdd();
    void applyTitle();

    AppServices &m_services;
    Navigator *m_navigator;
    QWidget *m_stage;
    // None until the first choice.
    std::optional<FirstScreen> m_key;
    QPointer<QWidget> m_screen;
    bool m_pending = false;
};

} // namespace zelmo
