/*
 * Deletes files, links and folders for one removal, sparing the run's own files and never
 * following a link. removeFolderWhole pins a folder, walks it with removeEntry, which recurses
 * into subfolders and sends links to removeLink, then removes the emptied folder. Whatever will
 * not go passes to leaveForRestart, which counts it as failed or schedules it according to the
 * mode. OwnFiles is taken once, in the constructor, and checked before each delete.
 */
#include "uninstall/removal/removal_walk.h"

#include <windows.h>

#include "suite/run/run_log.h"
#include "suite/system/delete_with_retry.h"
#include "suite/system/folder_pin.h"
#include "suite/system/folder_walk.h"
#include "suite/text/fixed_string.h"
#include "suite/text/path_text.h"

bool PathExists(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

RemovalWalk::RemovalWalk(RemovalMode mode, Leftovers& leftovers) : mode_(mode), leftovers_(leftovers)
{
    // Taken here, the same list is checked for every path during this walk's whole life.
    own_.take();
}

void RemovalWalk::leaveForRestart(const char* path)
{
    // A path already gone, or one of the own files or a folder that holds one, is neither counted
    // nor scheduled.
    if (!PathExists(path) || isOwn(path))
        return;
    // The interactive run asked what it could; what stays keeps the entry.
    if (!silent()) {
        ++leftovers_.failed;
        LogLine("could not delete %s", path);
        return;
    }
    // With no destination the path is deleted at the next start; a folder goes then only once it
    // is empty, which is why its contents are scheduled first.
    if (MoveFileExA(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
        ++leftovers_.scheduled;
        LogLine("scheduled %s for deletion at the next restart", path);
    } else {
        ++leftovers_.failed;
        LogLine("could neither delete %s nor schedule it (error %lu)", path, GetLastError());
    }
}

void RemovalWalk::removeLink(const char* path)
{
    // A link to a folder goes with RemoveDirectoryA, one to a file with
    // DeleteFileA; neither touches what it leads to.
    if (RemoveLinkItself(path))
        LogLine("removed the link %s", path);
    else
        leaveForRestart(path);
}

// The shell hears of the folders at the end.
void RemovalWalk::deleteFromFolder(const char* folder, const char* name)
{
    PathBuffer path;
    if (!JoinThroughFolder(path, folder, name))
        return;
    if (isOwn(path.c_str())) {
        LogLine("kept %s: this run works from it or logs to it", path.c_str());
        return;
    }
    switch (KindOf(path.c_str())) {
    case EntryKind::Link:
        removeLink(path.c_str());
        return;
    case EntryKind::Folder:
        LogLine("kept %s: a folder by the name of a file", path.c_str());
        return;
    default:
        if (!DeleteWithRetry(path.c_str(), IfMissing::Attempt, ShellNotice::None))
            leaveForRestart(path.c_str());
    }
}

void RemovalWalk::removeEntry(const char* path, bool countAsRemoved)
{
    if (isOwn(path)) {
        LogLine("kept %s: this run works from it or logs to it", path);
        return;
    }
    switch (KindOf(path)) {
    case EntryKind::Missing:
        return;
    case EntryKind::Link:
        removeLink(path);
        return;
    case EntryKind::Folder:
        removeFolderWhole(path);
        return;
    case EntryKind::File:
        // DeleteFileA fails on a read-only file, so the attributes are cleared first.
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        if (DeleteFileA(path)) {
            // Files found by the walk pass false, so only the folder's line appears in the log.
            if (countAsRemoved)
                LogLine("deleted %s", path);
        } else {
            leaveForRestart(path);
        }
        return;
    }
}

void RemovalWalk::removeFolderWhole(const char* folder)
{
    if (KindOf(folder) == EntryKind::Link) {
        removeLink(folder);
        return;
    }
    // Held while it is emptied: renamed away meanwhile and a link put in its
    // place, it would have the walk empty another folder.
    FolderPin pin;
    PathBuffer pattern;
    // When the pin cannot be taken, the folder is neither emptied nor scheduled.
    if (!pin.hold(folder) || !JoinPath(pattern, folder, "*.*"))
        return;
    ForEachEntry(pattern.c_str(), [&](const WIN32_FIND_DATAA& found) {
        PathBuffer path;
        if (!IsDotEntry(found.cFileName) && JoinPath(path, folder, found.cFileName))
            removeEntry(path.c_str(), false);
    });
    pin.release();
    // Checked after the walk: the folder's other entries are still removed, and only a folder
    // leading to an own file stays.
    if (isOwn(folder)) {
        LogLine("kept %s: it holds what this run works from or logs to", folder);
        return;
    }
    SetFileAttributesA(folder, FILE_ATTRIBUTE_NORMAL);
    if (RemoveDirectoryA(folder))
        LogLine("removed %s", folder);
    else if (silent())
        leaveForRestart(folder);
    else
        LogLine("could not remove %s (error %lu)", folder, GetLastError());
}
