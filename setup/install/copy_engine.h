// Installing the distribution folder's files into the install folder, sorted
// into the sound, language and help subfolders: each is first copied under
// its staged name beside its place, and only when all are there put in place
// by a rename, the file it replaces kept aside (InstallJournal) until the
// run has ended. The tools the user left out are never copied; their earlier
// files go at the end.
#pragma once

#include <windows.h>

#include "suite/text/fixed_string.h"

struct CopyResult {
    int givenUp = 0;   // could not be copied or put in place
    int scheduled = 0; // in use: a silent run has them put in place at the next restart
};

class InstallRecord;
struct InstallJournal;
struct PlacedFiles;

// The bytes of the files this run installs.
ULONGLONG SelectedSuiteBytes(const PathBuffer& installDir);

// Whether the drive of `installDir` (or of its nearest folder that is there)
// has room for those bytes; logs both figures when it has not.
bool HasRoomForSuite(const PathBuffer& installDir);

// Fills the journal with the place of each file this run installs, and the
// subfolders it is to make; vexlo-user.exe goes only into an install for all
// users, where each user's logon runs it, or where it is already.
void PlanSuiteFiles(const PathBuffer& installDir, InstallJournal& journal);

// Copies each planned file from the distribution folder to its staged name.
CopyResult StageSuiteFiles(const PathBuffer& installDir, const InstallJournal& journal);

// Puts each staged file in place; `placed` receives which, for a rollback.
CopyResult CommitSuiteFiles(const PathBuffer& installDir, const InstallJournal& journal, PlacedFiles& placed);

// Records every file of the suite now in the install folder, with what
// `earlier` (the earlier install's record) named and is still there.
bool RecordSuiteFiles(const PathBuffer& installDir, const InstallRecord& earlier);

// The files of the tools the selection left out, where the sorting put them.
void RemoveDeselectedFiles(const PathBuffer& installDir);

// The size of the suite's files as installed, in KiB rounded up.
DWORD InstalledSuiteKiB(const PathBuffer& installDir);
