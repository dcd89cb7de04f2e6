#pragma once

#include "support/sound_server.h"

#include <gtest/gtest.h>

namespace zelmo {

// The test program's private sound server (PrivateSoundServer), started on
// first need and ended with the program's tests.
class SoundServer : public ::testing::Environment {
public:
    // The running server; false, with the reason, when it could not start.
    static bool ensure(QString *why)
    {
        static SoundServer *server = [] {
            auto *made = new SoundServer;
            ::testing::AddGlobalTestEnvironment(made);
            return made;
        }();
        if (!server->m_tried) {
            server->m_tried = true;
            server->m_running = server->m_server.start(&server->m_reason);
        }
        if (why)
            *why = server->m_reason;
        return server->m_running;
    }

    void TearDown() override { m_server.stop(); }

private:
    SoundServer() = default;

    PrivateSoundServer m_server;
    QString m_reason;
    bool m_tried = false;
    bool m_running = false;
};

} // namespace zelmo
