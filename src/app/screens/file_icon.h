#pragma once

#include <QString>

namespace zelmo {

class VaultFile;

// The icon of a vault file (a name under assets/icons/).
QString fileIcon(const VaultFile &file);

} // namespace zelmo
