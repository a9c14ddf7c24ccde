// Start-menu groups and Startup shortcuts of earlier releases.
#pragma once

// For all users, the common Start menu's groups go too.
void RemoveOldShortcuts(bool forAllUsers = false);

// The suite's own group, which a run that does not rebuild it (`rebuilt`)
// removes once its files are in place; for all users the user's group goes too.
void RemoveSuiteGroups(bool forAllUsers, bool rebuilt);
