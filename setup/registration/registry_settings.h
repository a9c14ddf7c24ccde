// Everything setup records in the registry: where the suite lives, its
// uninstall entry, tools' settings, sound events, file types, context-menu
// extensions and help files.
#pragma once

#include <windows.h>

#include "suite/text/fixed_string.h"

// Writes it all for the suite in `installDir` (no trailing backslash). False
// when a value of the installing user's was left out (WriteUserValue).
bool RegisterSuite(const PathBuffer& installDir);

// The uninstall entry's values for deployment tools, once the files are in:
// no modify or repair, the silent uninstall's command, and last the installed
// size and the version (only when `copiedAll`: TakeEntryVersion removed an
// earlier run's).
void CompleteUninstallEntry(const PathBuffer& installDir, bool copiedAll, DWORD installedKiB);

// The entry's version and installed size as a run found them.
struct EntryVersionValues {
    bool hadVersion = false;
    FixedString<63> version;
    bool hadSize = false;
    DWORD size = 0;
};

// Reads them into `earlier`, then removes them: until the run writes them
// again, deployment tools see the suite as not installed, and a run cut off
// meanwhile is not taken for a complete one.
void TakeEntryVersion(EntryVersionValues& earlier);

// Puts back what TakeEntryVersion found, for a run that rolls back.
void RestoreEntryVersion(const EntryVersionValues& earlier);
