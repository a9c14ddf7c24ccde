#include "suite/system/program_folder.h"

#include <windows.h>
#include <sddl.h>

#include "suite/run/platform_calls.h"
#include "suite/run/run_log.h"
#include "suite/system/folders_of_others.h"
#include "suite/text/path_text.h"
#include "suite/vexlo.h"

namespace {

// Protected: nothing comes from the parent. Read and run for users is what
// FILE_GENERIC_READ | FILE_GENERIC_EXECUTE grant.
const char* const ProgramFolderRights = "D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

// Only "not there" counts as missing: a folder we may not look into is
// someone's, and making it would fail anyway.
bool IsMissing(const char* path)
{
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        return false;
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The folder nearest the root that `folder`, a full path, still lacks; false
// when it lacks none.
bool TopmostMissingFolder(const char* folder, PathBuffer& topmost)
{
    if (!topmost.assign(folder))
        return false;
    RemoveTrailingBackslash(topmost);
    if (!IsMissing(topmost.c_str()))
        return false;
    for (;;) {
        PathBuffer parent = topmost;
        if (!CutAtLastBackslash(parent) || ShapeOfFolder(parent.c_str()) != FolderShape::Usable ||
            !IsMissing(parent.c_str()))
            return true;
        topmost = parent;
    }
}

// Born with its rights: set afterwards, they would leave a moment in which
// another user could plant a folder or a link inside that keeps its own.
bool MakeWithProgramFolderRights(const char* folder, DWORD& error)
{
    PSECURITY_DESCRIPTOR rights = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(ProgramFolderRights, SDDL_REVISION_1, &rights,
                                                              nullptr)) {
        error = GetLastError();
        return false;
    }
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), rights, FALSE};
    bool made = Platform.createFolder(folder, &attributes) != 0;
    error = GetLastError();
    LocalFree(rights);
    return made;
}

} // namespace

bool MakeProgramFolder(const char* folder)
{
    // Only a full path tells which folders are missing; the install-folder
    // rules let no other come here.
    if (ShapeOfFolder(folder) != FolderShape::Usable)
        return false;
    PathBuffer topmost;
    if (TopmostMissingFolder(folder, topmost) && !IsInProgramFolders(topmost.c_str())) {
        // Fails too when another account made it a moment ago: it is then
        // that account's, however empty.
        DWORD error;
        if (!MakeWithProgramFolderRights(topmost.c_str(), error)) {
            LogLine("could not make %s with the rights of a program folder (error %lu)", topmost.c_str(), error);
            return false;
        }
        LogLine("made %s with the rights of a program folder", topmost.c_str());
    }
    return VxMakeFolder(folder) != 0;
}
