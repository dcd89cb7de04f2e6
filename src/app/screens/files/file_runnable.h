#pragma once

namespace zelmo {

class VaultFile;

// True when handing the file to the desktop could run it: a program, a
// script, a launcher or installer, by its name's extension, by what its
// bytes look like, or by an execute permission on its bytes. Such a file is
// never opened, only shown in its folder.
bool fileRunsAsProgram(const VaultFile &file);

} // namespace zelmo
