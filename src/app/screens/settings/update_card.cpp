/*
 * Keeps an offer card in step with the update checker and lays it out to suit its width. The
 * checker's changes and a change of parent lead to refresh(), which fills in the texts and sets
 * the visibility, while resizing leads to arrange(), which moves the same four parts between two
 * grid layouts. The checker and the desktop service are held through guarded pointers, since
 * either may be absent or go away before the card. A click on the download button starts a
 * coroutine that can outlive the card.
 */
#include "screens/settings/update_card.h"

#include "core/detach.h"
#include "screens/settings/update_dialog.h"
#include "services/computer_update.h"
#include "services/desktop_service.h"
#include "widgets/app_icon_tile.h"
#include "widgets/filled_button.h"
#include "widgets/glass.h"
#include "widgets/icon_button.h"
#include "widgets/look.h"
#include "widgets/text_view.h"

#include <QGridLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace zelmo {

namespace {

constexpr int tileSize = 40;

} // namespace

QString UpdateCard::emptyNote()
{
    return QStringLiteral("Small fixes. Everything you saved stays as it is.");
}

UpdateCard::UpdateCard(ComputerUpdate *checker, DesktopService *desktop, QWidget *parent)
    : QWidget(parent),
      m_checker(checker),
      m_desktop(desktop),
      m_tile(new AppIconTile(QStringLiteral("arrow.down.circle"), QColor(), tileSize)),
      m_text(new QWidget),
      m_title(new TextView(QStringLiteral("A fresh Zelmo is ready"), TextRole::TitleMedium, Ink::OnSurface)),
      m_note(new TextView(QString(), TextRole::BodyMedium, Ink::SecondaryLabel)),
      m_get(new FilledButton),
      m_later(new IconButton(QStringLiteral("xmark"), QStringLiteral("Later"), 16))
{
    m_title->setMaxLines(0);
    m_note->setMaxLines(0);
    auto *text = new QVBoxLayout(m_text);
    text->setContentsMargins(QMargins());
    text->setSpacing(2);
    text->addWidget(m_title);
    text->addWidget(m_note);
    m_later->setToolTip(QStringLiteral("Later"));
    m_later->setInk(Ink::SecondaryLabel);
    m_get->setFocusPolicy(Qt::StrongFocus);
    m_later->setFocusPolicy(Qt::StrongFocus);

    auto *inside = new QWidget;
    m_grid = new QGridLayout(inside);
    m_grid->setContentsMargins(QMargins());
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(12);
    auto *card = new Glass(inside);
    card->setInset(QMargins(16, 14, 10, 14));
    card->setRadius(16);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    layout->addWidget(card);
    // Gives the parts their first places; from here on resizeEvent() rearranges them only when the
    // width calls for the other layout.
    arrange(true);
    // Fixed once for both layouts: the download button comes before "Later" even when it stands in
    // the line below it.
    setTabOrder(m_get, m_later);

    connect(m_get, &QAbstractButton::clicked, this, &UpdateCard::get);
    connect(m_later, &QAbstractButton::clicked, this, [this] {
        if (m_checker)
            detach(m_checker->later());
    });
    if (m_checker)
        connect(m_checker, &ComputerUpdate::changed, this, &UpdateCard::refresh);
    refresh();
}

void UpdateCard::refresh()
{
    const bool show = m_checker && m_checker->showCard();
    if (show) {
        // The release is dereferenced without a check of its own, so this must stay behind
        // showCard().
        const ComputerRelease &release = *m_checker->release();
        m_note->setText(release.note.isEmpty() ? emptyNote() : release.note);
        m_get->setText(QStringLiteral("Get ") + release.version);
        setAccessibleName(m_title->text());
    }
    // Shown without a parent it would open as a window of its own; it shows
    // with the parent it is put into (see event()).
    if (!show || parentWidget())
        setVisible(show);
}

void UpdateCard::setVisible(bool visible)
{
    // show() ends up here too, so a parent page that shows the card cannot bring it up without an
    // offer; the request then hides it.
    QWidget::setVisible(visible && m_checker && m_checker->showCard());
}

void UpdateCard::arrange(bool oneRow)
{
    m_oneRow = oneRow;
    // Taking a widget out of the grid does not delete it, so the parts can be placed anew. On the
    // first call none of them is in the grid and this does nothing.
    for (QWidget *part :
         {static_cast<QWidget *>(m_tile), m_text, static_cast<QWidget *>(m_get), static_cast<QWidget *>(m_later)})
        m_grid->removeWidget(part);
    m_grid->addWidget(m_tile, 0, 0, Qt::AlignTop);
    m_grid->addWidget(m_text, 0, 1, Qt::AlignVCenter);
    m_grid->setColumnStretch(1, 1);
    if (oneRow) {
        m_grid->addWidget(m_get, 0, 2, Qt::AlignVCenter);
        m_grid->addWidget(m_later, 0, 3, Qt::AlignTop);
    } else {
        m_grid->addWidget(m_later, 0, 2, Qt::AlignTop);
        // Row 1, from column 0, one row high and three columns wide: the full line under the tile,
        // the text and the close button.
        m_grid->addWidget(m_get, 1, 0, 1, 3);
    }
}

void UpdateCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // 520 px still gives one row, 519 gives two. The grid is touched only when this answer
    // changes, not at every step of a resize.
    const bool oneRow = event->size().width() >= rowFrom;
    if (oneRow != m_oneRow)
        arrange(oneRow);
}

bool UpdateCard::event(QEvent *event)
{
    // The tile's token colour follows the theme.
    if (event->type() == Look::changeEvent() || event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        m_tile->setColor(Look::of(this).ios().blue);
    // Makes up for the show that refresh() skips while the card has no parent.
    if (event->type() == QEvent::ParentChange)
        refresh();
    return QWidget::event(event);
}

void UpdateCard::get()
{
    // One download at a time: a second tap while the dialog is up does
    // nothing.
    if (m_busy)
        return;
    m_busy = true;
    QPointer<UpdateCard> self(this);
    // The lambda captures nothing and takes all it needs as parameters: the closure is gone once
    // get() returns, while parameters live on in the coroutine's frame.
    auto run = [](QPointer<UpdateCard> card, QPointer<ComputerUpdate> checker,
                  QPointer<DesktopService> desktop) -> QCoro::Task<> {
        co_await getComputerUpdate(card, checker, desktop);
        // The card may have been destroyed during the download steps; the flag is then gone with
        // it.
        if (card)
            card->m_busy = false;
    };
    detach(run(self, m_checker, m_desktop));
}

} // namespace zelmo
