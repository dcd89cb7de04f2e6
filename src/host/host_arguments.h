#pragma once

#include <QStringList>

namespace zelmo {

// The command-line arguments after the program path, as the app's entry
// takes them. Each is read as UTF-8; one that is not valid UTF-8 arrives as
// an empty text, so the count never changes. The host interprets none.
QStringList collectArguments(int argc, const char *const *argv);

} // namespace zelmo
