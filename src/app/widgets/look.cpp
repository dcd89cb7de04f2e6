#include "widgets/look.h"

#include "core/accent.h"
#include "core/platform_prefs.h"
#include "widgets/accessible.h"
#include "widgets/app_style.h"
#include "widgets/guide_targets.h"
#include "widgets/hint_bus.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QChildEvent>
#include <QHash>
#include <QToolTip>
#include <QVarLengthArray>
#include <QWidget>

#include <algorithm>

namespace zelmo {

namespace {

// Which look each widget found, so that controls, which ask on every measure
// and paint, find it again with one hash look-up. A widget's look depends on
// its ancestors, so the cache watches every widget it holds (an event filter
// on each): once one of them moves to another parent or loses a child
// widget (moved away or deleted), or a root gains or loses a look, every
// look is found afresh at the next look-up. Widgets outside every attached
// tree are not kept: nothing would tell when they go.
class LookCache : public QObject {
public:
    Look *find(const QWidget *widget)
    {
        if (m_stale) {
            m_found.clear();
            m_stale = false;
        }
        if (const auto hit = m_found.constFind(widget); hit != m_found.cend())
            return hit.value();
        QVarLengthArray<const QWidget *, 32> path;
        Look *look = nullptr;
        for (const QWidget *w = widget; w && !look; w = w->parentWidget()) {
            if (const auto hit = m_found.constFind(w); hit != m_found.cend()) {
                look = hit.value();
                break;
            }
            path.append(w);
            look = rootLook(w);
        }
        if (!look)
            return nullptr;
        for (const QWidget *w : std::as_const(path)) {
            const_cast<QWidget *>(w)->installEventFilter(this);
            m_found.insert(w, look);
        }
        return look;
    }

    void attach(QWidget *root, Look *look)
    {
        m_roots.removeIf([root](const Root &r) { return !r.widget || r.widget == root; });
        m_roots.append({root, look});
        // Its children are deleted before it: none of them tells its parent.
        connect(root, &QObject::destroyed, this, &LookCache::forget, Qt::UniqueConnection);
        forget();
    }

    void remove(const Look *look)
    {
        m_roots.removeIf([look](const Root &r) { return !r.widget || r.look == look; });
        forget();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ParentChange ||
            (event->type() == QEvent::ChildRemoved && static_cast<QChildEvent *>(event)->child()->isWidgetType()))
            forget();
        return false;
    }

private:
    struct Root {
        QPointer<QWidget> widget;
        Look *look = nullptr;
    };

    void forget() { m_stale = true; }

    Look *rootLook(const QWidget *widget) const
    {
        for (const Root &root : m_roots)
            if (root.widget == widget)
                return root.look;
        return nullptr;
    }

    QHash<const QWidget *, Look *> m_found;
    QList<Root> m_roots;
    bool m_stale = false;
};

// Made on the first look-up and kept for the process, as the default look is.
LookCache &cache()
{
    static LookCache *const made = new LookCache;
    return *made;
}

} // namespace

Look::Look(Parts parts, QObject *parent)
    : QObject(parent), m_source(parts.source), m_platform(parts.platform), m_clock(parts.clock)
{
    if (!m_clock) {
        m_ownClock = std::make_unique<SystemUiClock>();
        m_clock = m_ownClock.get();
    }
    m_hints = std::make_unique<HintBus>(*m_clock);
    m_guides = std::make_unique<GuideTargets>();
    if (m_source)
        connect(m_source, &LookSource::changed, this, &Look::refresh);
    if (m_platform)
        connect(m_platform, &PlatformPrefs::changed, this, &Look::refresh);
    m_accent = Accent::at(0);
    m_light = buildTheme(m_accent, Brightness::Light);
    m_dark = buildTheme(m_accent, Brightness::Dark);
    refresh();
}

Look::~Look()
{
    cache().remove(this);
    if (m_fading)
        m_clock->releaseFrames(this);
}

bool Look::platformIsDark() const
{
    return m_platform && m_platform->darkMode();
}

