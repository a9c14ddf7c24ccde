// The MSI package the suite may have come from. It goes once the suite has:
// left registered, deployment tools that detect it by its product code would
// take the suite for installed.
#pragma once

#include "suite/text/product_code.h"

// Removes every install of the suite's package (by its upgrade code) but
// `except`, the one whose own removal runs this uninstall, with Windows'
// msiexec.exe, quietly and without a restart. Their removals find the suite
// gone and leave it. Each is logged.
void RemoveSuitePackages(const ProductCode& except);
