/*
 * Fetches the site's version document, keeps a release with a higher build than this program's and
 * decides whether its card shows. Start and activation lead to check(), which lets one runCheck()
 * work at a time; that one fetches, passes the body to take(), sets the next due time and signals.
 * Postponements are kept in the settings together with the build they belong to. The object may be
 * destroyed during an await, so a QPointer is tested before members are used again.
 */
#include "services/computer_update.h"

#include "core/app_links.h"
#include "core/clock.h"
#include "core/detach.h"
#include "core/diag.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"

#include <QGuiApplication>
#include <QPointer>

#include <utility>

namespace zelmo {

namespace {

qint64 parseBuild(const QString &text)
{
    // Text that is no whole number gives 0, and take() offers no release to a program of build 0.
    bool ok = false;
    const qint64 build = text.trimmed().toLongLong(&ok);
    return ok ? build : 0;
}

} // namespace

ComputerUpdate::ComputerUpdate(SettingsService &settings, QObject *parent) : ComputerUpdate(settings, Parts{}, parent)
{
}

ComputerUpdate::ComputerUpdate(SettingsService &settings, Parts parts, QObject *parent)
    : QObject(parent),
      m_settings(settings),
      m_site(parts.site.isEmpty() ? AppLinks::site() : parts.site),
      m_platform(parts.platform),
      m_clock(parts.clock ? *parts.clock : Clock::system()),
      m_readBuild(std::move(parts.ownBuild)),
      m_limits(parts.limits)
{
}

ComputerUpdate::~ComputerUpdate()
{
    // The running check stops at its QPointer test once this object is gone, so joined callers
    // have to be completed here or they would wait forever.
    for (Completion<bool> &joined : m_joined)
        joined.complete(false);
}

void ComputerUpdate::start()
{
    // Becoming the active application is what coming back to the front is
    // on a desktop.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                resumed();
        });
    }
    detach(check());
}

void ComputerUpdate::resumed()
{
    // Before the first check has ended there is no due time, so an activation goes to check() and
    // joins the one under way.
    if (!m_nextDueMs || m_clock.nowMs() >= *m_nextDueMs) {
        detach(check());
        return;
    }
    // Time alone can turn showCard() from false to true, so listeners are told to ask again
    // although the release is unchanged.
    if (m_release)
        Q_EMIT changed();
}

QCoro::Task<bool> ComputerUpdate::check()
{
    if (m_checking) {
        Completion<bool> joined;
        m_joined.append(joined);
        co_return co_await joined;
    }
    QPointer<ComputerUpdate> self(this);
    m_checking = true;
    const bool answered = co_await runCheck();
    if (!self)
        co_return answered;
    m_checking = false;
    // The list is emptied before anyone is completed, because a resumed caller may call check()
    // again and add to it. The flag is already down, so that call starts a fresh run.
    for (Completion<bool> &joined : std::exchange(m_joined, {}))
        joined.complete(answered);
    co_return answered;
}

QCoro::Task<bool> ComputerUpdate::runCheck()
{
    QPointer<ComputerUpdate> self(this);
    if (!m_ownBuild)
        m_ownBuild = m_readBuild ? parseBuild(m_readBuild()) : 0;
    const QUrl address(m_site + QStringLiteral("/version.json"));
    // Stays false for an unset site, a failed fetch, a status other than 200 or a body over the
    // limit, and each of these leads to the shorter wait.
    bool answered = false;
    if (HttpFetch::reserved(address)) {
        // A build without the maker's site (the default one) has nobody to
        // ask; that is no failure.
        if (!std::exchange(m_siteUnsetSaid, true))
            Diag::event(QStringLiteral("update"),
                        QStringLiteral("the maker's site is not set (%1): no update check").arg(m_site));
    } else {
        try {
            const HttpAnswer answer = co_await m_http.get(address, m_limits);
            if (self && answer.status == 200 && !answer.tooLarge) {
                // A reply with status 200 counts as answered even when its document cannot be
                // read; take() then clears the release and the long wait applies.
                take(answer);
                answered = true;
            }
        } catch (...) {
            Diag::quiet(LogTag::named("check"), std::current_exception());
        }
    }
    if (!self)
        co_return answered;
    m_nextDueMs = m_clock.nowMs() + (answered ? answeredWaitMs : failedWaitMs);
    Q_EMIT changed();
    co_return answered;
}

void ComputerUpdate::take(const HttpAnswer &answer)
{
    // Malformed UTF-8 is read with replacement characters, as it comes.
    std::optional<ComputerRelease> read = ComputerRelease::read(QString::fromUtf8(answer.body), m_platform);
    // With own build 41, a document naming 42 is kept, while 41 or 40 clears a release found
    // earlier.
    if (read && *m_ownBuild >= 1 && *m_ownBuild < read->build)
        m_release = std::move(read);
    else
        m_release.reset();
}

bool ComputerUpdate::showCard() const
{
    if (!m_release)
        return false;
    // Postponements belong to one build: those made for 42 do not hold back 43.
    if (m_settings.get(SettingKeys::updWebBuild) != m_release->build)
        return true;
    if (m_settings.get(SettingKeys::updWebLater) >= laterMax)
        return false;
    return m_clock.nowMs() - m_settings.get(SettingKeys::updWebAt) >= laterWaitMs;
}

QCoro::Task<> ComputerUpdate::later()
{
    if (!m_release)
        co_return;
    QPointer<ComputerUpdate> self(this);
    // Build, count and time are fixed before the first await, since a check that ends meanwhile
    // may replace or clear the release.
    const qint64 build = m_release->build;
    const qint64 count = m_settings.get(SettingKeys::updWebBuild) == build
                             ? m_settings.get(SettingKeys::updWebLater) + 1
                             : 1;
    const qint64 now = m_clock.nowMs();
    co_await m_settings.set(SettingKeys::updWebBuild, build);
    if (!self)
        co_return;
    co_await m_settings.set(SettingKeys::updWebLater, count);
    if (!self)
        co_return;
    co_await m_settings.set(SettingKeys::updWebAt, now);
    if (self)
        Q_EMIT changed();
}

} // namespace zelmo