void Look::refresh()
{
    const QColor accent = m_source ? m_source->accent() : Accent::at(0);
    const ThemeMode mode = m_source ? m_source->themeMode() : ThemeMode::System;
    const bool platformDark = m_platform && m_platform->darkMode();
    const Brightness brightness = mode == ThemeMode::Dark    ? Brightness::Dark
                                  : mode == ThemeMode::Light ? Brightness::Light
                                  : platformDark             ? Brightness::Dark
                                                             : Brightness::Light;
    const Motion motion = Motion::effective(m_source ? m_source->motionLevel() : Motion::maxLevel,
                                            m_platform && m_platform->reducesMotion());
    const qreal scale = m_platform ? m_platform->textScale() : 1.0;
    const std::optional<bool> boldOverride = m_source ? m_source->boldText() : std::nullopt;
    const bool bold = boldOverride.value_or(m_platform && m_platform->boldText());

    const bool same = accent == m_accent && brightness == m_brightness && motion == m_motion && scale == m_textScale &&
                      bold == m_bold;
    const bool colours = accent != m_accent || brightness != m_brightness;
    const AppTheme before = theme();
    if (accent != m_accent) {
        m_accent = accent;
        m_light = buildTheme(accent, Brightness::Light);
        m_dark = buildTheme(accent, Brightness::Dark);
    }
    m_brightness = brightness;
    m_motion = motion;
    m_textScale = scale;
    m_bold = bold;
    if (same)
        return;
    ++m_revision;
    // A new theme fades in from the colours shown now (at once when motion
    // is off).
    if (colours && !m_roots.isEmpty() && !m_motion.isOff()) {
        m_fadeFrom = before;
        m_shown = before;
        m_fadeStart = m_clock->nowMs();
        if (!m_fading) {
            m_fading = true;
            connect(m_clock, &UiClock::frame, this, &Look::fadeFrame, Qt::UniqueConnection);
            m_clock->wantFrames(this);
        }
    } else if (m_fading) {
        m_fading = false;
        m_clock->releaseFrames(this);
    }
    m_roots.removeAll(nullptr);
    for (const QPointer<QWidget> &root : std::as_const(m_roots))
        apply(root);
    applyToApplication();
    Q_EMIT changed();
}

void Look::fadeFrame(qint64 now)
{
    if (!m_fading)
        return;
    const qreal t = std::clamp(qreal(now - m_fadeStart) / fadeMs, 0.0, 1.0);
    if (t >= 1) {
        m_fading = false;
        m_clock->releaseFrames(this);
        applyToApplication();
    } else {
        m_shown = AppTheme::between(m_fadeFrom, settled(), t);
    }
    m_roots.removeAll(nullptr);
    for (const QPointer<QWidget> &root : std::as_const(m_roots))
        repaint(root);
}

void Look::repaint(QWidget *root) const
{
    root->setPalette(theme().palette());
    root->update();
    for (QWidget *widget : root->findChildren<QWidget *>())
        widget->update();
}

void Look::attach(QWidget *root)
{
    // Stock widgets take their shapes from the app's style. Style sheets are
    // not used: they stop palettes and fonts from reaching child widgets.
    AppStyle::install();
    Accessible::install();
    cache().attach(root, this);
    if (!m_roots.contains(root))
        m_roots.append(root);
    apply(root);
    applyToApplication();
}

void Look::applyToApplication() const
{
    // Tool tips, menus and other pop-ups are windows of their own: they take
    // the application's palette and font, or the platform's per class.
    const QPalette palette = settled().palette();
    QApplication::setPalette(palette);
    QApplication::setFont(font(TextRole::BodyMedium));
    for (const char *popup : {"QMenu", "QMenuBar", "QTipLabel"})
        QApplication::setPalette(palette, popup);
    QApplication::setFont(font(TextRole::BodyLarge), "QMenu");
    QToolTip::setPalette(palette);
    QToolTip::setFont(font(TextRole::BodySmall));
}

void Look::apply(QWidget *root) const
{
    root->setPalette(theme().palette());
    root->setFont(font(TextRole::BodyMedium));
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *widget : std::as_const(widgets)) {
        QEvent event(changeEvent());
        QCoreApplication::sendEvent(widget, &event);
        widget->updateGeometry();
        widget->update();
    }
}

qreal Look::hairline(const QWidget *widget) const
{
    return std::max(theme().metrics.dividerThickness, 1.0 / widget->devicePixelRatioF());
}

Qt::DayOfWeek Look::firstDayOfWeek() const
{
    return Qt::DayOfWeek(m_source ? std::clamp(m_source->weekStart(), int(Qt::Monday), int(Qt::Sunday)) : Qt::Monday);
}

Look &Look::of(const QWidget *widget)
{
    if (Look *look = cache().find(widget))
        return *look;
    static Look *fallback = new Look(Parts{nullptr, nullptr, &UiClock::system()});
    return *fallback;
}

QEvent::Type Look::changeEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace zelmo
