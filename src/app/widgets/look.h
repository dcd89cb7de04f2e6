#pragma once

#include "core/app_theme.h"
#include "core/look_source.h"
#include "core/motion.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <memory>

class QWidget;

namespace zelmo {

class GuideTargets;
class HintBus;
class PlatformPrefs;
class UiClock;

// What a Look is built from. Everything may be left out: defaults are the
// first accent, the platform's brightness (else light), full motion and the
// real clock.
struct LookParts {
    LookSource *source = nullptr;
    PlatformPrefs *platform = nullptr;
    UiClock *clock = nullptr;
};

// The look every control paints with: the theme of the brightness in force
// (theme setting, else the platform), the animation level, the platform's
// text scale and bold text, and the UI clock. One Look serves the app; it is
// attached to the main window, and every control finds it through of().
class Look : public QObject {
    Q_OBJECT
public:
    using Parts = LookParts;

    explicit Look(Parts parts = Parts(), QObject *parent = nullptr);
    ~Look() override;

    // The theme shown now: during a change of theme (200 ms) its colours run
    // from the old theme's to the new one's.
    const AppTheme &theme() const { return m_fading ? m_shown : settled(); }
    static constexpr int fadeMs = 200;
    const AppTheme &theme(Brightness brightness) const { return brightness == Brightness::Dark ? m_dark : m_light; }
    Brightness brightness() const { return m_brightness; }
    bool isDark() const { return m_brightness == Brightness::Dark; }
    // The desktop's own brightness, whatever the theme setting says.
    bool platformIsDark() const;
    const IosTokens &ios() const { return theme().ios(); }
    QColor accent() const { return theme().accent(); }
    QColor ink(Ink ink) const { return theme().ink(ink); }

    // The level in force (the setting, 0 when the platform asks for no
    // animations). Read it when building and when handling an event alike.
    Motion motion() const { return m_motion; }
    qreal textScale() const { return m_textScale; }
    bool boldText() const { return m_bold; }
    // The day the date picker's weeks begin on (the setting, else Monday).
    Qt::DayOfWeek firstDayOfWeek() const;

    TextStyle style(TextRole role) const { return theme().style(role); }
    QFont font(TextRole role) const { return font(style(role)); }
    QFont font(const TextStyle &style) const { return style.font(m_textScale, m_bold); }
    // A size in logical pixels of text, at the text scale.
    qreal scaled(qreal px) const { return px * m_textScale; }

    // Goes up at every change of what the look gives (theme, accent, motion,
    // text scale, bold text): what a control measured with an earlier
    // revision is out of date.
    int revision() const { return m_revision; }

    UiClock &clock() const { return *m_clock; }
    HintBus &hints() const { return *m_hints; }
    GuideTargets &guides() const { return *m_guides; }
    // Ids of the entrance effects that have played in this run.
    QSet<QString> &played() { return m_played; }

    // Makes this the look of root and everything inside it, and keeps the
    // stock widgets' palette and font in step.
    void attach(QWidget *root);

    // The look of the window a widget is in (a default one outside any).
    static Look &of(const QWidget *widget);
    // Sent to every widget of an attached tree when the look changed.
    static QEvent::Type changeEvent();
    // The divider's thickness on the widget's screen: never thinner than one
    // device pixel, which a hairline on a screen of ratio 1 would be, and
    // then not drawn at all.
    qreal hairline(const QWidget *widget) const;

Q_SIGNALS:
    void changed();

private:
    const AppTheme &settled() const { return m_brightness == Brightness::Dark ? m_dark : m_light; }
    void refresh();
    void apply(QWidget *root) const;
    // The palette and font of the windows outside any attached tree.
    void applyToApplication() const;
    void fadeFrame(qint64 now);
    void repaint(QWidget *root) const;

    QPointer<LookSource> m_source;
    QPointer<PlatformPrefs> m_platform;
    std::unique_ptr<UiClock> m_ownClock;
    UiClock *m_clock;
    std::unique_ptr<HintBus> m_hints;
    std::unique_ptr<GuideTargets> m_guides;
    QSet<QString> m_played;
    QList<QPointer<QWidget>> m_roots;

    AppTheme m_light;
    AppTheme m_dark;
    AppTheme m_shown;
    AppTheme m_fadeFrom;
    bool m_fading = false;
    qint64 m_fadeStart = 0;
    QColor m_accent;
    Brightness m_brightness = Brightness::Light;
    Motion m_motion;
    qreal m_textScale = 1.0;
    bool m_bold = false;
    int m_revision = 0;
};

} // namespace zelmo
