#pragma once

#include <QString>

// A signed-in Google user.
struct GoogleUser {
    QString id;
    QString email;
    QString name;
};
