// The suite's Start-menu group.
#pragma once

// In the user's Start menu, opened in a folder window once it is filled; for
// all users in the common Start menu, with no window: nobody's desktop is ours.
// Built under its staged name and then swapped for the earlier group.
void CreateStartMenuEntries(bool forAllUsers = false);
