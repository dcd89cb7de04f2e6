#pragma once

#include "journal/journal_home.h"
#include "journal/journal_opener.h"

#include <QPointer>
#include <QWidget>

namespace zelmo {

class Animation;
class JournalLock;
class JournalPinPage;
class JournalSetupFlow;
class PageTurn;
class SecretChecks;
class SettingsService;

// The journal page of the home shell and the journal's one door: set-up
// the first time, then the book (the cover turning away over the PIN page)
// and the open journal. Made anew each time the page shows; going leaves the
// journal within its grace time, and a lock of the journal (its own button,
// the app locking) brings the cover and the PIN page back.
class JournalGate : public QWidget {
    Q_OBJECT
public:
    enum class Stage { Setup, Book, Home };
    static constexpr int openingMs = 1750;
    // The cover lies flat for the first tenth of the opening.
    static qreal turnAt(qreal opening);

    // What the gate and the home it opens read.
    using Services = JournalHome::Services;

    JournalGate(Services services, JournalOpener opener, QWidget *parent = nullptr);
    ~JournalGate() override;

    Stage stage() const { return m_stage; }
    JournalSetupFlow *setup() const { return m_setup; }
    JournalPinPage *pinPage() const { return m_pinPage; }
    PageTurn *book() const { return m_turn; }
    JournalHome *home() const { return m_home; }
    Animation *opening() const { return m_opening; }
    // A tap on the book while it opens: the opening ends at once.
    void skipOpening();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showSetup();
    void openBook();
    void startOpening();
    void openingEnded();
    void unlocked();
    void showHome();
    void onLockChanged();
    void replace(QWidget *content);

    Services m_services;
    JournalOpener m_opener;
    Stage m_stage = Stage::Book;
    bool m_openingPending = false;
    Animation *m_opening;
    QPointer<QWidget> m_content;
    JournalSetupFlow *m_setup = nullptr;
    JournalPinPage *m_pinPage = nullptr;
    PageTurn *m_turn = nullptr;
    JournalHome *m_home = nullptr;
};

} // namespace zelmo
