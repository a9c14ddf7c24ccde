// What an earlier install of the suite left in the install folder. Only such a
// folder has earlier releases' files cleaned up; in any other the names of
// those files may well be the user's own.
#pragma once

#include "suite/system/install_record.h"

enum class EarlierInstall {
    None,       // the folder never held the suite: nothing in it is ours
    Recorded,   // its record says what is ours
    Unrecorded, // a release from before the record: the suite's lists say it
};

// What `installDir` holds. `record` receives the earlier install's record,
// or, for one from before the record, the files of the suite's lists that lie
// there, so that they are recorded and go with the uninstall.
EarlierInstall ReadEarlierInstall(const char* installDir, InstallRecord& record);
