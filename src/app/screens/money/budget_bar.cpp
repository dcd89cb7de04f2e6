/*
 * Paints a budget card from two amounts that are rounded to whole hundredths once, in the
 * constructor. The ratio, its level, the texts and the bar all derive from those integers, so the
 * colour can't disagree with the figures shown. The store supplies the currency symbol and
 * formatting at each call and must outlive the widget.
 */
#include "screens/money/budget_bar.h"

#include "core/money_text.h"
#include "core/pct.h"
#include "data/money_store.h"
#include "widgets/look.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zelmo {

namespace {

constexpr int pad = 16;
constexpr int barHeight = 7;

// Amounts are shown to two decimals. Beyond any budget typed (another
// device may store anything) they are held where whole units stay exact.
qint64 minorUnits(double amount)
{
    constexpr double most = 1e15;
    return std::isfinite(amount) ? std::llround(std::clamp(amount, -most, most) * 100) : 0;
}

double major(qint64 minor)
{
    return double(minor) / 100;
}

double ratioOfMinor(qint64 spent, qint64 budget)
{
    // Without a budget above 0 the ratio is 0, which avoids the division and gives the level Fine.
    return budget > 0 ? double(spent) / double(budget) : 0;
}

} // namespace

BudgetBar::BudgetBar(const QString &label, double spent, double budget, const MoneyStore &money, QWidget *parent)
    : QWidget(parent), m_label(label), m_spent(minorUnits(spent)), m_budget(minorUnits(budget)), m_money(money)
{
    // Built from amounts() and note(), which read the members, so it has to come after the
    // initialisers.
    setAccessibleName(m_label + QStringLiteral(": ") + amounts() + QStringLiteral(", ") + note());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

double BudgetBar::ratioOf(double spent, double budget)
{
    return ratioOfMinor(minorUnits(spent), minorUnits(budget));
}

double BudgetBar::ratio() const
{
    return ratioOfMinor(m_spent, m_budget);
}

BudgetBar::Level BudgetBar::levelOf(double ratio)
{
    // Both limits belong to the higher level: 400 of 500 gives exactly 0.8 and is Near, 500 of 500
    // gives 1 and is Over.
    return ratio >= 1 ? Level::Over : ratio >= 0.8 ? Level::Near : Level::Fine;
}

QString BudgetBar::amounts() const
{
    // Refunds may leave the spending below zero.
    return signedMoney(major(m_spent), m_money.symbol()) + QStringLiteral(" / ") + m_money.fmt(major(m_budget));
}

QString BudgetBar::note() const
{
    const double r = ratio();
    // The subtraction is turned round for each case, so an overspent budget shows a positive
    // amount: 620 spent of 500 reads as over by 120.
    if (levelOf(r) == Level::Over)
        return QStringLiteral("Over budget by ") + m_money.fmt(major(m_spent - m_budget));
    return QStringLiteral("%1 left (%2 used)").arg(m_money.fmt(major(m_budget - m_spent)), pct(r));
}

QColor BudgetBar::levelColour() const
{
    const IosTokens &ios = Look::of(this).ios();
    switch (levelOf(ratio())) {
    case Level::Over:
        return ios.red;
    case Level::Near:
        return ios.orange;
    case Level::Fine:
        break;
    }
    return ios.green;
}

// The height adds up the same steps that paintEvent() takes from top to bottom, with 10 above the
// bar and 8 below it. Since the vertical policy is Fixed, a change to one must be made in the
// other, or the note is cut or left with a gap.
QSize BudgetBar::sizeHint() const
{
    const Look &look = Look::of(this);
    const QFontMetrics title(look.font(TextRole::TitleSmall));
    QFont small = look.font(TextRole::BodySmall);
    small.setPixelSize(int(look.scaled(13)));
    const QFontMetrics note(small);
    return QSize(280, pad + title.height() + 10 + barHeight + 8 + note.height() + pad);
}

void BudgetBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look &look = Look::of(this);
    const IosTokens &ios = look.ios();
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(card, ios.card);
    const QRect inner = rect().adjusted(pad, pad, -pad, -pad);
    const QFont titleFont = look.font(TextRole::TitleSmall);
    const QFontMetrics title(titleFont);
    const QFont bodyFont = look.font(TextRole::BodyMedium);
    painter.setFont(bodyFont);
    painter.setPen(look.ink(Ink::SecondaryLabel));
    const QString figures = amounts();
    // The figures are measured first because they are shown in full; the label gets the width that
    // remains, less a gap of 12, and is elided to it.
    const int figuresWidth = QFontMetrics(bodyFont).horizontalAdvance(figures);
    const QRect top(inner.left(), inner.top(), inner.width(), title.height());
    painter.drawText(top, Qt::AlignRight | Qt::AlignVCenter, figures);
    painter.setFont(titleFont);
    painter.setPen(look.ink(Ink::OnSurface));
    const QRect labelBox = top.adjusted(0, 0, -figuresWidth - 12, 0);
    painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                     title.elidedText(m_label, Qt::ElideRight, labelBox.width()));
    const QRectF track(inner.left(), top.bottom() + 10, inner.width(), barHeight);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, barHeight / 2.0, barHeight / 2.0);
    painter.fillPath(trackPath, ios.fill);
    const QColor colour = levelColour();
    // Spending beyond the budget stops at the full track, and refunds that take the ratio below
    // zero leave it empty.
    const double filled = std::clamp(ratio(), 0.0, 1.0);
    if (filled > 0) {
        QPainterPath fill;
        // The fill is at least as wide as it is high, so its round ends keep their shape: 1 % of a
        // 200 pixel track would be 2 pixels and is drawn as 7.
        fill.addRoundedRect(QRectF(track.topLeft(),
                                   QSizeF(std::max(track.width() * filled, qreal(barHeight)), barHeight)),
                            barHeight / 2.0, barHeight / 2.0);
        painter.fillPath(fill, colour);
    }
    QFont small = look.font(TextRole::BodySmall);
    small.setPixelSize(int(look.scaled(13)));
    small.setWeight(QFont::Medium);
    painter.setFont(small);
    painter.setPen(colour);
    // Placed from the track's bottom edge, so it follows the title's font height.
    const QRect noteBox(inner.left(), int(track.bottom()) + 8, inner.width(), QFontMetrics(small).height());
    painter.drawText(noteBox, Qt::AlignLeft | Qt::AlignVCenter, note());
}

} // namespace zelmo
