/*
 * Lays out a one-line title with a text button or another widget after it. The button exists from
 * the start but stays hidden until it gets a label, and its clicks go out as the header's own
 * signal. The button takes its font and colour from the Look whenever it is measured or painted.
 */
#include "widgets/section_header.h"

#include "widgets/look.h"
#include "widgets/text_view.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace zelmo {

// The action text and 6 px above and below it: one opaque tap area.
class SectionHeader::Action : public QAbstractButton {
public:
    explicit Action(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // The Tab key reaches the button, while a click leaves the keyboard's focus where it was.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QFont labelFont() const
    {
        // sizeHint() and paintEvent() both take the font from here, so the text is measured as it
        // is drawn.
        const Look &look = Look::of(this);
        return look.font(look.style(TextRole::BodyLarge).withSize(16));
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(labelFont());
        // Rounded up so that the text is not cut: 41.3 by 19.2 becomes 42 by 20 + 12 = 32.
        return QSize(int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height())) + 12);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(labelFont());
        QColor colour = Look::of(this).accent();
        if (isDown())
            colour.setAlphaF(0.6f);
        painter.setPen(colour);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

SectionHeader::SectionHeader(const QString &title, QWidget *parent)
    : QWidget(parent),
      m_row(new QHBoxLayout(this)),
      m_title(new TextView(title, TextRole::HeadlineSmall, Ink::OnSurface, this)),
      m_action(new Action(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    m_title->setMaxLines(1);
    // Only the title stretches, so it takes the spare width and pushes what follows to the far
    // end.
    m_row->addWidget(m_title, 1, Qt::AlignVCenter);
    m_row->addWidget(m_action, 0, Qt::AlignVCenter);
    m_action->hide();
    connect(m_action, &QAbstractButton::clicked, this, &SectionHeader::actionTriggered);
}

void SectionHeader::setTitle(const QString &title)
{
    m_title->setText(title);
}

void SectionHeader::setActionLabel(const QString &label)
{
    m_action->setText(label);
    m_action->setAccessibleName(label);
    // A hidden widget takes no room in the layout, so an empty label gives its width back to the
    // title.
    m_action->setVisible(!label.isEmpty());
    m_action->updateGeometry();
}

void SectionHeader::setMargin(const QMargins &margin)
{
    m_row->setContentsMargins(margin);
}

void SectionHeader::setTrailing(QWidget *trailing)
{
    m_action->hide();
    // Adding it to the layout makes the header its parent, which then deletes it.
    m_row->addWidget(trailing, 0, Qt::AlignVCenter);
}

QAbstractButton *SectionHeader::actionButton() const
{
    return m_action;
}

SectionHeader *sectionTitle(const QString &title, QWidget *trailing, QWidget *parent)
{
    auto *header = new SectionHeader(title, parent);
    header->setMargin(QMargins(0, 26, 0, 10));
    if (trailing)
        header->setTrailing(trailing);
    return header;
}

} // namespace zelmo
