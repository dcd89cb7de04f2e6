/*
 * Builds the form that creates or edits a habit and turns its controls back into a record. The
 * constructor copies an existing habit into members, and the build functions then make one card
 * each and wire its controls to the setters. A setter changes its member and calls refresh(),
 * which writes the members back into the widgets, so what looks selected follows the members and
 * not the click. The name, target, unit and note are different: their fields hold the text until
 * edited() reads them. write() passes the record from edited() to the store, and closeForm()
 * reports whether it was saved.
 */
#include "screens/habits/habit_form.h"

#include "core/clock.h"
#include "core/detach.h"
#include "core/diag.h"
#include "core/habit_glyph.h"
#include "data/habit_store.h"
#include "screens/habits/flow_box.h"
#include "screens/habits/habit_badge.h"
#include "screens/habits/habit_palette.h"
#include "widgets/choice_chip.h"
#include "widgets/focus_ring.h"
#include "widgets/form_sheet.h"
#include "widgets/grouped_list.h"
#include "widgets/icon_button.h"
#include "widgets/icon_view.h"
#include "widgets/icons.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/page_scroll.h"
#include "widgets/segmented_control.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/time_picker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// The second text of each pair becomes the item data of the repeat box and is the value kept in
// m_freq. The first entry also serves as the row shown when a stored value matches none of them.
const QList<std::pair<QString, QString>> &frequencies()
{
    static const QList<std::pair<QString, QString>> list{{QStringLiteral("Every day"), QStringLiteral("daily")},
                                                         {QStringLiteral("Specific days"), QStringLiteral("weekdays")},
                                                         {QStringLiteral("Times per week"), QStringLiteral("times")}};
    return list;
}

// One choice of symbol: the glyph on a rounded tile, filled with the chosen
// colour while it is selected; index -1 is the "No icon" tile.
class SymbolTile : public QAbstractButton {
public:
    SymbolTile(int index, QWidget *parent = nullptr) : QAbstractButton(parent), m_index(index)
    {
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // The test for a negative index comes first because -1 has no entry in symbolNames().
        setAccessibleName(index < 0 ? QStringLiteral("No icon") : HabitGlyph::symbolNames()[index]);
    }
    void setColor(const QColor &colour)
    {
        m_colour = colour;
        update();
    }
    QSize sizeHint() const override
    {
        if (m_index >= 0)
            return QSize(44, 44);
        // The text tile grows with its label and leaves 14 px free on either side; symbol tiles
        // are fixed 44 px squares.
        const QFontMetrics metrics(Look::of(this).font(TextRole::LabelLarge));
        return QSize(metrics.horizontalAdvance(QStringLiteral("No icon")) + 28, 44);
    }

protected:
    // A checkable button toggles itself on a click. The empty override leaves the state to
    // refresh(), so clicking the selected tile cannot switch it off.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *) override
    {
        const Look &look = Look::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The inset of 1 px keeps the smoothed edge inside the widget. The same path later carries
        // the focus ring.
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
        painter.fillPath(shape, isChecked() ? m_colour : look.ios().fill);
        const QColor ink = isChecked() ? QColor(Qt::white) : look.ios().secondaryLabel;
        if (m_index < 0) {
            painter.setFont(look.font(TextRole::LabelLarge));
            painter.setPen(isChecked() ? ink : look.ink(Ink::OnSurface));
            painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("No icon"));
        } else {
            HabitBadge::paintGlyph(painter, rect(), m_index, QString(), ink, 22);
        }
        if (FocusRing::shows(this))
            FocusRing::paint(painter, shape, this);
    }

private:
    int m_index;
    QColor m_colour;
};

// One palette colour as a 34 px circle; the chosen one has a ring in the
// card colour, a halo in its own and a check mark.
class ColorDot : public QAbstractButton {
public:
    static constexpr int size = 34;

