// Folders that Windows names in Unicode, as the ANSI functions can reach them.
// A profile or temporary folder may hold characters the ANSI code page lacks
// ("C:\Users\Łódź" under Western European); its ANSI name then has "?" or a
// look-alike letter in their place, which names no folder, or another one.
#pragma once

#include "suite/text/fixed_string.h"

// `folder` in the ANSI code page when every character survives the way there
// and back, else its short (8.3) name when that does. False, with `spelled`
// empty, when neither does or fits: a folder that is not there has no short
// name either.
bool SpellableFolder(const wchar_t* folder, PathBuffer& spelled);

// The shell's folder `csidl` of the current user, spelled as above. False
// when the shell knows none or it cannot be spelled.
bool SpellableShellFolder(int csidl, PathBuffer& folder);
