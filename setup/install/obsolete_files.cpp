#include "setup/install/obsolete_files.h"

#include <windows.h>

#include "suite/catalogue/earlier_releases.h"
#include "suite/catalogue/install_subfolders.h"
#include "suite/catalogue/suite_identity.h"
#include "suite/system/delete_with_retry.h"
#include "suite/system/folder_pin.h"
#include "suite/system/folder_walk.h"
#include "suite/system/install_record.h"
#include "suite/text/path_text.h"
#include "suite/vexlo.h"

namespace {

// WinHelp's index beside a help file of the record ("Help\\X.gid" for "Help\\X.hlp").
bool IndexOfRecordedHelp(PathBuffer& index, const InstallRecord* recorded)
{
    int dot = index.length() >= 4 ? static_cast<int>(index.length()) - 4 : -1;
    if (dot < 0 || index.c_str()[dot] != '.')
        return false;
    index.truncate(static_cast<unsigned>(dot));
    return index.append(".hlp") && recorded->has(index.c_str());
}

} // namespace

void RemoveObsoleteFiles(const char* installDir, const InstallRecord* recorded)
{
    auto ours = [&](const char* entry) { return !recorded || recorded->has(entry); };
    // Held against being renamed and replaced by a link while its files go.
    FolderPin folder;
    folder.hold(installDir);
    for (const char* entry : ObsoleteFiles) {
        FixedString<MAX_PATH> homepage;
        if (!entry) {
            if (!homepage.assign(Suite::ProductName) || !homepage.append(" Homepage.url"))
                continue; // a name that long was never ours
            entry = homepage.c_str();
        }
        if (ours(entry))
            DeleteFileWithRetry(installDir, entry);
    }

    PathBuffer images;
    if (!recorded && JoinPath(images, installDir, "images")) {
        EntryKind kind = KindOf(images.c_str());
        if (kind == EntryKind::Link)
            RemoveLinkItself(images.c_str());
        else if (kind == EntryKind::Folder)
            VxRemoveFolder(images.c_str(), 1);
    }

    // WinHelp rebuilds its indexes; stale ones would point into old help files.
    PathBuffer pattern;
    PathBuffer help;
    FolderPin helpPin;
    if (!JoinPath(help, installDir, InstallSubfolder::Help) || !helpPin.hold(help.c_str()) ||
        !JoinPath(pattern, help.c_str(), "*.gid"))
        return;
    // The search also finds "X.Gid"; only the two usual spellings go.
    const char* const indexes[] = {".gid", ".GID"};
    ForEachEntry(pattern.c_str(), [&](const WIN32_FIND_DATAA& found) {
        PathBuffer entry;
        if (ContainsAny(found.cFileName, indexes, 2) && JoinPath(entry, InstallSubfolder::Help, found.cFileName) &&
            (ours(entry.c_str()) || IndexOfRecordedHelp(entry, recorded)))
            DeleteFileWithRetry(help.c_str(), found.cFileName);
    });
}