    ColorDot(int index, QWidget *parent = nullptr) : QAbstractButton(parent), m_index(index)
    {
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Colour %1").arg(index + 1));
    }
    // Leaves 2 px around the circle, 38 px in all, as room for the halo that is painted outside
    // it.
    QSize sizeHint() const override { return QSize(size + 4, size + 4); }

protected:
    // As with the symbol tiles, refresh() alone decides which dot is checked, so exactly the dot
    // of the current colour carries the mark.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *) override
    {
        const Look &look = Look::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = HabitPalette::at(m_index);
        const QRectF box(2, 2, size, size);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(box);
        if (isChecked()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(colour, 1.5));
            // The 1.5 px line runs 0.75 px outside the circle, so it covers 0 to 1.5 px beyond the
            // edge and stays within the 2 px margin.
            painter.drawEllipse(box.adjusted(-0.75, -0.75, 0.75, 0.75));
            painter.setPen(QPen(look.ios().card, 2.5));
            // Here the 2.5 px line runs 1.25 px inside, covering the outer 2.5 px of the disc.
            // That cuts a gap between the halo and the remaining colour. The check mark then gets
            // 34 - 18 = 16 px.
            painter.drawEllipse(box.adjusted(1.25, 1.25, -1.25, -1.25));
            Icons::paint(painter, QStringLiteral("checkmark"), box.adjusted(9, 9, -9, -9), Qt::white);
        }
        if (FocusRing::shows(this)) {
            QPainterPath shape;
            shape.addEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
            FocusRing::paint(painter, shape, this);
        }
    }

private:
    int m_index;
};

GroupedList *card(const QString &header)
{
    auto *list = new GroupedList;
    if (!header.isEmpty())
        list->setHeader(header);
    return list;
}

// Content of a card row with a margin around it.
QWidget *padded(QWidget *content, const QMargins &margins = QMargins(12, 12, 12, 12))
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->addWidget(content);
    return box;
}

} // namespace

// The base class is initialised before the members, so the title can still test habit before it is
// moved into m_habit.
HabitForm::HabitForm(HabitStore &habits, Clock &clock, HabitPtr habit, std::function<void()> onClose, QWidget *parent)
    : FormPage(Frame::Sheet, habit ? QStringLiteral("Edit habit") : QStringLiteral("New habit"), QStringLiteral("Save"),
               parent),
      m_habits(habits),
      m_clock(clock),
      m_habit(std::move(habit)),
      m_onClose(std::move(onClose))
{
    setWriteTexts({LogTag(), QStringLiteral("The habit could not be saved")});
    // Without a habit the default values in the class stand. The copy has to come before the cards
    // are built, because the type card reads m_type. The reminder is copied as raw text, even if
    // it cannot be read as a time.
    if (m_habit) {
        m_icon = m_habit->icon;
        m_color = m_habit->color;
        m_type = m_habit->type;
        m_freq = m_habit->freq;
        m_weekdays = m_habit->weekdays;
        m_times = m_habit->timesPerWeek;
        m_remind = m_habit->remindTime;
    }
    // A braced list is evaluated from left to right, so the cards are built in the order in which
    // they appear. refresh() follows only after the loop because it uses widgets from nearly all
    // of them.
    for (QWidget *part : {buildNameCard(), buildIconCard(), buildColorCard(), buildTypeCard(), buildFreqCard(),
                          buildReminderCard(), buildNoteCard()})
        add(part);
    column()->addStretch(1);
    setFirstField(m_name);
    submitOnEnter(m_name);
    refresh();
}

QWidget *HabitForm::buildNameCard()
{
    auto *list = card({});
    m_name = cardField(QStringLiteral("Habit name (e.g. Read 20 pages)"), list);
    m_name->setAccessibleName(QStringLiteral("Habit name"));
    m_name->setInputMethodHints(Qt::ImhNoPredictiveText);
    // The text is set before textChanged is connected. The other way round, refresh() would run
    // while the widgets of the later cards are still null.
    if (m_habit)
        m_name->setText(m_habit->name);
    list->addRow(m_name);
    connect(m_name, &QLineEdit::textChanged, this, &HabitForm::refresh);
    return list;
}

QWidget *HabitForm::buildIconCard()
{
    auto *list = card(QStringLiteral("Icon"));
    auto *flow = new FlowBox(8);
    // Starting at -1 puts the "No icon" tile at position 0 of m_iconTiles, so symbol 5 sits at
    // position 6. refresh() undoes this shift with i - 1.
    for (int index = -1; index < int(HabitGlyph::symbolNames().size()); ++index) {
        auto *tile = new SymbolTile(index);
        flow->add(tile);
        m_iconTiles << tile;
        connect(tile, &QAbstractButton::clicked, this, [this, index] { setIcon(index); });
    }
    list->addRow(padded(flow));
    return list;
}

