/*
 * Shows one radio row per reminder tone and keeps the marks in step with the stored setting. A tap
 * goes to choose(), which plays the tone and writes the setting. The marks are not moved there:
 * they follow in refresh(), which runs when the settings service signals a change and once at the
 * end of the constructor. Hiding or destroying the page stops a tone it started.
 */
#include "screens/settings/reminder_tone_page.h"

#include "core/detach.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "widgets/grouped_list.h"
#include "widgets/icon_view.h"
#include "widgets/list_row.h"
#include "widgets/text_view.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace zelmo {

namespace {

// A tone's row, a radio button for accessibility.
class ToneRow : public ListRow {
public:
    using ListRow::ListRow;
    bool chosen = false;
};

// Tells assistive tools that the row is a radio button and reads its state live from the row's
// chosen flag.
class ToneRowAccessible : public QAccessibleWidget {
public:
    explicit ToneRowAccessible(ToneRow *row) : QAccessibleWidget(row, QAccessible::RadioButton) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = static_cast<const ToneRow *>(widget())->chosen;
        s.selected = s.checked;
        return s;
    }
};

QAccessibleInterface *toneRowAccessible(const QString &key, QObject *object)
{
    // Qt asks with the class names of the object's meta-object chain. ToneRow has no Q_OBJECT, so
    // it is known as its base, and the cast below tells it from other list rows; those get null
    // and Qt looks further.
    if (key != QLatin1String("zelmo::ListRow"))
        return nullptr;
    auto *row = dynamic_cast<ToneRow *>(object);
    return row ? new ToneRowAccessible(row) : nullptr;
}

} // namespace

ReminderTonePage::ReminderTonePage(SettingsService &settings, SoundService &sound, QWidget *parent)
    : SubPage(QStringLiteral("Reminder sound"), parent), m_settings(settings), m_sound(sound)
{
    // Runs once per process, with the first page, and before its rows exist: Qt caches an object's
    // accessible interface once it is made.
    static const bool registered = [] {
        QAccessible::installFactory(toneRowAccessible);
        return true;
    }();
    Q_UNUSED(registered);

    GroupedList *group = addGroup();
    group->setAccessibleName(QStringLiteral("Reminder sound"));
    for (const ReminderTone tone : ReminderTone::all()) {
        auto *row = new ToneRow(tone.displayName());
        row->setTappable(true);
        row->setAccessibleName(tone.displayName());
        auto *check = new IconView(QStringLiteral("checkmark"), 20, Ink::Accent);
        row->setTrailing(check);
        connect(row, &ListRow::tapped, this, [this, tone] { choose(tone); });
        group->addRow(row);
        m_rows.append(row);
        m_checks.append(check);
    }
    group->setFooter(QStringLiteral("Tap one to hear it. It is used for every reminder, also when Sounds is off."));
    m_note = group->footerView();
    connect(&m_settings, &SettingsService::changed, this, &ReminderTonePage::refresh);
    refresh();
}

ReminderTonePage::~ReminderTonePage()
{
    stopTone();
}

bool ReminderTonePage::isChecked(int i) const
{
    // An index out of range gives a null row and so false. The cast holds because m_rows is filled
    // with ToneRow objects only.
    const auto *row = static_cast<const ToneRow *>(m_rows.value(i));
    return row && row->chosen;
}

void ReminderTonePage::hideEvent(QHideEvent *event)
{
    stopTone();
    SubPage::hideEvent(event);
}

void ReminderTonePage::choose(ReminderTone tone)
{
    m_played = true;
    detach(m_sound.playTone(tone));
    detach(m_settings.set(SettingKeys::remindTone, tone.name()));
}

void ReminderTonePage::stopTone()
{
    // Only a tone begun from this page is stopped. The flag also makes the second call, from the
    // destructor after a hide, do nothing.
    if (!m_played)
        return;
    m_played = false;
    detach(m_sound.stopTone());
}

void ReminderTonePage::refresh()
{
    const ReminderTone chosen = m_settings.reminderTone();
    // Rows were made from the same list in the same order, so index i is the same tone in both.
    const QList<ReminderTone> tones = ReminderTone::all();
    for (int i = 0; i < m_rows.size(); ++i) {
        auto *row = static_cast<ToneRow *>(m_rows[i]);
        const bool on = tones[i] == chosen;
        if (row->chosen == on && m_checks[i]->isHidden() != on)
            continue;
        row->chosen = on;
        // Hidden, the mark keeps its room so the rows do not shift.
        QSizePolicy policy = m_checks[i]->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        m_checks[i]->setSizePolicy(policy);
        m_checks[i]->setVisible(on);
        // The event only says that the checked state changed; the new value is read through
        // ToneRowAccessible, so chosen has to be set before this.
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(row, changed);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace zelmo
