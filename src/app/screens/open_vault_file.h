#pragma once

#include "screens/page_context.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace zelmo {

class VaultFile;

// Opens a vault file with the system's program for it.
QCoro::Task<> openVaultFile(PageContext context, std::shared_ptr<const VaultFile> file);

} // namespace zelmo
