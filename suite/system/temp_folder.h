// The temporary folder, as both programs use it.
#pragma once

#include "suite/text/fixed_string.h"

// The temporary folder as Windows gives it, with its trailing backslash, by
// its short name when the ANSI code page cannot spell its own; false, and
// `folder` empty, when there is none, it cannot be spelled or it does not fit.
bool TempFolderPath(PathBuffer& folder);

// The Windows folder's "Temp\", the system account's temporary folder, for
// when the user's cannot be used; false, and `folder` empty, when it cannot
// be spelled or does not fit.
bool WindowsTempFolder(PathBuffer& folder);
