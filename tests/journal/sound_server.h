#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace zelmo {

// A PulseAudio server of the test program's own, on a socket in a folder of
// its own, with a sine wave as its default input and a sink that plays to
// nothing. It starts on first need and points libpulse at itself
// (PULSE_SERVER) before Qt Multimedia first looks for devices; it ends with
// the program's tests, or a few seconds after its last client went when the
// program died.
class SoundServer : public ::testing::Environment {
public:
    // The running server; false, with the reason, when PulseAudio is not
    // installed or did not start.
    static bool ensure(QString *why)
    {
        static SoundServer *server = [] {
            auto *made = new SoundServer;
            ::testing::AddGlobalTestEnvironment(made);
            return made;
        }();
        if (!server->m_tried) {
            server->m_tried = true;
            server->m_running = server->start();
        }
        if (why)
            *why = server->m_reason;
        return server->m_running;
    }

    void TearDown() override
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }

private:
    SoundServer() = default;

    bool start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty()) {
            m_reason = QStringLiteral("pulseaudio is not installed (scripts/install-deps installs it)");
            return false;
        }
        if (!m_dir.isValid() || !launch(program))
            return false;
        qputenv("PULSE_SERVER", ("unix:" + socket()).toUtf8());
        return true;
    }

    QString socket() const { return m_dir.filePath(QStringLiteral("native")); }

    bool launch(const QString &program)
    {
        const QString script = m_dir.filePath(QStringLiteral("test.pa"));
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QStringLiteral("load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
                                  "load-module module-null-sink sink_name=quiet\n"
                                  "load-module module-sine-source source_name=sine\n"
                                  "set-default-source sine\n"
                                  "set-default-sink quiet\n")
                       .arg(socket())
                       .toUtf8());
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, {QStringLiteral("-n"), QStringLiteral("-F"), script, QStringLiteral("--daemonize=no"),
                                  QStringLiteral("--exit-idle-time=10"), QStringLiteral("--use-pid-file=no"),
                                  QStringLiteral("--log-target=stderr")});
        if (!m_process.waitForStarted(5000)) {
            m_reason = QStringLiteral("pulseaudio did not start");
            return false;
        }
        for (int i = 0; i < 100 && !QFileInfo::exists(socket()); ++i) {
            if (m_process.state() != QProcess::Running)
                break;
            QThread::msleep(50);
        }
        if (!QFileInfo::exists(socket())) {
            m_reason = QStringLiteral("pulseaudio made no socket: ") + QString::fromLocal8Bit(m_process.readAll());
            return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_reason;
    bool m_tried = false;
    bool m_running = false;
};

} // namespace zelmo
