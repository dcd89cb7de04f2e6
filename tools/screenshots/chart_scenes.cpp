// Pictures of the money charts on cards of a page: the bars and the ring at
// rest and part of the way in, a picked bar with its bubble, wide and narrow.

#include "core/money_text.h"
#include "gallery.h"
#include "widgets/look.h"
#include "widgets/page.h"
#include "widgets/spending_bars.h"
#include "widgets/spending_ring.h"
#include "widgets/text_view.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// A card of the page's look holding a heading and a chart.
class ChartCard : public QWidget {
public:
    // With no alignment the chart fills the card's width, as the bars do; a centred one, as the
    // ring, keeps its own width.
    ChartCard(const QString &title, QWidget *chart, Qt::Alignment alignment = {})
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 14, 16, 16);
        column->setSpacing(18);
        column->addWidget(new TextView(title, TextRole::TitleMedium));
        column->addWidget(chart, 0, alignment);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Looked up at each paint, so the card needs no colour of its own kept up to date.
        painter.setBrush(Look::of(this).ios().card);
        painter.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

// Eight months with spending and four at 0, so a picture can pick a bar with nothing in it.
SpendingBuckets months()
{
    const char *const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const double amounts[] = {18400, 22150, 15900, 26800, 19250, 31200, 24600, 17800, 0, 0, 0, 0};
    SpendingBuckets buckets;
    for (int i = 0; i < 12; ++i)
        buckets.append({QString::fromLatin1(names[i]), amounts[i]});
    return buckets;
}

SpendingBuckets days()
{
    SpendingBuckets buckets;
    // Spreads the amounts by a fixed formula, so the pictures are the same on every run. Day 1
    // gives 733 + 180 = 913, day 5 gives 765 + 2400 = 3165, and the days from 25 on are 0.
    for (int day = 1; day <= 31; ++day)
        buckets.append(
            {QString::number(day), day > 24 ? 0.0 : double((day * 733) % 2900 + (day % 5 == 0 ? 2400 : 180))});
    return buckets;
}

// The percentages are written by hand and must be changed along with the amounts: these add up to
// 34600, and 14200 of that is 41%. The two smallest parts, about 5% and 3%, carry no text.
RingParts shares(const Look &look)
{
    const IosTokens &ios = look.ios();
    return {{14200, ios.blue, QStringLiteral("41%")},
            {8300, ios.orange, QStringLiteral("24%")},
            {5900, ios.pink, QStringLiteral("17%")},
            {3400, ios.green, QStringLiteral("10%")},
            {1700, ios.purple, QString()},
            {1100, ios.brown, QString()}};
}

std::function<QWidget *(QWidget *)> charts(SpendingBuckets buckets)
{
    // Holds the buckets by copy, because the builder runs after charts() has returned and its
    // argument is gone.
    return [buckets](QWidget *window) -> QWidget * {
        auto *page = new Page(window);
        page->setGeometry(window->rect());
        page->setTitle(QStringLiteral("Money"));
        // Taken from the window, as the cards that will hold the charts do not exist yet.
        const Look &look = Look::of(window);
        auto format = [](double amount) { return money(amount, QStringLiteral("₹")); };
        page->add(
            new ChartCard(QStringLiteral("Where it went"), new SpendingRing(shares(look), 190), Qt::AlignHCenter));
        page->add(
            new ChartCard(QStringLiteral("Spending over time"), new SpendingBars(buckets, format, look.accent(), 200)));
        return page;
    };
}

// Stops the manual clock partway, which catches the charts while they are still coming in. Smaller
// numbers give earlier moments.
std::function<void(ManualUiClock &, QWidget *)> at(int ms)
{
    return [ms](ManualUiClock &clock, QWidget *) { clock.advance(ms); };
}

// The index counts from 0. On months(), 5 is June, the highest bar with 31200, 9 is October with
// an amount of 0, and 11 is the last bar; on days(), 0 is day 1.
std::function<void(ManualUiClock &, QWidget *)> picked(qsizetype index)
{
    return [index](ManualUiClock &clock, QWidget *scene) {
        // Far beyond the 250 to 500 ms of the partway pictures, so the bars are at rest before one
        // is picked.
        clock.advance(2000);
        scene->findChild<SpendingBars *>()->select(index);
    };
}

// The chart as Tab reaches it, then picked with the keys.
void byKeyboard(ManualUiClock &clock, QWidget *scene)
{
    clock.advance(2000);
    auto *bars = scene->findChild<SpendingBars *>();
    // The picture's window is never on a screen: made active by hand, or
    // nothing could take the focus.
    QApplication::setActiveWindow(scene->window());
    // Activating the window focused it already, but not by keyboard.
    bars->clearFocus();
    // A widget that already has the focus gets no new focus event, so the Tab reason would be lost
    // without the clearFocus() before it.
    bars->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bars, Qt::Key_End);
    QTest::keyClick(bars, Qt::Key_Left);
}

} // namespace

// Each entry calls charts() anew, so no two pictures share buckets or widgets. The wide and narrow
// ones differ only in window size, data and the step run before the picture.
QList<Scene> chartScenes()
{
    return {
        {QStringLiteral("charts-wide"), 1280, 720, charts(months()), {}},
        {QStringLiteral("charts-wide-days"), 1280, 720, charts(days()), {}},
        {QStringLiteral("charts-narrow"), 400, 760, charts(days()), {}},
        {QStringLiteral("charts-wide-early"), 1280, 720, charts(months()), at(250)},
        {QStringLiteral("charts-wide-middle"), 1280, 720, charts(months()), at(500)},
        {QStringLiteral("charts-narrow-middle"), 400, 760, charts(days()), at(450)},
        {QStringLiteral("charts-picked-wide"), 1280, 720, charts(months()), picked(5)},
        {QStringLiteral("charts-picked-first"), 400, 760, charts(days()), picked(0)},
        {QStringLiteral("charts-picked-last"), 400, 760, charts(months()), picked(11)},
        {QStringLiteral("charts-picked-empty"), 400, 760, charts(months()), picked(9)},
        {QStringLiteral("charts-picked-keyboard"), 400, 760, charts(days()), byKeyboard},
    };
}

} // namespace zelmo
