// Files of earlier releases that the current one no longer ships.
#pragma once

class InstallRecord;

// Deletes them from `installDir` (no trailing backslash). Given the record of
// the install there, only what it lists: the rest is not the suite's.
void RemoveObsoleteFiles(const char* installDir, const InstallRecord* recorded = nullptr);
