#include "uninstall/removal/suite_folder.h"

#include <windows.h>

#include "suite/catalogue/install_subfolders.h"
#include "suite/catalogue/suite_identity.h"
#include "suite/catalogue/suite_keys.h"
#include "suite/run/run_log.h"
#include "suite/system/folder_walk.h"
#include "suite/system/folders_of_others.h"
#include "suite/system/install_path.h"
#include "suite/system/registry_text.h"
#include "suite/system/system_folder.h"
#include "suite/text/path_text.h"
#include "suite/vexlo.h"

namespace {

bool IsFile(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

using VersionInfoSizeFunction = DWORD(WINAPI*)(LPCSTR, LPDWORD);
using VersionInfoFunction = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPVOID);
using QueryVersionValueFunction = BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT);

template <typename Function> Function Lookup(HMODULE library, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Many products ship an "uninstall.exe"; ours names its maker. The version
// functions' library is no known DLL: imported, it would be looked for
// beside this program first, where the copy's folder or the install folder
// may hold another's.
bool IsOurProgram(const char* path)
{
    HMODULE library = LoadSystemLibrary("version.dll");
    if (!library)
        return false;
    auto infoSize = Lookup<VersionInfoSizeFunction>(library, "GetFileVersionInfoSizeA");
    auto info = Lookup<VersionInfoFunction>(library, "GetFileVersionInfoA");
    auto queryValue = Lookup<QueryVersionValueFunction>(library, "VerQueryValueA");
    DWORD ignored = 0;
    DWORD size = infoSize && info && queryValue ? infoSize(path, &ignored) : 0;
    bool ours = false;
    if (size > 0 && size <= 64 * 1024) {
        HANDLE heap = GetProcessHeap();
        void* data = HeapAlloc(heap, 0, size);
        char* company = nullptr;
        UINT length = 0;
        ours = data && info(path, 0, size, data) &&
               queryValue(data, "\\StringFileInfo\\040904b0\\CompanyName", reinterpret_cast<void**>(&company),
                          &length) &&
               length > 0 && lstrcmpA(company, Suite::Maker) == 0;
        if (data)
            HeapFree(heap, 0, data);
    }
    FreeLibrary(library);
    return ours;
}

const char* WhyNotOurs(const char* folder)
{
    // A relative folder would be taken from the temporary folder the copy runs in.
    if (!*folder || ShapeOfFolder(folder) == FolderShape::Other)
        return "is no full path, or a name in it ends in a blank or a dot";
    if (IsFolderOfOthers(folder))
        return "is a folder of Windows, of the user or of other programs";
    DWORD attributes = GetFileAttributesA(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "cannot be found or reached";
    // Whatever it leads to is not the folder setup made.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return "is a link";
    PathBuffer file;
    if ((JoinPath(file, folder, "Vexlo.dll") && IsFile(file.c_str())) ||
        (JoinPath(file, folder, "uninstall.exe") && IsFile(file.c_str()) && IsOurProgram(file.c_str())))
        return nullptr;
    return "holds neither the suite's Vexlo.dll nor its uninstall.exe";
}

} // namespace

bool ReadSuiteFolder(PathBuffer& folder)
{
    if (!ReadInstallPath(folder) || folder.empty()) {
        // A removal cut off after "InstallPath" went still has the entry's word.
        if (ReadRegistryText(HKEY_LOCAL_MACHINE, SuiteKeys::UninstallEntry, "InstallLocation", folder) !=
                RegistryText::Read ||
            folder.empty()) {
            LogLine("no InstallPath: the install folder's files stay");
            folder.clear();
            return false;
        }
        LogLine("no InstallPath: taking the entry's InstallLocation %s", folder.c_str());
    }
    if (const char* why = WhyNotOurs(folder.c_str())) {
        LogLine("the install folder \"%s\" %s: its files stay", folder.c_str(), why);
        folder.clear();
        return false;
    }
    return true;
}

void AdoptOwnFolder()
{
    PathBuffer folder;
    if ((ReadInstallPath(folder) && !folder.empty()) ||
        (ReadRegistryText(HKEY_LOCAL_MACHINE, SuiteKeys::UninstallEntry, "InstallLocation", folder) ==
             RegistryText::Read &&
         !folder.empty()))
        return;
    DWORD length = GetModuleFileNameA(nullptr, folder.buffer(), folder.bufferSize());
    if (length == 0 || length >= folder.bufferSize())
        return;
    folder.settle();
    PathBuffer record;
    PathBuffer setup;
    // Only an install setup made has its record, and never setup itself: a
    // distribution folder, whatever someone put into it, is none.
    if (!CutAtLastBackslash(folder) || WhyNotOurs(folder.c_str()) || !JoinPath(record, folder.c_str(), InstallRecordFile) ||
        KindOf(record.c_str()) != EntryKind::File || !JoinPath(setup, folder.c_str(), "setup.exe") ||
        KindOf(setup.c_str()) != EntryKind::Missing)
        return;
    VxWriteSuiteValue(HKEY_LOCAL_MACHINE, SuiteKeys::InstallPath, folder.c_str());
    LogLine("no InstallPath: taking this program's own folder %s, which holds the suite", folder.c_str());
}
