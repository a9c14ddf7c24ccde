// What one run of setup changes in the install folder, done so that it can be
// undone: the files staged, then committed, with a journal in the folder from
// the first change to the end, and the uninstall entry's version taken out
// while the run is between the two releases.
#pragma once

#include "setup/install/copy_engine.h"
#include "setup/registration/registry_settings.h"
#include "suite/system/install_journal.h"
#include "suite/system/install_record.h"

class InstallTransaction {
public:
    // `folderMade`: the run made the install folder, which a rollback removes.
    InstallTransaction(const PathBuffer& installDir, bool folderMade);

    // Plans the files and writes the journal: the last step before the first
    // change. False, with nothing changed, when the journal cannot be written.
    bool begin();
    CopyResult stage();
    // Takes out the entry's version, clears what an earlier run left for the
    // next restart and puts the staged files in place.
    CopyResult commit();
    // The record of the files, with what `earlier` named and is still there;
    // written over the earlier record only by a run that goes on.
    bool record(const InstallRecord& earlier);
    // False when the commit could not even begin (its journal could not be written).
    bool commitStarted() const { return commitStarted_; }
    // Everything the run did to the folder and the entry's version, undone;
    // false when an earlier file could only be kept as its backup.
    bool rollBack();
    // The left-out tools' files, the backups and the journal go.
    void finish();

private:
    const PathBuffer& installDir_;
    InstallJournal journal_;
    PlacedFiles placed_;
    EntryVersionValues earlierVersion_;
    bool committing_ = false;
    bool commitStarted_ = false;
};
