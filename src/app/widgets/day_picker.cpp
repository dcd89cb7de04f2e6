#include "widgets/day_picker.h"

#include "widgets/icons.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelmo {

DayPicker::DayPicker(const QDate &initial, const QDate &first, const QDate &last, QWidget *parent)
    : QWidget(parent),
      m_calendar(new QCalendarWidget(this)),
      m_cancel(new TextButton(QStringLiteral("Cancel"), this)),
      m_ok(new TextButton(QStringLiteral("OK"), this))
{
    setAccessibleName(QStringLiteral("Pick a day"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 12);
    layout->setSpacing(12);
    auto *title = new TextView(QStringLiteral("Pick a day"), TextRole::TitleMedium, Ink::OnSurface, this);
    title->setSize(18);
    layout->addWidget(title);
    m_calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_calendar->setDateRange(first, last);
    m_calendar->setSelectedDate(initial);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    m_calendar->setAccessibleName(QStringLiteral("Day"));
    m_calendar->setMinimumSize(300, 240);
    layout->addWidget(m_calendar, 1);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(m_cancel);
    m_ok->setWeight(700);
    actions->addWidget(m_ok);
    layout->addLayout(actions);
    connect(m_calendar, &QCalendarWidget::activated, this, &DayPicker::accept);
    connect(m_ok, &TextButton::clicked, this, &DayPicker::accept);
    connect(m_cancel, &TextButton::clicked, this, [this] { Navigator::close(this); });
    setFocusProxy(m_calendar);
    restyle();
}

// The calendar's own bar and weekend colours give way to the theme's.
void DayPicker::restyle()
{
    const Look &look = Look::of(this);
    const AppTheme &theme = look.theme();
    if (auto *bar = m_calendar->findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Highlight, theme.ios().elevated);
        palette.setColor(QPalette::HighlightedText, theme.scheme.onSurface);
        bar->setPalette(palette);
    }
    const struct {
        const char *name;
        const char *icon;
    } arrows[] = {{"qt_calendar_prevmonth", "chevron.left"}, {"qt_calendar_nextmonth", "chevron.right"}};
    for (const auto &arrow : arrows) {
        if (auto *button = m_calendar->findChild<QToolButton *>(QLatin1String(arrow.name)))
            button->setIcon(Icons::icon(QLatin1String(arrow.icon), theme.accent(), 20));
    }
    QTextCharFormat day;
    day.setForeground(theme.scheme.onSurface);
    for (int weekday = Qt::Monday; weekday <= Qt::Sunday; ++weekday)
        m_calendar->setWeekdayTextFormat(Qt::DayOfWeek(weekday), day);
    QTextCharFormat header;
    header.setForeground(theme.ios().secondaryLabel);
    header.setBackground(theme.ios().elevated);
    m_calendar->setHeaderTextFormat(header);
}

bool DayPicker::event(QEvent *event)
{
    if (event->type() == Look::changeEvent() || event->type() == QEvent::Show)
        restyle();
    return QWidget::event(event);
}

void DayPicker::accept()
{
    Navigator::close(this, QVariant(m_calendar->selectedDate()));
}

QCoro::Task<std::optional<QDate>> DayPicker::pick(Navigator &navigator, QDate initial, QDate first, QDate last)
{
    auto *picker = new DayPicker(initial, first, last);
    DialogOverlay::Options options;
    options.maxWidth = 380;
    return navigator.showDialogFor<QDate>(picker, options);
}

} // namespace zelmo
