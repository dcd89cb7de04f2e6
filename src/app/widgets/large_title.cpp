/*
 * Lays out a column of title and subtitle that takes the spare width, with an optional control
 * after it. The built-in subtitle is hidden while empty, so that the column leaves no spacing for
 * it.
 */
#include "widgets/large_title.h"

#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zelmo {

LargeTitle::LargeTitle(const QString &title, QWidget *parent)
    : QWidget(parent),
      m_row(new QHBoxLayout(this)),
      m_column(new QVBoxLayout),
      m_title(new TextView(title, TextRole::HeadlineLarge, Ink::OnSurface, this)),
      m_subtitle(new TextView(QString(), TextRole::BodyLarge, Ink::SecondaryLabel, this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
    m_title->setMaxLines(2);
    m_subtitle->setSize(16);
    m_subtitle->hide();
    m_column->addWidget(m_title);
    m_column->addWidget(m_subtitle);
    m_row->addLayout(m_column, 1);
}

void LargeTitle::setTitle(const QString &title)
{
    m_title->setText(title);
}

void LargeTitle::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

// Goes below the built-in subtitle, which is hidden; a later setSubtitle() with text would show
// that one again.
void LargeTitle::setSubtitleWidget(QWidget *subtitle)
{
    m_subtitle->hide();
    m_column->addWidget(subtitle);
}

void LargeTitle::setTrailing(QWidget *trailing)
{
    // The old control is deleted from the event loop, so it can be replaced from its own signal
    // handler.
    if (m_trailing)
        m_trailing->deleteLater();
    m_trailing = trailing;
    if (trailing)
        m_row->addWidget(trailing, 0, Qt::AlignBottom);
}

void LargeTitle::setMargin(const QMargins &margin)
{
    m_row->setContentsMargins(margin);
}

} // namespace zelmo
