// The MSI package the suite may have come from. It goes once the suite has:
// left registered, deployment tools that detect it by its product code would
// take the suite for installed.
#pragma once

#include "suite/text/product_code.h"

enum class PackageRemoval {
    NoneLeft,      // no install of the package is left (or there was none)
    RestartNeeded, // removed; the next restart finishes it
    Left,          // one stays registered: Windows Installer was busy or failed (logged)
};

// Removes every install of the suite's package (found by its upgrade code)
// with Windows' msiexec.exe, quietly and without a restart; their removals
// find the suite gone and leave it. Run by a package's own removal (`own`,
// from "/msiproduct:"), it removes none: Windows Installer runs one
// installation at a time, and that package is going anyway; the others are
// logged.
PackageRemoval RemoveSuitePackages(const ProductCode& own);
