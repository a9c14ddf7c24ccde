// Which folder the uninstaller may clean: "InstallPath" is only a registry
// value, and whatever it names loses its sounds, its "Help" and more.
#pragma once

#include "suite/text/fixed_string.h"

// Reads "InstallPath" (or, where a removal cut off took it, the uninstall
// entry's "InstallLocation") into `folder` and keeps it only when it names the
// suite's own folder: a folder that is there, is no folder of Windows, of the
// user or of other programs, and holds the suite's "Vexlo.dll" or
// "uninstall.exe". Otherwise `folder` is left empty, the reason is logged,
// and the result is false: the folder counts as missing.
bool ReadSuiteFolder(PathBuffer& folder);

// Where neither names a folder, the folder this program runs from becomes
// "InstallPath" again when it holds an install of the suite, with its record
// and without setup.exe (a removal cut off once the registry was clean).
void AdoptOwnFolder();
