// Whether the distribution folder holds the whole suite. Setup asks before it
// changes anything: an install from an incomplete copy would leave tools that
// cannot start and an uninstall entry whose uninstaller is not there.
#pragma once

#include "suite/text/fixed_string.h"

// The distribution's own list of its files with their SHA-256, a line a file
// as sha256sum writes it ("<64 hex digits>  <name>", CR LF or LF). The build
// and the release write it; setup checks against it and installs it nowhere.
inline constexpr const char* DistributionListName = "Vexlo.sha256";

// True when `folder` holds every file the suite's tables name, each a plain
// non-empty file (no link, no folder), and, where it has the list, every file
// the list names with that content. Otherwise false, with `missing` naming
// the first file missing or damaged (the list itself when it cannot be read).
bool DistributionIsComplete(const char* folder, PathBuffer& missing);

// Whether setup may install the distribution's file `name`: any file of a
// folder without the list, else only one the list names. A file someone
// dropped beside the suite's is not the suite's, whatever it is called.
bool DistributionOffers(const char* folder, const char* name);
