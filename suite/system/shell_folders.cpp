/*
 * Joins names to the user's shell folders and deletes files there: SpecialFolderPath asks the
 * shell on every call, while ShellFolders::join remembers each folder's answer and deleteFile goes
 * through join.
 */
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
    ShellFolders().deleteFile(csidl, name);
}

bool ShellFolders::join(int csidl, const char* name, PathBuffer& path)
{
    int i = 0;
    while (i < count_ && known_[i].csidl != csidl)
        ++i;
    if (i == count_) {
        // With all eight slots taken, any further folder is asked of the shell on each call rather
        // than remembered.
        if (count_ == MostFolders)
            return SpecialFolderPath(csidl, name, path);
        known_[i].csidl = csidl;
        // A folder that cannot be spelled is remembered as such, so join keeps failing for it
        // without asking the shell again.
        known_[i].spelled = SpellableShellFolder(csidl, known_[i].folder);
        ++count_;
    }
    return known_[i].spelled && JoinPath(path, known_[i].folder.c_str(), name);
}

void ShellFolders::deleteFile(int csidl, const char* name)
{
    PathBuffer path;
    if (!join(csidl, name, path))
        return;
    // The shell hears only of what went: each notice reaches every window
    // that watches the shell, and most of these names are long gone.
    if (DeleteFileA(path.c_str()))
        Platform.changeNotify(SHCNE_DELETE, SHCNF_PATHA, path.c_str(), nullptr);
}
