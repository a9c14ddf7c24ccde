// The copy in the temporary folder that does the removing: shortcuts, the
// registry, the files and folders, then the batch file that deletes the copy.
#pragma once

#include "uninstall/stages/uninstall_run.h"

// Whether this program runs from a folder of its own that a first stage made
// for its copy: from anywhere else it would remove the files it runs from, or
// be a program someone else placed.
bool RunsFromPrivateFolder();

// The whole stage. A silent one reports its result to the first stage through
// the channel on its command line, when there is one, and returns it.
UninstallExit SecondStage(const UninstallRun& run);
