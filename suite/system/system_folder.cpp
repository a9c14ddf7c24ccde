#include "suite/system/system_folder.h"

#include <windows.h>

#include "suite/text/path_text.h"

namespace {

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCSTR);

} // namespace

FARPROC KernelFunction(const char* name)
{
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    return kernel ? GetProcAddress(kernel, name) : nullptr;
}

bool SystemFolderPath(PathBuffer& folder)
{
    folder.clear();
    UINT length = GetSystemDirectoryA(folder.buffer(), folder.bufferSize());
    if (length == 0 || length >= folder.bufferSize()) {
        folder.clear();
        return false;
    }
    folder.settle();
    RemoveTrailingBackslash(folder);
    return true;
}

void RestrictLibrarySearchToSystem()
{
    // Looked up at run time: Windows 7 has it only with its 2011 loader
    // update, and older Windows not at all. There, at least the current
    // folder leaves the search.
    auto toSystem = reinterpret_cast<SetDefaultDllDirectoriesFunction>(
        reinterpret_cast<void*>(KernelFunction("SetDefaultDllDirectories")));
    if (toSystem && toSystem(LOAD_LIBRARY_SEARCH_SYSTEM32))
        return;
    auto withoutCurrent =
        reinterpret_cast<SetDllDirectoryFunction>(reinterpret_cast<void*>(KernelFunction("SetDllDirectoryA")));
    if (withoutCurrent)
        withoutCurrent("");
}

HMODULE LoadSystemLibrary(const char* name)
{
    PathBuffer folder;
    PathBuffer path;
    if (!SystemFolderPath(folder) || !JoinPath(path, folder.c_str(), name))
        return nullptr;
    // What the library itself imports is looked for beside it, in the system folder, too.
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

bool PackageRemovalCommand(const char* code, const char* switches, PathBuffer& program, PackageCommand& command)
{
    return SystemFolderPath(program) && program.append("\\msiexec.exe") && command.assign("\"") &&
           command.append(program.c_str()) && command.append("\" /x ") && command.append(code) &&
           command.append(switches);
}