QWidget *HabitForm::buildColorCard()
{
    auto *list = card(QStringLiteral("Colour"));
    auto *flow = new FlowBox(10);
    for (int index = 0; index < HabitPalette::size; ++index) {
        auto *dot = new ColorDot(index);
        flow->add(dot);
        m_colorDots << dot;
        connect(dot, &QAbstractButton::clicked, this, [this, index] { setColor(index); });
    }
    list->addRow(padded(flow));
    return list;
}

QWidget *HabitForm::buildTypeCard()
{
    auto *list = card(QStringLiteral("Type"));
    m_typeSwitch = new SegmentedControl({QStringLiteral("Yes / No"), QStringLiteral("Counted")});
    m_typeSwitch->setAccessibleName(QStringLiteral("Type"));
    m_typeSwitch->setCurrentIndex(m_type == QLatin1String("count") ? 1 : 0);
    list->addRow(padded(m_typeSwitch, QMargins(12, 8, 12, 8)));
    // refresh() hides this row for a yes or no habit but leaves the texts in the fields, so
    // switching to "Counted" again brings them back. edited() ignores them while the type is not
    // "count".
    m_countRow = new QWidget;
    auto *row = new QHBoxLayout(m_countRow);
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    row->setContentsMargins(m.cardRowPad, 0, m.cardRowPad, 0);
    row->setSpacing(8);
    m_target = cardField(QStringLiteral("Daily target"), m_countRow);
    // This is only a hint for on-screen keyboards. Other characters can still be typed, and
    // readTarget() deals with them.
    m_target->setInputMethodHints(Qt::ImhDigitsOnly);
    m_target->setText(m_habit ? QString::number(m_habit->target) : QStringLiteral("1"));
    m_unit = cardField(QStringLiteral("Unit (glasses, pages…)"), m_countRow);
    m_unit->setAccessibleName(QStringLiteral("Unit"));
    if (m_habit)
        m_unit->setText(m_habit->unit);
    auto *line = new QWidget(m_countRow);
    line->setFixedWidth(1);
    line->setObjectName(QStringLiteral("separator"));
    line->setAutoFillBackground(true);
    line->setBackgroundRole(QPalette::Mid);
    row->addWidget(m_target, 1);
    row->addWidget(line);
    row->addWidget(m_unit, 1);
    list->addRow(m_countRow);
    connect(m_typeSwitch, &SegmentedControl::activated, this,
            [this](int index) { setType(index == 1 ? QStringLiteral("count") : QStringLiteral("check")); });
    return list;
}

