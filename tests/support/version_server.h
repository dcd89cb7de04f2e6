/*
 * Runs an HTTP server inside the test's own process, with two routes. The first counts the request
 * and passes it to answer(), which looks at the mode at that moment, so a test can change the
 * reply between requests. The second sends movedBody whatever the mode is, as a target for
 * redirects. Replies need a running event loop, and the counters run on until the test resets
 * them.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace zelmo {

// A real HTTP server on 127.0.0.1 at a free port that answers the update
// check's paths as a test sets them: a body with a status, a redirect, no
// answer at all, or a body that keeps arriving in chunks.
class VersionServer {
public:
    enum class Mode { Body, Redirect, Silent, Stream };

    VersionServer()
    {
        m_port = m_server.listen(QHostAddress::LocalHost);
        m_server.route(QStringLiteral("/version.json"),
                       [this](const QHttpServerRequest &, QHttpServerResponder &&responder) {
                           // Counted before the reply is chosen, so a request that gets no answer
                           // still shows in hits.
                           ++hits;
                           answer(std::move(responder));
                       });
        m_server.route(QStringLiteral("/moved.json"),
                       [this](const QHttpServerRequest &, QHttpServerResponder &&responder) {
                           ++movedHits;
                           responder.write(movedBody, "application/json");
                       });
    }

    // "http://127.0.0.1:<port>", without a trailing slash.
    QString site() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    quint16 port() const { return m_port; }

    void serve(QByteArray text, QHttpServerResponder::StatusCode code = QHttpServerResponder::StatusCode::Ok)
    {
        mode = Mode::Body;
        body = std::move(text);
        status = code;
    }
    void redirectTo(QByteArray address)
    {
        mode = Mode::Redirect;
        location = std::move(address);
    }
    // Chunks of `chunk` bytes every `everyMs`, `count` of them, with no
    // length announced.
    void stream(int chunk, int count, int everyMs)
    {
        mode = Mode::Stream;
        m_chunk = chunk;
        m_count = count;
        m_everyMs = everyMs;
    }

    Mode mode = Mode::Body;
    QByteArray body;
    QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok;
    QByteArray location;
    QByteArray movedBody;
    int hits = 0;
    int movedHits = 0;
    // Bytes of a stream handed to the socket so far.
    qint64 streamed = 0;

private:
    void answer(QHttpServerResponder &&responder)
    {
        switch (mode) {
        case Mode::Body:
            responder.write(body, "application/json", status);
            return;
        case Mode::Redirect:
            responder.write({{QByteArrayLiteral("Location"), location}}, QHttpServerResponder::StatusCode::Found);
            return;
        case Mode::Silent:
            // Keeping the responder alive leaves the request open: the client has a connection but
            // no reply.
            m_held.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
            return;
        case Mode::Stream:
            startStream(std::move(responder));
            return;
        }
    }

    void startStream(QHttpServerResponder &&responder)
    {
        // The timer's callback keeps this raw pointer while m_held owns the object. A growing
        // vector moves only the unique_ptr, so the pointer stays valid.
        auto *held = new QHttpServerResponder(std::move(responder));
        m_held.emplace_back(held);
        held->writeStatusLine(QHttpServerResponder::StatusCode::Ok);
        held->writeHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
        // Without a Content-Length the body lasts until the connection closes, so the client
        // cannot know its size in advance.
        held->writeHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
        held->writeBody(QByteArrayLiteral("\r\n"));
        m_timer.setInterval(m_everyMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this, held] {
            // With stream(1000, 3, 10), three ticks write 1000 spaces each, streamed grows by
            // 3000, and the fourth tick stops the timer. The response is not ended there, so the
            // client goes on waiting.
            if (m_count-- <= 0) {
                m_timer.stop();
                return;
            }
            held->writeBody(QByteArray(m_chunk, ' '));
            streamed += m_chunk;
        });
        m_timer.start();
    }

    QHttpServer m_server;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<QHttpServerResponder>> m_held;
    // Declared after m_held, so it is destroyed first and cannot fire into a responder that is
    // gone.
    QTimer m_timer;
    int m_chunk = 0;
    int m_count = 0;
    int m_everyMs = 0;
};

} // namespace zelmo
