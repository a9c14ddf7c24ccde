// The accounts our runs work as: an object any of them made may be ours; one
// another account made (in the temporary folder, say) is a planted one.
#pragma once

#include <windows.h>

// The Administrators group (an elevated administrator's objects belong to
// it), the system account, or the account this process runs as (its user or
// the owner its objects get by default). A missing owner counts as ours.
bool IsOneOfOurAccounts(PSID owner);