QWidget *HabitForm::buildFreqCard()
{
    auto *list = card(QStringLiteral("How often"));
    auto *repeat = new ListRow(QStringLiteral("Repeat"));
    m_repeatBox = new QComboBox;
    m_repeatBox->setAccessibleName(QStringLiteral("Repeat"));
    m_repeatBox->setFrame(false);
    for (const auto &[label, value] : frequencies())
        m_repeatBox->addItem(label, value);
    repeat->setTrailing(m_repeatBox);
    list->addRow(repeat);
    m_daysRow = new QWidget;
    auto *days = new QHBoxLayout(m_daysRow);
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    days->setContentsMargins(m.rowTrailingPad, m.textGap, m.rowTrailingPad, m.textGap);
    days->setSpacing(6);
    // Position 0 is Monday here, in the names and in the bits of m_weekdays; the three must stay
    // in step. The letters T and S occur twice, which is why each chip gets the full name for
    // screen readers.
    static const QStringList initials{QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"),
                                      QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("S"),
                                      QStringLiteral("S")};
    static const QStringList names{QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                                   QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
                                   QStringLiteral("Sunday")};
    for (int i = 0; i < 7; ++i) {
        auto *chip = new ChoiceChip(initials[i], m_daysRow);
        chip->setAccessibleName(names[i]);
        chip->setFocusPolicy(Qt::StrongFocus);
        days->addWidget(chip);
        m_dayChips << chip;
        connect(chip, &ChoiceChip::clicked, this, [this, i] { toggleWeekday(i); });
    }
    days->addStretch(1);
    list->addRow(m_daysRow);
    m_timesRow = new ListRow(QStringLiteral("Times per week"));
    auto *stepper = new QWidget;
    auto *steps = new QHBoxLayout(stepper);
    steps->setContentsMargins(QMargins());
    steps->setSpacing(2);
    m_fewer = new IconButton(QStringLiteral("minus.circle.fill"), QStringLiteral("Fewer"), 24, stepper);
    m_fewer->setToolTip(QStringLiteral("Fewer"));
    m_fewer->setFocusPolicy(Qt::StrongFocus);
    m_timesText = new TextView(QString(), TextRole::TitleMedium, Ink::OnSurface, stepper);
    m_timesText->setTabularFigures(true);
    m_timesText->setAlignment(Qt::AlignCenter);
    m_timesText->setMinimumWidth(24);
    m_more = new IconButton(QStringLiteral("plus.circle.fill"), QStringLiteral("More"), 24, stepper);
    m_more->setToolTip(QStringLiteral("More"));
    m_more->setFocusPolicy(Qt::StrongFocus);
    steps->addWidget(m_fewer);
    steps->addWidget(m_timesText, 0, Qt::AlignVCenter);
    steps->addWidget(m_more);
    // The member is declared as a plain QWidget, so the cast is needed to reach setTrailing(). It
    // holds because the row was created as a ListRow above.
    static_cast<ListRow *>(m_timesRow)->setTrailing(stepper);
    list->addRow(m_timesRow);
    // activated comes only from a choice by the user, not from setCurrentIndex(), so refresh() can
    // set the box without calling setFreq() again.
    connect(m_repeatBox, &QComboBox::activated, this,
            [this](int index) { setFreq(m_repeatBox->itemData(index).toString()); });
    // m_times is read when the button is clicked, and setTimes() keeps the result in range, so
    // neither button needs a limit of its own.
    connect(m_fewer, &IconButton::clicked, this, [this] { setTimes(m_times - 1); });
    connect(m_more, &IconButton::clicked, this, [this] { setTimes(m_times + 1); });
    return list;
}

QWidget *HabitForm::buildReminderCard()
{
    auto *list = card(QStringLiteral("Reminder"));
    m_remindRow = new ListRow(QString());
    m_remindRow->setLeading(new IconView(QStringLiteral("bell.fill"), 20, Ink::Accent));
    m_remindRow->setTappable(true);
    m_remindRow->setFocusPolicy(Qt::StrongFocus);
    m_clearRemind = new IconButton(QStringLiteral("xmark.circle.fill"), QStringLiteral("Remove reminder"), 20);
    m_clearRemind->setToolTip(QStringLiteral("Remove reminder"));
    m_clearRemind->setInk(Ink::TertiaryLabel);
    m_clearRemind->setFocusPolicy(Qt::StrongFocus);
    m_remindRow->setTrailing(m_clearRemind);
    list->addRow(m_remindRow);
    // Nothing awaits the coroutine started from this slot, so pickTime() has to cope by itself
    // with the form going away.
    connect(m_remindRow, &ListRow::tapped, this, [this] { detach(pickTime()); });
    connect(m_clearRemind, &IconButton::clicked, this, [this] { setReminder(std::nullopt); });
    return list;
}

QWidget *HabitForm::buildNoteCard()
{
    auto *list = card(QStringLiteral("Why"));
    m_note = new QPlainTextEdit(list);
    m_note->setPlaceholderText(QStringLiteral("Why does this matter? (optional)"));
    m_note->setAccessibleName(QStringLiteral("Why it matters"));
    // Without this, Tab would type a tab character and the keyboard focus could not leave the note
    // with it.
    m_note->setTabChangesFocus(true);
    m_note->setFrameShape(QFrame::NoFrame);
    m_note->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_note->viewport()->setAutoFillBackground(false);
    const QFontMetrics metrics(Look::of(this).font(TextRole::BodyLarge));
    // Fixes the height at two lines plus 18 px: a line spacing of 20 px gives 58. Longer notes
    // scroll.
    m_note->setFixedHeight(2 * metrics.lineSpacing() + 18);
    if (m_habit)
        m_note->setPlainText(m_habit->note);
    list->addRow(m_note);
    return list;
}

void HabitForm::showEvent(QShowEvent *event)
{
    FormPage::showEvent(event);
    m_name->setFont(Look::of(this).font(TextRole::TitleMedium));
}

