/*
 * Builds a small card: an icon and label row, a value line and a caption in a column, held by a
 * Glass inside a Tilt. The constructor sets up the whole widget tree, and the setters then only
 * pass new content or colours on to the child views.
 */
#include "widgets/stat_card.h"

#include "widgets/glass.h"
#include "widgets/icon_view.h"
#include "widgets/look.h"
#include "widgets/text_view.h"
#include "widgets/tilt.h"
#include "widgets/value_line.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zelmo {

namespace {

TextStyle cardValue(const Look &look)
{
    return look.style(TextRole::HeadlineSmall).withSize(24).withWeight(700);
}

} // namespace

StatCard::StatCard(const QString &icon, const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent),
      m_icon(new IconView(icon, 16, Ink::Accent)),
      m_label(new TextView(label, TextRole::BodyMedium, Ink::SecondaryLabel)),
      m_value(new ValueLine(&cardValue)),
      m_caption(new TextView(QString(), TextRole::BodySmall, Ink::SecondaryLabel))
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(m_icon);
    m_label->setMaxLines(1);
    // The label takes the width left beside the icon.
    top->addWidget(m_label, 1);
    column->addLayout(top);
    column->addSpacing(6);
    column->addWidget(m_value);
    m_caption->setMaxLines(1);
    m_caption->hide();
    column->addWidget(m_caption);
    // Takes up spare height, so the content stays at the top when a taller neighbour stretches the
    // card.
    column->addStretch(1);
    m_value->setText(value);

    auto *card = new Glass(content);
    card->setInset(QMargins(14, 14, 14, 14));
    card->setRadius(16);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new Tilt(card, 0.8));
}

void StatCard::setValue(const QString &value)
{
    m_value->setText(value);
}

void StatCard::setNumber(double number, std::function<QString(double)> format)
{
    m_value->setNumber(number, std::move(format));
}

void StatCard::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    // A hidden caption takes no room in the column, so showing or clearing it changes the height
    // the card asks for.
    m_caption->setVisible(!caption.isEmpty());
}

void StatCard::setColor(const std::optional<QColor> &colour)
{
    // No colour brings back the accent ink the icon was built with, rather than keeping the last
    // colour.
    if (colour)
        m_icon->setColor(*colour);
    else
        m_icon->setInk(Ink::Accent);
}

} // namespace zelmo
