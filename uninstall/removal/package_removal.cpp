#include "uninstall/removal/package_removal.h"

#include <windows.h>

#include "suite/catalogue/suite_keys.h"
#include "suite/catalogue/waits.h"
#include "suite/run/run_log.h"
#include "suite/system/system_folder.h"

namespace {

// Enough for every package of the suite a PC could hold at once.
constexpr int MostPackages = 8;

using EnumRelatedProducts = UINT(WINAPI*)(const char* upgradeCode, DWORD reserved, DWORD index, char* product);

// The installs of the package, asked of Windows Installer's own library by its full path.
int FindPackages(ProductCode (&found)[MostPackages])
{
    HMODULE installer = LoadSystemLibrary("msi.dll");
    if (!installer)
        return 0;
    auto enumerate = reinterpret_cast<EnumRelatedProducts>(
        reinterpret_cast<void*>(GetProcAddress(installer, "MsiEnumRelatedProductsA")));
    int count = 0;
    char product[ProductCodeLength + 1];
    for (DWORD index = 0; enumerate && count < MostPackages &&
                          enumerate(VEXLO_PACKAGE_UPGRADE_CODE, 0, index, product) == ERROR_SUCCESS;
         ++index)
        if (ReadProductCode(product, lstrlenA(product), found[count]))
            ++count;
    FreeLibrary(installer);
    return count;
}

void RemovePackage(const ProductCode& code)
{
    PathBuffer program;
    FixedString<MAX_PATH + 64> command;
    if (!SystemFolderPath(program) || !program.append("\\msiexec.exe") || !command.assign("\"") ||
        !command.append(program.c_str()) || !command.append("\" /x ") || !command.append(code.c_str()) ||
        !command.append(" /qn /norestart"))
        return;
    LogLine("removing the package the suite came from: %s", command.c_str());
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program.c_str(), command.buffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        LogLine("could not start %s (error %lu)", program.c_str(), GetLastError());
        return;
    }
    DWORD exitCode = ERROR_INSTALL_FAILURE;
    if (WaitForSingleObject(process.hProcess, Waits::PackageRemovalLimit) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    bool removed = exitCode == ERROR_SUCCESS || exitCode == ERROR_SUCCESS_REBOOT_REQUIRED ||
                   exitCode == ERROR_UNKNOWN_PRODUCT;
    LogLine(removed ? "removed the package %s (msiexec ended with %lu)"
                    : "the package %s stays registered: msiexec ended with %lu",
            code.c_str(), exitCode);
}

} // namespace

void RemoveSuitePackages(const ProductCode& except)
{
    ProductCode found[MostPackages];
    int count = FindPackages(found);
    for (int i = 0; i < count; ++i)
        if (lstrcmpA(found[i].c_str(), except.c_str()) != 0)
            RemovePackage(found[i]);
}
