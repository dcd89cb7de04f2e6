#pragma once

#include "core/platform_prefs.h"

#include <QDBusVariant>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

// The desktop's preferences on Linux. Qt 6.4 has no colour-scheme query, so
// dark mode follows the application palette's lightness, unless the desktop
// portal states a preference; text scale and reduced motion come from the
// portal's desktop interface settings. Without a session bus (CI, a bare X
// server) the defaults hold: palette lightness, scale 1, animations on. Linux
// desktops have no bold-text setting.
class LinuxPlatformPrefs : public PlatformPrefs {
    Q_OBJECT
public:
    explicit LinuxPlatformPrefs(QObject *parent = nullptr);

    bool darkMode() const override;
    qreal textScale() const override { return m_textScale; }
    bool boldText() const override { return false; }
    bool reducesMotion() const override { return m_reducesMotion; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    QCoro::Task<> readPortal();
    bool apply(const QString &group, const QString &key, const QVariant &value);

    std::optional<bool> m_portalDark;
    qreal m_textScale = 1.0;
    bool m_reducesMotion = false;
};

} // namespace zelmo
