#pragma once

namespace zelmo {

class VaultFile;

// True when handing the file to the desktop could run it: a program, a
// script, a launcher or installer, by the extension of its shown name or of
// the name its bytes lie under (a rename changes only the shown one), by
// its first bytes, or by an execute permission on its bytes. Such a file is
// never opened, only shown in its folder.
bool fileRunsAsProgram(const VaultFile &file);

} // namespace zelmo
