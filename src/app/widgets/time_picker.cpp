#include "widgets/time_picker.h"

#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// The time field: whichever way the focus comes other than a click, the
// section under the cursor is selected, so the digits typed replace it as
// the arrow keys would step it. "a" or "p" in either case chooses the half
// of the day from any section (Qt's field takes only a lower-case one), and
// the "m" after it is passed over.
class TimeField : public QTimeEdit {
public:
    using QTimeEdit::QTimeEdit;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QTimeEdit::focusInEvent(event);
        if (event->reason() != Qt::MouseFocusReason)
            setSelectedSection(currentSection());
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        const QString typed = event->text().toLower();
        if (typed == QLatin1String("a") || typed == QLatin1String("p")) {
            const int hour = time().hour() % 12 + (typed == QLatin1String("p") ? 12 : 0);
            setTime(QTime(hour, time().minute()));
            setSelectedSection(AmPmSection);
            return;
        }
        if (typed == QLatin1String("m") && currentSection() == AmPmSection)
            return;
        QTimeEdit::keyPressEvent(event);
    }
};

} // namespace

TimePicker::TimePicker(const QTime &initial, QWidget *parent)
    : QWidget(parent),
      m_field(new TimeField(initial, this)),
      m_cancel(new TextButton(QStringLiteral("Cancel"), this)),
      m_ok(new TextButton(QStringLiteral("OK"), this))
{
    setAccessibleName(QStringLiteral("Pick a time"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 12);
    layout->setSpacing(14);
    auto *title = new TextView(QStringLiteral("Pick a time"), TextRole::TitleMedium, Ink::OnSurface, this);
    title->setSize(18);
    layout->addWidget(title);
    m_field->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_field->setDisplayFormat(QStringLiteral("h:mm AP"));
    m_field->setAccessibleName(QStringLiteral("Time"));
    m_field->setFont(Look::of(this).font(TextRole::HeadlineSmall));
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setMinimumHeight(56);
    m_field->setCurrentSection(QDateTimeEdit::HourSection);
    layout->addWidget(m_field);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(m_cancel);
    m_ok->setWeight(700);
    actions->addWidget(m_ok);
    layout->addLayout(actions);
    connect(m_ok, &TextButton::clicked, this, &TimePicker::accept);
    connect(m_cancel, &TextButton::clicked, this, [this] { Navigator::close(this); });
    setFocusProxy(m_field);
}

void TimePicker::accept()
{
    const QTime time = m_field->time();
    Navigator::close(this, QVariant(QTime(time.hour(), time.minute())));
}

void TimePicker::keyPressEvent(QKeyEvent *event)
{
    // The field leaves Enter to its parent once it has taken the text in.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<std::optional<QTime>> TimePicker::pick(Navigator &navigator, QTime initial)
{
    auto *picker = new TimePicker(initial);
    DialogOverlay::Options options;
    options.maxWidth = 320;
    return navigator.showDialogFor<QTime>(picker, options);
}

} // namespace zelmo
