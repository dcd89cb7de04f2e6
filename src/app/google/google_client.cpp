/*
 * Supplies the app's OAuth client from two string macros of the build.
 */
#include "google/google_endpoints.h"

namespace zelmo {

GoogleClient GoogleClient::ofBuild()
{
    return {QStringLiteral(ZELMO_GOOGLE_CLIENT_ID), QStringLiteral(ZELMO_GOOGLE_CLIENT_SECRET)};
}

} // namespace zelmo