// Brings the widgets in line with the members. It runs after every setter, on each change of the
// name and when the busy state changes, so it must stay cheap to repeat. It leaves the text fields
// alone, because writing to them would disturb typing, and setting the name would trigger it
// again.
void HabitForm::refresh()
{
    refreshPrimary();
    const QColor colour = HabitPalette::at(m_color);
    for (int i = 0; i < m_iconTiles.size(); ++i) {
        auto *tile = static_cast<SymbolTile *>(m_iconTiles[i]);
        tile->setColor(colour);
        // Tile 4 is checked for icon 3. A negative icon of whatever size checks tile 0, and an
        // index beyond the last symbol checks none.
        tile->setChecked(i - 1 == m_icon || (i == 0 && m_icon < 0));
    }
    // The remainder keeps the sign in C++, so 10 is added before the second one: 12 gives dot 2,
    // and -3 gives -3 + 10 = 7. Only the mark is wrapped; m_color keeps the number as stored.
    for (int i = 0; i < m_colorDots.size(); ++i)
        static_cast<ColorDot *>(m_colorDots[i])->setChecked(i == ((m_color % 10) + 10) % 10);
    m_typeSwitch->setCurrentIndex(m_type == QLatin1String("count") ? 1 : 0);
    m_countRow->setVisible(m_type == QLatin1String("count"));
    // findData() returns -1 for a frequency that is not in the list, and the box then shows the
    // first row. m_freq itself is not changed by this.
    m_repeatBox->setCurrentIndex(std::max(0, m_repeatBox->findData(m_freq)));
    m_daysRow->setVisible(m_freq == QLatin1String("weekdays"));
    // Bit i belongs to chip i, with Monday as bit 0: a mask of 5 selects Monday and Wednesday.
    for (int i = 0; i < m_dayChips.size(); ++i)
        m_dayChips[i]->setSelected((m_weekdays & (1 << i)) != 0);
    m_timesRow->setVisible(m_freq == QLatin1String("times"));
    m_timesText->setText(QString::number(m_times));
    // Fewer is off at 1 and More is off at 7, the two ends to which setTimes() clamps.
    m_fewer->setEnabled(m_times >= 2);
    m_more->setEnabled(m_times <= timesMax - 1);
    refreshReminder();
}

void HabitForm::refreshReminder()
{
    const std::optional<QTime> time = reminder();
    m_remindRow->titleView()->setText(time ? QStringLiteral("Remind me at %1").arg(time->toString(u"HH:mm"))
                                           : QStringLiteral("Add a daily reminder"));
    m_remindRow->setAccessibleName(m_remindRow->titleView()->text());
    // The row shows either the chevron, inviting the user to pick a time, or the button that
    // removes the time. A stored text that cannot be read counts as no time here.
    m_remindRow->setChevron(!time);
    m_clearRemind->setVisible(time.has_value());
}

// A name of spaces alone does not count. The trimming matches the one in edited(), so a form that
// passes this test yields a name that is not empty.
bool HabitForm::canSave() const
{
    return !m_name->text().trimmed().isEmpty();
}

// Matches two digits on each side of the colon and builds the time from the two groups. "07:05"
// gives 7:05, while "7:05" and "24:00" give none. The pattern bounds both numbers, so the time
// built from them is valid.
std::optional<QTime> HabitForm::readReminder(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^([01][0-9]|2[0-3]):([0-5][0-9])$"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return QTime(match.captured(1).toInt(), match.captured(2).toInt());
}

// Reads into 64 bits first so that large entries are clamped and do not wrap: "250000" gives
// 100000, and "0" or "-4" gives 1. Empty text, words and numbers too long even for 64 bits fail to
// convert and give 1 as well.
int HabitForm::readTarget(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return 1;
    return int(std::clamp<qlonglong>(value, 1, targetMax));
}

// None has two causes, no stored text or a text of another shape. Code that must tell them apart
// has to look at m_remind.
std::optional<QTime> HabitForm::reminder() const
{
    return m_remind ? readReminder(*m_remind) : std::nullopt;
}

void HabitForm::setIcon(int icon)
{
    m_icon = icon < 0 ? -1 : icon;
    refresh();
}

