/*
 * A settings row that offers a newer release of the app. Its subtitle follows the checker: each
 * changed signal runs refresh(), which reads the release known at that moment. A tap starts a
 * coroutine that asks the checker only when no release is known yet, then opens the download or
 * reports in the message bar. The row and the checker can both go away during a wait, so both are
 * held through QPointer and tested again after it.
 */
#include "screens/settings/update_row.h"

#include "core/detach.h"
#include "screens/settings/update_dialog.h"
#include "services/computer_update.h"
#include "services/desktop_service.h"
#include "widgets/app_icon_tile.h"
#include "widgets/look.h"
#include "widgets/message_host.h"

namespace zelmo {

UpdateRow::UpdateRow(ComputerUpdate &checker, DesktopService *desktop, QWidget *parent)
    : ListRow(QStringLiteral("Check for updates"), parent),
      m_checker(&checker),
      m_desktop(desktop),
      m_tile(new AppIconTile(QStringLiteral("arrow.down.circle"), QColor()))
{
    setLeading(m_tile);
    setTappable(true);
    setAccessibleName(QStringLiteral("Check for updates"));
    connect(this, &ListRow::tapped, this, [this] { detach(checkOnWebsite()); });
    connect(m_checker, &ComputerUpdate::changed, this, &UpdateRow::refresh);
    refresh();
}

void UpdateRow::refresh()
{
    // Once the checker is gone this reads as no release, which clears the subtitle.
    const std::optional<ComputerRelease> &release = m_checker ? m_checker->release() : std::nullopt;
    setSubtitle(release ? QStringLiteral("Zelmo %1 is ready").arg(release->version) : QString());
}

QCoro::Task<> UpdateRow::checkOnWebsite()
{
    // A tap during a running check or an open download does nothing.
    if (m_busy || !m_checker)
        co_return;
    QPointer<UpdateRow> self(this);
    QPointer<ComputerUpdate> checker = m_checker;
    m_busy = true;
    bool answered = true;
    if (!checker->release()) {
        answered = co_await checker->check();
        if (!self)
            co_return;
        // The row outlived the checker here, so m_busy has to be cleared or later taps would be
        // ignored.
        if (!checker) {
            m_busy = false;
            co_return;
        }
    }
    // The release is read again because the check may just have found one. A row that was hidden
    // meanwhile opens no dialog and shows no message.
    if (checker->release() && isVisible()) {
        co_await getComputerUpdate(this, checker, m_desktop);
    } else if (!checker->release()) {
        tell(answered ? QStringLiteral("You have the newest Zelmo.")
                      : QStringLiteral("Could not check just now. Try again when you are online."));
    }
    if (self)
        m_busy = false;
}

void UpdateRow::tell(const QString &text)
{
    MessageHost *host = MessageHost::of(this);
    if (!host)
        return;
    BarMessage message;
    message.text = text;
    host->show(std::move(message));
}

bool UpdateRow::event(QEvent *event)
{
    // The tile's token colour follows the theme.
    if (event->type() == Look::changeEvent() || event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        m_tile->setColor(Look::of(this).ios().blue);
    return ListRow::event(event);
}

} // namespace zelmo
