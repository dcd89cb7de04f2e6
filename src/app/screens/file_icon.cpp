/*
 * Answers with one fixed icon name, whatever the file is.
 */
#include "screens/file_icon.h"

#include "data/vault_file.h"

namespace zelmo {

QString fileIcon(const VaultFile &)
{
    return QStringLiteral("doc.text");
}

} // namespace zelmo
