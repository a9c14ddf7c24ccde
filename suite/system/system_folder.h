// The system folder, and the libraries the programs take from it. Both
// programs run elevated from folders that other accounts may write (the
// temporary folder, the distribution folder), where a library or program
// found by its bare name may be anyone's.
#pragma once

#include <windows.h>

#include "suite/text/fixed_string.h"

// Windows' system folder, without a trailing backslash; false, and `folder`
// empty, when it does not fit.
bool SystemFolderPath(PathBuffer& folder);

// Libraries loaded by name from now on come from the system folder only.
// First thing in WinMain: the imports (Vexlo.dll beside the program among
// them) are in place by then.
void RestrictLibrarySearchToSystem();

// A function of kernel32 that older Windows lack, or nullptr: kernel32 is
// always loaded, and always the system's.
FARPROC KernelFunction(const char* name);

// `name` loaded from the system folder by its full path, or nullptr.
HMODULE LoadSystemLibrary(const char* name);

// The command that removes the MSI package `code`: Windows' msiexec.exe by
// its full path, quoted, "/x", the code and `switches`; `program` gets the
// path alone. Setup writes it into the uninstall entry, the uninstaller runs
// it. False when it does not fit.
using PackageCommand = FixedString<MAX_PATH + 96>;
bool PackageRemovalCommand(const char* code, const char* switches, PathBuffer& program, PackageCommand& command);
