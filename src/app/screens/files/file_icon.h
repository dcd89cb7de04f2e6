#pragma once

#include <QString>

namespace zelmo {

class VaultFile;

// The name of the icon (assets/icons/<name>.svg) of a vault file, by the
// lower-case extension of its name: documents, pictures, tables, slides,
// archives, sound and film, else a plain document.
QString fileIcon(const VaultFile &file);

} // namespace zelmo
