/*
 * Leads the user from set-up through a closed book to the open journal, showing one content widget
 * at a time. Set-up ends in openBook, which lays the PIN page under a turning cover. From there
 * either the PIN page's unlocked signal or the end of the opening, when the lock needs no PIN,
 * leads to the home. The lock is the shared state: a change that leaves the journal no longer
 * inside turns the home back into the book. m_stage tells late signals and taps whether they still
 * apply.
 */
#include "journal/journal_gate.h"

#include "journal/journal_pin_page.h"
#include "journal/journal_setup_flow.h"
#include "journal/page_turn.h"
#include "services/journal_lock.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "widgets/animation.h"
#include "widgets/cross_fade.h"
#include "widgets/look.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QVBoxLayout>

namespace zelmo {

qreal JournalGate::turnAt(qreal opening)
{
    // The first tenth maps to 0 and the rest is stretched over the full turn: an opening of 0.55
    // gives (0.55 - 0.1) / 0.9 = 0.5.
    const qreal share = std::clamp((opening - 0.1) / 0.9, 0.0, 1.0);
    return QEasingCurve(QEasingCurve::InOutSine).valueForProgress(share);
}

JournalGate::JournalGate(Services services, JournalOpener opener, QWidget *parent)
    : QWidget(parent), m_services(services), m_opener(std::move(opener)), m_opening(new Animation(this))
{
    setAccessibleName(QStringLiteral("Journal"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(m_opening, &Animation::valueChanged, this, [this](qreal value) {
        if (m_turn)
            m_turn->setProgress(turnAt(value));
    });
    connect(m_opening, &Animation::finished, this, &JournalGate::openingEnded);
    connect(&m_services.lock, &JournalLock::changed, this, &JournalGate::onLockChanged);
    if (m_services.settings.get(SettingKeys::journalSetup))
        openBook();
    else
        showSetup();
}

JournalGate::~JournalGate()
{
    qApp->removeEventFilter(this);
    // Disconnected before leave(), so that a change it signals cannot make a dying gate build a
    // new book.
    disconnect(&m_services.lock, nullptr, this, nullptr);
    m_services.lock.leave();
}

void JournalGate::replace(QWidget *content)
{
    // The old content may be the sender of the signal being handled, such as the PIN page's
    // unlocked, so it is hidden now and deleted later. The page pointers are cleared here, which
    // is why callers set theirs after replace().
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_setup = nullptr;
    m_pinPage = nullptr;
    m_turn = nullptr;
    m_home = nullptr;
    m_content = content;
    layout()->addWidget(content);
    CrossFade::Style style;
    style.ms = 500;
    CrossFade::fadeIn(content, style);
}

void JournalGate::showSetup()
{
    m_stage = Stage::Setup;
    auto *setup = new JournalSetupFlow(m_services.settings, m_services.secrets, m_services.sound);
    replace(setup);
    m_setup = setup;
    connect(setup, &JournalSetupFlow::done, this, &JournalGate::openBook);
}

void JournalGate::openBook()
{
    m_stage = Stage::Book;
    if (m_services.sound)
        m_services.sound->play(Sfx::PageTurn);
    auto *page = new JournalPinPage({m_services.lock, m_services.settings, m_services.secrets, m_services.sound});
    auto *turn = new PageTurn(page);
    replace(turn);
    m_turn = turn;
    m_pinPage = page;
    connect(page, &JournalPinPage::unlocked, this, &JournalGate::unlocked);
    // A tap anywhere on the book ends the opening; the tap still reaches
    // the control under it.
    qApp->installEventFilter(this);
    // An earlier opening leaves the value at 1, where skipOpening returns early; without motion
    // the new book would then never finish opening.
    m_opening->jumpTo(0);
    // The look that says whether anything moves is the window's: a gate not
    // shown yet starts its opening when it shows.
    m_openingPending = true;
    if (isVisible())
        startOpening();
}

void JournalGate::startOpening()
{
    if (!m_openingPending)
        return;
    // Cleared first, so that later show events do not replay the opening.
    m_openingPending = false;
    if (Look::of(this).motion().level() > 0)
        m_opening->start(0, 1, openingMs);
    else
        skipOpening();
}

void JournalGate::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    startOpening();
}

void JournalGate::skipOpening()
{
    if (m_stage != Stage::Book || m_opening->value() >= 1)
        return;
    m_opening->jumpTo(1);
    if (m_turn)
        m_turn->setProgress(1);
    openingEnded();
}

void JournalGate::openingEnded()
{
    qApp->removeEventFilter(this);
    // The PIN may have been accepted before the cover finished turning; the stage is then no
    // longer Book and there is nothing left to do.
    if (m_stage != Stage::Book || m_services.lock.needsPin())
        return;
    unlocked();
}

void JournalGate::unlocked()
{
    // Marked while the stage is still Book, so onLockChanged ignores a change signalled from here.
    m_services.lock.markUnlocked();
    showHome();
}

void JournalGate::showHome()
{
    m_stage = Stage::Home;
    auto *home = new JournalHome(m_services, m_opener);
    replace(home);
    m_home = home;
}

void JournalGate::onLockChanged()
{
    if (m_stage == Stage::Home && !m_services.lock.inside())
        openBook();
}

bool JournalGate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && m_stage == Stage::Book && m_opening->isRunning()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // isAncestorOf does not count the widget itself, hence the separate comparison with
        // m_turn.
        if (widget && m_turn && (widget == m_turn || m_turn->isAncestorOf(widget)))
            skipOpening();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zelmo
