#pragma once

#include <QString>

namespace zelmo {

// A signed-in Google user.
struct GoogleUser {
    QString id;
    QString email;
    QString name;
};

} // namespace zelmo
