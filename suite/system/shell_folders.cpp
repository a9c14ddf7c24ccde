#include "suite/system/shell_folders.h"

#include <windows.h>
#include <shlobj.h>

#include "suite/run/platform_calls.h"
#include "suite/system/spellable_folder.h"
#include "suite/text/path_text.h"

bool SpecialFolderPath(int csidl, const char* name, PathBuffer& path)
{
    PathBuffer folder;
    return SpellableShellFolder(csidl, folder) && JoinPath(path, folder.c_str(), name);
}

void DeleteSpecialFolderFile(int csidl, const char* name)
{
    PathBuffer path;
    if (!SpecialFolderPath(csidl, name, path))
        return;
    DeleteFileA(path.c_str());
    Platform.changeNotify(SHCNE_DELETE, SHCNF_PATHA, path.c_str(), nullptr);
}
