/*
 * Finds the user's temporary folder and the Windows folder's Temp, each spelled in the ANSI code
 * page and ending in a backslash, or left empty on any failure.
 */
#include "suite/system/temp_folder.h"

#include <windows.h>

#include "suite/system/spellable_folder.h"
#include "suite/text/path_text.h"

bool TempFolderPath(PathBuffer& folder)
{
    wchar_t temp[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    // A length above MAX_PATH is the size the path would need, not a path written into temp.
    if (length == 0 || length > MAX_PATH || !SpellableFolder(temp, folder) || !AppendBackslashIfMissing(folder)) {
        folder.clear();
        return false;
    }
    return true;
}

bool WindowsTempFolder(PathBuffer& folder)
{
    // The system's own, not a terminal-server user's private Windows folder.
    wchar_t windows[MAX_PATH];
    UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || !SpellableFolder(windows, folder) ||
        !JoinPath(folder, folder.c_str(), "Temp") || !AppendBackslashIfMissing(folder)) {
        folder.clear();
        return false;
    }
    return true;
}
