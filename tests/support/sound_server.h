#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace zelmo {

// A PulseAudio server of the process's own, on a socket in a folder of its
// own, with a sine wave as its default input and a sink that plays to
// nothing. start() points libpulse at it (PULSE_SERVER), so it must come
// before Qt Multimedia first looks for devices; the server ends with the
// object, or a few seconds after its last client went when the process died.
class PrivateSoundServer {
public:
    PrivateSoundServer() = default;
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;
    ~PrivateSoundServer() { stop(); }

    // False, with the reason, when PulseAudio is not installed or did not
    // start.
    bool start(QString *why)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty())
            return fail(why, QStringLiteral("pulseaudio is not installed (scripts/install-deps installs it)"));
        if (!m_dir.isValid() || !writeScript())
            return fail(why, QStringLiteral("no folder for the sound server"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, {QStringLiteral("-n"), QStringLiteral("-F"), script(),
                                  QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=10"),
                                  QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr")});
        if (!m_process.waitForStarted(5000))
            return fail(why, QStringLiteral("pulseaudio did not start"));
        for (int i = 0; i < 100 && !QFileInfo::exists(socket()); ++i) {
            if (m_process.state() != QProcess::Running)
                break;
            QThread::msleep(50);
        }
        if (!QFileInfo::exists(socket()))
            return fail(why,
                        QStringLiteral("pulseaudio made no socket: ") + QString::fromLocal8Bit(m_process.readAll()));
        qputenv("PULSE_SERVER", ("unix:" + socket()).toUtf8());
        return true;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }

private:
    QString socket() const { return m_dir.filePath(QStringLiteral("native")); }
    QString script() const { return m_dir.filePath(QStringLiteral("private.pa")); }

    bool writeScript() const
    {
        QFile file(script());
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
                                  "load-module module-null-sink sink_name=quiet\n"
                                  "load-module module-sine-source source_name=sine\n"
                                  "set-default-source sine\n"
                                  "set-default-sink quiet\n")
                       .arg(socket())
                       .toUtf8());
        return true;
    }

    static bool fail(QString *why, const QString &reason)
    {
        if (why)
            *why = reason;
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
};

} // namespace zelmo
