/*
 * Positions a form's top bar by hand in resizeEvent(), with Cancel, a centred title and a trailing
 * strip whose own layout holds the added actions and then save. Clicks on the two buttons are
 * passed on as cancelRequested() and saveRequested(). Save starts disabled and waits for
 * setSaveEnabled(true).
 */
#include "widgets/sheet_app_bar.h"

#include "widgets/look.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>

namespace zelmo {

SheetAppBar::SheetAppBar(const QString &title, const QString &saveLabel, QWidget *parent)
    : QWidget(parent),
      m_cancel(new TextButton(QStringLiteral("Cancel"), this)),
      m_title(new TextView(title, TextRole::TitleMedium, Ink::OnSurface, this)),
      m_trailing(new QWidget(this)),
      m_actions(new QHBoxLayout(m_trailing)),
      m_save(new TextButton(saveLabel, m_trailing))
{
    m_cancel->setShrinkToFit(true);
    m_title->setMaxLines(1);
    m_title->setAlignment(Qt::AlignCenter);
    // As far in from the end as Cancel is from the start.
    m_actions->setContentsMargins(0, 0, Look::of(this).theme().metrics.pageBarInsets.left(), 0);
    m_actions->setSpacing(0);
    // The stretch takes the spare width, which keeps the actions and save at the end of the strip.
    m_actions->addStretch(1);
    m_actions->addWidget(m_save);
    m_save->setWeight(700);
    m_save->setEnabled(false);
    connect(m_cancel, &QAbstractButton::clicked, this, &SheetAppBar::cancelRequested);
    connect(m_save, &QAbstractButton::clicked, this, &SheetAppBar::saveRequested);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SheetAppBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

void SheetAppBar::setSaveEnabled(bool on)
{
    m_save->setEnabled(on);
}

void SheetAppBar::addAction(QWidget *action)
{
    action->setParent(m_trailing);
    // Inserting before the last item keeps save at the far end, with actions in the order they
    // were added.
    m_actions->insertWidget(m_actions->count() - 1, action);
    // A new action doesn't resize the bar, so the layout is run by hand; the handler doesn't read
    // its event.
    resizeEvent(nullptr);
}

QSize SheetAppBar::sizeHint() const
{
    return QSize(360, Look::of(this).theme().metrics.appBarHeight + 8);
}

void SheetAppBar::resizeEvent(QResizeEvent *)
{
    // The title stays centred on the bar whatever the two sides hold.
    const int h = height();
    const int lead = std::min(leadingWidth, width() / 3);
    m_cancel->setGeometry(4, (h - m_cancel->sizeHint().height()) / 2, lead - 4, m_cancel->sizeHint().height());
    const int trailingWidth = std::max(lead, m_trailing->sizeHint().width());
    m_trailing->setGeometry(width() - trailingWidth, 0, trailingWidth, h);
    const int side = std::max(lead, trailingWidth);
    // The wider side is reserved on both sides: at 360 px with a trailing strip of 140, the title
    // gets 360 - 280 = 80.
    m_title->setGeometry(side, 0, std::max(0, width() - 2 * side), h);
}

} // namespace zelmo
