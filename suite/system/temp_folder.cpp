#include "suite/system/temp_folder.h"

#include <windows.h>

#include "suite/text/path_text.h"

bool TempFolderPath(PathBuffer& folder)
{
    folder.clear();
    DWORD length = GetTempPathA(folder.bufferSize(), folder.buffer());
    if (length == 0 || length >= folder.bufferSize()) {
        folder.clear();
        return false;
    }
    folder.settle();
    return true;
}

bool WindowsTempFolder(PathBuffer& folder)
{
    folder.clear();
    UINT length = GetWindowsDirectoryA(folder.buffer(), folder.bufferSize());
    if (length == 0 || length >= folder.bufferSize()) {
        folder.clear();
        return false;
    }
    folder.settle();
    if (!JoinPath(folder, folder.c_str(), "Temp\\")) {
        folder.clear();
        return false;
    }
    return true;
}
