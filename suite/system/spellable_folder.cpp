#include "suite/system/spellable_folder.h"

#include <windows.h>
#include <shlobj.h>

#include "suite/vexlo.h"

namespace {

// Without WC_NO_BEST_FIT_CHARS Windows writes "L" for "Ł" and reports no
// replacement at all, and "C:\Users\Lodz" may well be someone else's folder.
bool SpellsExactly(const wchar_t* wide, PathBuffer& spelled)
{
    spelled.clear();
    BOOL replaced = FALSE;
    // UTF-8 spells everything, and refuses both the flag and the question.
    bool utf8 = GetACP() == CP_UTF8;
    int written = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide, -1, spelled.buffer(),
                                      spelled.bufferSize(), nullptr, utf8 ? nullptr : &replaced);
    if (written <= 0 || replaced) {
        spelled.clear();
        return false;
    }
    spelled.settle();
    return true;
}

} // namespace

bool SpellableFolder(const wchar_t* folder, PathBuffer& spelled)
{
    if (!folder[0]) {
        spelled.clear();
        return false;
    }
    if (SpellsExactly(folder, spelled))
        return true;
    wchar_t shortName[MAX_PATH];
    DWORD length = GetShortPathNameW(folder, shortName, MAX_PATH);
    return length > 0 && length < MAX_PATH && SpellsExactly(shortName, spelled);
}

bool SpellableShellFolder(int csidl, PathBuffer& folder)
{
    folder.clear();
    LPITEMIDLIST list = nullptr;
    wchar_t path[MAX_PATH] = L"";
    bool found = false;
    if (SHGetSpecialFolderLocation(nullptr, csidl, &list) == S_OK && list) {
        found = SHGetPathFromIDListW(list, path) && path[0];
        VxFreeItemList(list);
    }
    return found && SpellableFolder(path, folder);
}
