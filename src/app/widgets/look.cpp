#include "widgets/look.h"

#include "core/accent.h"
#include "core/platform_prefs.h"
#include "widgets/app_style.h"
#include "widgets/guide_targets.h"
#include "widgets/hint_bus.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace zelmo {

namespace {

const char *const lookProperty = "zelmo.look";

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
    root->setProperty(lookProperty, QVariant::fromValue(static_cast<QObject *>(this)));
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

Look &Look::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(lookProperty);
        if (value.isValid()) {
            if (auto *look = qobject_cast<Look *>(value.value<QObject *>()))
                return *look;
        }
    }
    static Look *fallback = new Look(Parts{nullptr, nullptr, &UiClock::system()});
    return *fallback;
}

QEvent::Type Look::changeEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace zelmo
