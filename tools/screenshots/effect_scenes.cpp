// Pictures of the rewards: the party popper at fixed moments of its three
// seconds (also over an open dialog) and a burst out of a tapped control.
// The pieces come from a fixed seed, so the pictures stay the same.

#include "gallery.h"
#include "widgets/burst_painter.h"
#include "widgets/celebration_burst.h"
#include "widgets/check_circle.h"
#include "widgets/effect_layer.h"
#include "widgets/filled_button.h"
#include "widgets/grouped_list.h"
#include "widgets/list_row.h"
#include "widgets/navigator.h"
#include "widgets/page.h"
#include "widgets/party_colors.h"
#include "widgets/party_popper.h"
#include "widgets/text_view.h"
#include "widgets/ui_clock.h"

#include <QRandomGenerator>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// A page of a few rows under the effect, so the picture shows what lies
// below it.
Navigator *pageUnder(QWidget *window)
{
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    auto *page = new Page;
    page->setTitle(QStringLiteral("Today"));
    GroupedList *group = page->addGroup(QStringLiteral("Tasks"));
    for (const char *title : {"Water the plants", "Call the bank", "Pick up the parcel", "Stretch for ten minutes"})
        group->addRow(new ListRow(QString::fromUtf8(title)));
    navigator->setRootPage(page);
    return navigator;
}

// Adds the popper to the navigator's effect layer, which is also its parent. The colours are read
// once and go both to the confetti and to the popper, so the pieces and the popper share one
// palette.
PartyPopper *popperIn(Navigator *navigator, bool large)
{
    // A new generator with the same seed for each call: the draws don't depend on which scenes
    // were built before this one.
    QRandomGenerator random(17);
    const QList<QColor> colors = partyColors(navigator);
    EffectLayer *layer = navigator->effects();
    auto *popper = new PartyPopper(Confetti(large, colors, random), colors, {}, layer);
    layer->add(popper);
    return popper;
}

// Returns a builder, not a widget. The size flag is captured by value because the builder runs
// later, when this call's parameter is gone.
std::function<QWidget *(QWidget *)> popper(bool large)
{
    return [large](QWidget *window) -> QWidget * {
        Navigator *navigator = pageUnder(window);
        popperIn(navigator, large);
        return navigator;
    };
}

// The dialog is opened before the popper is added, so the effect starts with the dialog already in
// place.
QWidget *popperOverDialog(QWidget *window)
{
    Navigator *navigator = pageUnder(window);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(new TextView(QStringLiteral("Every task of today is done."), TextRole::BodyLarge));
    column->addWidget(new FilledButton(QStringLiteral("Great")));
    // Nobody awaits it: the picture only needs it open.
    QCoro::Task<QVariant> open = navigator->showDialog(content);
    Q_UNUSED(open);
    popperIn(navigator, true);
    return navigator;
}

QWidget *burst(QWidget *window)
{
    Navigator *navigator = pageUnder(window);
    auto *check = new CheckCircle(navigator->topPage());
    check->setValue(true);
    // The circle is in no layout, so it is placed by hand: in a 420 wide window its left edge is
    // at 210 - 22 = 188.
    check->move(window->width() / 2 - 22, 360);
    check->show();
    QRandomGenerator random(5);
    EffectLayer *layer = navigator->effects();
    // QRect::center() gives whole pixels, and half a pixel more is the middle of that pixel. A
    // circle 45 wide starting at 0 has its centre at 22, and 22.5 is its true middle.
    const QPointF origin = QPointF(check->geometry().center()) + QPointF(0.5, 0.5);
    auto *effect = new CelebrationBurst(origin, BurstPainter::particles(34, partyColors(navigator), random), layer);
    layer->add(effect);
    return navigator;
}

// Makes a step that moves the manual clock once, by ms from the scene's start.
std::function<void(ManualUiClock &, QWidget *)> at(int ms)
{
    return [ms](ManualUiClock &clock, QWidget *) { clock.advance(ms); };
}

} // namespace

// popper(...) is called here to make a builder for one size, while popperOverDialog and burst are
// builders themselves and are passed uncalled.
QList<Scene> effectScenes()
{
    return {
        {QStringLiteral("party-popper-rising"), 800, 600, popper(true), at(120)},
        {QStringLiteral("party-popper-pop"), 800, 600, popper(true), at(330)},
        {QStringLiteral("party-popper-flight"), 800, 600, popper(true), at(900)},
        {QStringLiteral("party-popper-drift"), 800, 600, popper(false), at(1700)},
        {QStringLiteral("party-popper-fade"), 800, 600, popper(true), at(2650)},
        {QStringLiteral("party-popper-narrow"), 420, 760, popper(false), at(700)},
        {QStringLiteral("party-popper-over-dialog"), 800, 600, popperOverDialog, at(600)},
        {QStringLiteral("burst-early"), 420, 500, burst, at(120)},
        {QStringLiteral("burst-middle"), 420, 500, burst, at(400)},
        {QStringLiteral("burst-late"), 420, 500, burst, at(800)},
    };
}

} // namespace zelmo
