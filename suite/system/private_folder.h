// A folder of the run's own inside the temporary folder, where the
// uninstaller's copy, its library and its batch file live. The temporary
// folder is open to every account (the system account's is the Windows
// folder's Temp): a name there may have been planted, a folder reused or a
// library placed beside a program. So the folder is made new, under a name
// nobody held, with an access list of its own that admits only the system,
// the administrators and the running user.
#pragma once

#include "suite/text/fixed_string.h"

// Makes such a folder in `parent` (a full path, with or without its trailing
// backslash); `folder` receives it without a trailing backslash. False when
// none could be made, or not with those rights.
bool MakePrivateFolder(const char* parent, PathBuffer& folder);

// Whether `folder` is one such folder: a real folder (no link) of that
// kind of name, right in the temporary folder or the Windows folder's Temp.
bool IsPrivateFolder(const char* folder);
