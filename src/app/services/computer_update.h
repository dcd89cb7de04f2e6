#pragma once

#include "core/completion.h"
#include "services/computer_release.h"
#include "services/http_fetch.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zelmo {

class Clock;
class SettingsService;

// The check for a newer computer edition on the maker's site. It reads the
// site's version document, remembers a newer release than this program's
// build and decides when the card that offers it shows. It checks at start
// and when the app comes back to the front (its activation), never on a
// timer: 12 hours after an answer, 15 minutes after a failure.
class ComputerUpdate : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 answeredWaitMs = 43'200'000;
    static constexpr qint64 failedWaitMs = 900'000;
    // "Later" keeps the card away this long, and three times for good.
    static constexpr qint64 laterWaitMs = 259'200'000;
    static constexpr int laterMax = 3;

    struct Parts {
        // The maker's site, without a trailing slash; the build's by default.
        QString site;
        QString platform = ComputerRelease::platformKey();
        Clock *clock = nullptr;
        // The program's build number as its version block gives it.
        std::function<QString()> ownBuild;
        HttpFetch::Limits limits;
    };

    explicit ComputerUpdate(SettingsService &settings, QObject *parent = nullptr);
    ComputerUpdate(SettingsService &settings, Parts parts, QObject *parent = nullptr);
    ~ComputerUpdate() override;

    // Listens for the app coming back to the front and starts a check, not
    // awaited.
    void start();
    // True when the site answered. A call while a check runs completes with
    // that check's result instead of starting another.
    QCoro::Task<bool> check();
    // The app came back to the front: a check when one is due, else a
    // notification, so that a card whose postponement ran out shows again.
    void resumed();

    const std::optional<ComputerRelease> &release() const { return m_release; }
    // The site's page that the browser downloads the release from.
    QString downloadPage() const { return m_site + QStringLiteral("/download"); }
    bool showCard() const;
    // The user postponed the offer of this release.
    QCoro::Task<> later();

    // When the next check is due; none before the first has ended.
    std::optional<qint64> nextDueMs() const { return m_nextDueMs; }
    // The build this program reports; none until the first check.
    std::optional<qint64> ownBuild() const { return m_ownBuild; }
    bool isChecking() const { return m_checking; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<bool> runCheck();
    void take(const HttpAnswer &answer);

    SettingsService &m_settings;
    HttpFetch m_http;
    QString m_site;
    QString m_platform;
    Clock &m_clock;
    std::function<QString()> m_readBuild;
    HttpFetch::Limits m_limits;
    std::optional<qint64> m_ownBuild;
    std::optional<ComputerRelease> m_release;
    std::optional<qint64> m_nextDueMs;
    bool m_checking = false;
    bool m_siteUnsetSaid = false;
    // Callers that joined the check in progress.
    QList<Completion<bool>> m_joined;
};

} // namespace zelmo
