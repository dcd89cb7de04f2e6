/*
 * Builds a statistic tile: title, value and caption in a column, held by a Glass inside a Tilt
 * that fills the tile. The constructor sets up the whole widget tree, and the setters pass new
 * content on to the child views. The Glass's tapped signal is relayed as the tile's own, so users
 * need not know the Glass.
 */
#include "widgets/stat_tile.h"

#include "widgets/glass.h"
#include "widgets/look.h"
#include "widgets/text_view.h"
#include "widgets/tilt.h"
#include "widgets/value_line.h"

#include <QVBoxLayout>

namespace zelmo {

namespace {

TextStyle tileValue(const Look &look)
{
    return look.style(TextRole::HeadlineMedium).withSize(30);
}

} // namespace

StatTile::StatTile(const QString &title, const QString &value, const QString &caption, QWidget *parent)
    : QWidget(parent),
      m_title(new TextView(title, TextRole::BodyMedium, Ink::SecondaryLabel)),
      m_value(new ValueLine(&tileValue)),
      m_caption(new TextView(caption, TextRole::BodySmall, Ink::SecondaryLabel))
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A long title may wrap once, so tiles side by side can ask for different heights.
    m_title->setMaxLines(2);
    m_caption->setMaxLines(1);
    column->addWidget(m_title);
    column->addSpacing(6);
    column->addWidget(m_value);
    column->addSpacing(4);
    column->addWidget(m_caption);
    // Takes up the spare height, which keeps the text at the top of a stretched tile.
    column->addStretch(1);
    m_value->setText(value);

    m_glass = new Glass(content);
    m_glass->setInset(QMargins(16, 14, 16, 14));
    m_glass->setRadius(20);
    m_tilt = new Tilt(m_glass, 0.8);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tilt);
    connect(m_glass, &Glass::tapped, this, &StatTile::tapped);
}

void StatTile::setValue(const QString &value)
{
    m_value->setText(value);
}

void StatTile::setNumber(double number, std::function<QString(double)> format)
{
    m_value->setNumber(number, std::move(format));
}

void StatTile::setUnit(const QString &unit)
{
    m_value->setUnit(unit);
}

void StatTile::setCaption(const QString &caption)
{
    // An empty caption keeps its one line of height, so the tile does not change size when the
    // text comes or goes.
    m_caption->setText(caption);
}

void StatTile::setCaptionColor(const std::optional<QColor> &colour)
{
    // No colour goes back to the ink the constructor gave the caption.
    if (colour)
        m_caption->setColor(*colour);
    else
        m_caption->setInk(Ink::SecondaryLabel);
}

void StatTile::setTappable(bool on)
{
    m_glass->setTappable(on);
}

} // namespace zelmo
