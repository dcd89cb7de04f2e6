/*
 * Answers sign-in and restore from replaceable functions and counts cancels and disconnects for a
 * test to check.
 */
#pragma once

#include "google/desktop_google_auth.h"
#include "google/google_errors.h"
#include "google/google_http.h"

#include <functional>
#include <memory>
#include <optional>

namespace zelmo {

// A Google sign-in whose answers the test sets.
class FakeGoogleAuth : public GoogleAuth {
public:
    std::function<GoogleUser()> connecting = [] { return GoogleUser{}; };
    std::function<std::optional<GoogleUser>()> restoring = [] { return std::nullopt; };
    int cancels = 0;
    int disconnects = 0;

    // An exception from the function surfaces where the task is awaited.
    QCoro::Task<GoogleUser> connect() override { co_return connecting(); }
    QCoro::Task<> allowSheets() override { co_return; }
    // This is no coroutine, so the throw leaves the call itself, before any task exists to await.
    QCoro::Task<std::unique_ptr<BearerClient>> client(bool) override { throw GoogleAuthExpired(); }
    QCoro::Task<std::optional<GoogleUser>> restore() override { co_return restoring(); }
    void invalidate() override {}
    void cancelConnect() override { ++cancels; }
    void disconnect() override { ++disconnects; }
};

} // namespace zelmo
