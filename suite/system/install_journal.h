// A run of setup changes the install folder in two phases: it stages every
// new file under its staged name beside the file it replaces, then commits
// them, each by a rename that moves the file it replaces to its backup. Its
// journal (InstallJournalFile in the install folder, flushed to the disk)
// says which phase it is in and what the files are, so that the next run of
// setup or of the uninstaller can finish a run that was cut off: one still
// staging is rolled back, one committing is completed.
#pragma once

#include "suite/system/install_record.h"
#include "suite/text/fixed_string.h"

enum class JournalPhase { None, Staging, Commit };

// All zero to begin with: a nonzero default would have the compiler keep a
// whole initialised journal (more than 32 KB) in the programs.
struct InstallJournal {
    JournalPhase phase = JournalPhase::None;
    bool folderMade = false;     // the run made the install folder itself
    unsigned subfoldersMade = 0; // bit i: the run made InstallSubfolder::All[i]
    InstallRecord entries;       // each new file where it goes, relative to the install folder

    bool write(const char* installDir) const;
    // None without a journal. One that is cut or damaged reads as Staging
    // with the entries it still holds: a rollback never makes things worse.
    JournalPhase read(const char* installDir);
};

// Where `entry` of the install folder waits (StagedSuffix) or is kept aside (BackupSuffix).
bool BesidePath(const char* installDir, const char* entry, const char* suffix, PathBuffer& path);

// Puts the staged `entry` in place, its older file moved to the backup first
// (`replaced`). False, with both as they were, when either rename fails;
// GetLastError says why.
bool PlaceStagedFile(const char* installDir, const char* entry, bool& replaced);

// What one run put in place: where there was no file, and over an older one,
// which is its backup until the run ends.
struct PlacedFiles {
    InstallRecord fresh;
    InstallRecord replaced;
};

// Undoes a run that did not commit, or whose commit failed: the staged files
// go, the backups of what it replaced go back, and what it put where there
// was none goes. The number of earlier files that could not be put back
// (they stay as their backups).
int RollBackFiles(const char* installDir, const InstallJournal& journal, const PlacedFiles& placed);

enum class JournalEnd {
    Committed,      // the backups go
    RolledBack,     // the backups go, and the subfolders and the folder the run made, where empty
    KeepingBackups, // rolled back, but an earlier file is still only its backup
};

// The end of every run: the backups and the group's leftovers go, then the journal.
void FinishJournal(const char* installDir, const InstallJournal& journal, JournalEnd end);

// Finishes the run of setup cut off in `installDir`, if its journal is there:
// rolls it back before its commit, completes the commit after. False when
// there was no journal.
bool FinishCutRun(const char* installDir);
