/*
 * Runs the wait as a chain of deadlines on the look's clock. The first show starts one that leads
 * to becomeShown(), which builds the day clock and fades the content in. setDone() schedules
 * ended(), which either goes straight to finish() or lets the day clock play out, after which a
 * last deadline calls finish(). The state flags only ever go from false to true, and finish()
 * alone emits finished().
 */
#include "widgets/day_wait.h"

#include "core/curves.h"
#include "widgets/cross_fade.h"
#include "widgets/day_clock.h"
#include "widgets/look.h"
#include "widgets/text_view.h"
#include "widgets/ui_clock.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace zelmo {

DayWait::DayWait(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent),
      m_column(new QVBoxLayout(this)),
      m_content(new QWidget(this)),
      m_square(new QWidget(m_content)),
      m_title(new TextView(title, TextRole::HeadlineSmall, Ink::OnSurface, m_content)),
      m_subtitle(new TextView(subtitle, TextRole::BodyMedium, Ink::SecondaryLabel, m_content))
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setMaxLines(0);
    m_subtitle->setAlignment(Qt::AlignHCenter);
    m_subtitle->setMaxLines(0);
    m_title->setAccessibleName(title);
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_square, 0, Qt::AlignHCenter);
    content->addSpacing(22);
    content->addWidget(m_title);
    content->addSpacing(6);
    content->addWidget(m_subtitle);
    m_column->setContentsMargins(24, 24, 24, 24);
    m_column->setSpacing(0);
    m_column->addStretch(1);
    m_column->addWidget(m_content);
    m_column->addStretch(1);
    // Nothing shows before the wait has lasted a moment.
    m_content->hide();
}

DayWait::~DayWait() = default;

void DayWait::setTitle(const QString &title)
{
    if (title == m_title->text())
        return;
    m_title->setText(title);
    m_title->setAccessibleName(title);
    setAccessibleName(title);
    // Assistive tools hear of a new title only while the page's content is on view.
    if (m_shown) {
        QAccessibleEvent event(m_title, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void DayWait::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
}

void DayWait::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every show takes the focus, since keyPressEvent() can hold back the leaving keys only if
    // they arrive here.
    setFocus();
    if (m_mounted)
        return;
    // Hiding the page and showing it again must not start the wait over.
    m_mounted = true;
    QWidget *self = this;
    m_timer = Look::of(this).clock().after(showAfterMs, self, [this] {
        if (!m_finished)
            becomeShown();
    });
    // A wait marked done before its first show has only its flag set, so its ending is scheduled
    // here.
    if (m_done)
        m_endCall = Look::of(this).clock().after(0, self, [this] { ended(); });
}

void DayWait::setDone(bool done)
{
    if (!done || m_done)
        return;
    m_done = true;
    if (m_mounted)
        m_endCall = Look::of(this).clock().after(0, this, [this] { ended(); });
}

void DayWait::becomeShown()
{
    m_shown = true;
    // Half the height inside the two margins of 24, at most 240: a page 400 high gives 176, one
    // 640 high gives 240.
    const qreal side = std::min(0.5 * (height() - 48), 240.0);
    m_square->setFixedSize(int(side), int(side));
    m_clock = new DayClock(std::max(side, 1.0), m_square);
    m_clock->show();
    // The day clock exists only after the first deadline has fired, so m_timer is free to hold the
    // next one.
    connect(m_clock, &DayClock::ended, this,
            [this] { m_timer = Look::of(this).clock().after(afterFinishMs, this, [this] { finish(); }); });
    // setDone() may have come just before, with its ended() call still due; the finish then starts
    // without waiting for it.
    if (m_done)
        m_clock->setEnding(true);
    m_content->show();
    CrossFade::Style fade;
    fade.ms = 240;
    fade.in = Curves::easeOut();
    fade.out = Curves::easeOut();
    CrossFade::fadeIn(m_content, fade);
}

void DayWait::ended()
{
    if (m_finished)
        return;
    // Before becomeShown() there is no day clock to play a finish, as m_clock is still null, so
    // the wait ends here; reduced motion ends it here too.
    if (!m_shown || Look::of(this).motion().level() < 1) {
        finish();
        return;
    }
    // The clock plays its finish; its end starts the last timer.
    m_clock->setEnding(true);
}

void DayWait::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    // A wait that ends early still has its show deadline running; cancelling it keeps the content
    // from appearing afterwards.
    if (m_timer)
        m_timer->cancel();
    Q_EMIT finished();
}

void DayWait::keyPressEvent(QKeyEvent *event)
{
    // The wait cannot be left: Escape, Back and Alt+Left stop here.
    const bool back = event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back ||
                      (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
    if (back) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DayWait::mousePressEvent(QMouseEvent *event)
{
    // An accepted press does not travel on to the parent widget.
    event->accept();
}

void DayWait::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Look::of(this).ios().groupedBackground);
}

} // namespace zelmo
