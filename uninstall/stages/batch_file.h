// The batch file that deletes the uninstaller's copies once the second stage
// has ended, then itself and the copies' folder.
#pragma once

#include "suite/text/fixed_string.h"

using BatchText = FixedString<2047>;

// The text for the copies' folder (without its trailing backslash), the batch
// file's own path and the system folder; false when it would not fit.
bool BuildBatchText(const char* folder, const char* batch, const char* systemFolder, BatchText& text);

// `runFolder` is the folder of the running copy, made for it alone (with or
// without its trailing backslash): the batch file goes there and removes it.
void WriteSelfDeletingBatch(const char* runFolder);
