/*
 * Deletes a file, trying again after a pause up to the attempts given, and counts a missing file
 * or missing folder as already gone. DeleteFileWithRetry first builds folder\name, and stops if
 * the subfolder on the way is missing or a link. It then removes a link as itself, deletes a plain
 * file, and leaves a folder alone.
 */
#include "suite/system/delete_with_retry.h"

#include <windows.h>
#include <shlobj.h>

#include "suite/run/platform_calls.h"
#include "suite/run/run_log.h"
#include "suite/system/folder_walk.h"
#include "suite/text/path_text.h"

bool DeleteWithRetry(const char* path, IfMissing ifMissing, ShellNotice notice, const Retries& retries)
{
    int made = 0;
    bool gone = false;
    bool wasThere = true;
    // With NothingToDo, a path whose attributes cannot be read returns true at once, with no log
    // line and no shell notice.
    if (ifMissing == IfMissing::NothingToDo && GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return true;
    DWORD error = ERROR_SUCCESS;
    for (;;) {
        ++made;
        if (DeleteFileA(path)) {
            gone = true;
            break;
        }
        error = GetLastError();
        // A name in a folder that is not there is as gone as a missing file.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            gone = true;
            wasThere = false;
            break;
        }
        // With 3 attempts the steps are: delete, pause, delete, pause, delete, then give up
        // without a last pause.
        if (made == retries.attempts)
            break;
        Platform.sleep(retries.pause);
    }
    if (!gone)
        LogLine("could not delete %s (attempts: %d, error %lu)", path, made, error);
    else if (wasThere)
        LogLine("deleted %s (attempts: %d)", path, made);
    // The shell is told even when the file could not be deleted.
    if (notice == ShellNotice::Delete)
        Platform.changeNotify(SHCNE_DELETE, SHCNF_PATHA, path, nullptr);
    return gone;
}

void DeleteFileWithRetry(const char* folder, const char* name)
{
    PathBuffer path;
    if (!JoinThroughFolder(path, folder, name))
        return;
    switch (KindOf(path.c_str())) {
    case EntryKind::Link:
        if (RemoveLinkItself(path.c_str()))
            LogLine("removed the link %s", path.c_str());
        Platform.changeNotify(SHCNE_DELETE, SHCNF_PATHA, path.c_str(), nullptr);
        return;
    case EntryKind::File:
        // NothingToDo covers the file vanishing between the kind check and the delete.
        DeleteWithRetry(path.c_str(), IfMissing::NothingToDo, ShellNotice::Delete);
        return;
    default: // a folder by a file's name is no file of ours
        return;
    }
}
