// What a pass reads from the Drive folder: the bytes as a snapshot file
// (gzip, then JSON, within the size bounds), and wrapped in gzip as the
// JSON text of one, so the reader's JSON side is reached too. A refusal is
// a FormatError; anything else escaping, a crash or an allocation past the
// bounds is a finding.
#include "core/format_error.h"
#include "google/cloud_snapshot.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

void readOne(const QByteArray &bytes)
{
    try {
        const zelmo::CloudSnapshot snapshot = zelmo::CloudSnapshot::read(bytes);
        // What was read writes back and reads again alike.
        const zelmo::CloudSnapshot again = zelmo::CloudSnapshot::read(snapshot.encode());
        if (again.rows.rowCount() != snapshot.rows.rowCount() || again.device != snapshot.device)
            __builtin_trap();
    } catch (const zelmo::FormatError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    readOne(bytes);
    readOne(zelmo::CloudSnapshot::gzip(bytes));
    return 0;
}