// Takes the number as it is; refresh() wraps it for choosing the dot.
void HabitForm::setColor(int color)
{
    m_color = color;
    refresh();
}

// Everything except "count" becomes "check". A type loaded from a stored habit does not pass
// through here and stays as it was until the user switches.
void HabitForm::setType(const QString &type)
{
    m_type = type == QLatin1String("count") ? type : QStringLiteral("check");
    refresh();
}

void HabitForm::setFreq(const QString &freq)
{
    m_freq = freq;
    refresh();
}

// Flips one bit: 127 with index 6 becomes 63, which is every day but Sunday. The range check keeps
// the mask within seven bits. The last day may be switched off too; edited() handles the resulting
// 0.
void HabitForm::toggleWeekday(int index)
{
    if (index < 0 || index > 6)
        return;
    m_weekdays ^= 1 << index;
    refresh();
}

void HabitForm::setTimes(int times)
{
    m_times = std::clamp(times, 1, timesMax);
    refresh();
}

// Replaces the stored text, whatever its shape, with the format that readReminder() accepts, so a
// time set here reads back the same.
void HabitForm::setReminder(std::optional<QTime> time)
{
    m_remind = time ? std::optional<QString>(time->toString(u"HH:mm")) : std::nullopt;
    refresh();
}

QCoro::Task<> HabitForm::pickTime()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    // The form can be destroyed while the picker is open. The guard has to exist before the
    // co_await, and it must be tested before any member is used afterwards. A picker that returns
    // no time leaves the reminder unchanged.
    QPointer<HabitForm> self(this);
    const QTime initial = reminder().value_or(QTime(8, 0));
    const std::optional<QTime> picked = co_await TimePicker::pick(*navigator, initial);
    if (!self || !picked)
        co_return;
    // Builds the time from hour and minute alone, dropping seconds the picker might return.
    setReminder(QTime(picked->hour(), picked->minute()));
}

// Starts from a copy of the stored habit, so its id, creation time and whatever else the form does
// not edit are carried over. A new habit gets a random id and the current time on each call, so
// two calls on a new form give records with different ids.
Habit HabitForm::edited() const
{
    Habit habit = m_habit ? *m_habit : Habit(QUuid::createUuid().toString(QUuid::WithoutBraces), QString());
    if (!m_habit)
        habit.created = m_clock.now();
    const bool counted = m_type == QLatin1String("count");
    habit.name = m_name->text().trimmed();
    habit.note = m_note->toPlainText().trimmed();
    habit.icon = m_icon;
    habit.color = m_color;
    habit.type = m_type;
    // A habit that is not counted is saved with target 1 and no unit, even if the hidden fields
    // still hold text from before the type was switched.
    habit.target = counted ? readTarget(m_target->text()) : 1;
    habit.unit = counted ? m_unit->text().trimmed() : QString();
    habit.freq = m_freq;
    // With no day selected the mask becomes 127, all seven days, so a habit is never saved with an
    // empty week.
    habit.weekdays = m_weekdays == 0 ? 127 : m_weekdays;
    // The weekdays and the times per week are written whatever the frequency is, so both survive a
    // change to another one and back. The reminder goes out as raw text.
    habit.timesPerWeek = m_times;
    habit.remindTime = m_remind;
    return habit;
}

// Reads the fields at the moment of the call and hands the store's task straight on to the caller.
QCoro::Task<> HabitForm::write()
{
    return m_habits.save(edited());
}

// The signal goes out first on both paths, before the form can be closed. With m_onClose set, the
// base class is not called and the callback has to do the closing. A result without a value
// converts to false, which means not saved.
void HabitForm::closeForm(const QVariant &result)
{
    Q_EMIT closed(result.toBool());
    if (m_onClose)
        m_onClose();
    else
        FormPage::closeForm(result);
}

QCoro::Task<bool> HabitForm::show(QWidget *context, HabitStore &habits, Clock &clock, HabitPtr habit)
{
    // The store and the clock are captured by reference and must outlive the sheet; the habit is
    // captured by value. No onClose is passed, so closeForm() takes the base class path.
    auto build = [&habits, &clock, habit] { return new HabitForm(habits, clock, habit); };
    const QVariant result = co_await showFormSheet(context, std::move(build));
    co_return result.toBool();
}

} // namespace zelmo
