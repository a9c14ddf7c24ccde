#include "setup/install/earlier_install.h"

#include <windows.h>

#include "suite/catalogue/install_subfolders.h"
#include "suite/catalogue/removed_files.h"
#include "suite/run/run_log.h"
#include "suite/system/folder_walk.h"
#include "suite/text/path_text.h"

namespace {

void AdoptIfThere(const char* installDir, const char* entry, InstallRecord& record)
{
    PathBuffer path;
    if (JoinPath(path, installDir, entry) && KindOf(path.c_str()) == EntryKind::File)
        record.add(entry);
}

} // namespace

EarlierInstall ReadEarlierInstall(const char* installDir, InstallRecord& record)
{
    if (!HoldsSuiteInstall(installDir)) {
        LogLine("%s holds no earlier install: only the suite's own files are touched", installDir);
        return EarlierInstall::None;
    }
    if (record.read(installDir))
        return EarlierInstall::Recorded;
    LogLine("%s holds an install from before the record: its files of the suite's lists are taken into it",
            installDir);
    for (const RemovedFile& file : RemovedFiles)
        if (file.as != RemovedAs::Subfolder)
            AdoptIfThere(installDir, file.name, record);
    for (const char* sound : SuiteSounds) {
        PathBuffer entry;
        if (JoinPath(entry, InstallSubfolder::Sounds, sound))
            AdoptIfThere(installDir, entry.c_str(), record);
    }
    return EarlierInstall::Unrecorded;
}
