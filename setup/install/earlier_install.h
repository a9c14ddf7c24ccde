// What an earlier install of the suite left in the install folder. Only such a
// folder has earlier releases' files cleaned up; in any other the names of
// those files may well be the user's own.
#pragma once

#include "suite/system/install_record.h"

// Whether `installDir` holds an earlier install. `record` receives its
// record, or, for a release from before the record, the files of the suite's
// lists that lie there, so that they are recorded and go with the uninstall.
bool ReadEarlierInstall(const char* installDir, InstallRecord& record);
