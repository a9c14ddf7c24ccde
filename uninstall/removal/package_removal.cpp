/*
 * Finds every install of the suite's MSI package through Windows Installer's enumeration and
 * removes each with msiexec.exe, one run at a time. FindPackages fills a fixed array of product
 * codes, and RemovePackage runs and retries one removal and maps msiexec's exit code to a
 * PackageRemoval. RemoveSuitePackages folds those results so that Left outranks RestartNeeded,
 * which outranks NoneLeft. When the run belongs to a package's own removal, the other installs are
 * only logged.
 */
#include "uninstall/removal/package_removal.h"

#include <windows.h>

#include "suite/catalogue/suite_keys.h"
#include "suite/catalogue/waits.h"
#include "suite/run/platform_calls.h"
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
    // The loop stops at the first index that does not give ERROR_SUCCESS (the end of the list or
    // any failure), once MostPackages codes are held, or at once when the export was not found; a
    // code that ReadProductCode rejects takes no slot.
    for (DWORD index = 0; enumerate && count < MostPackages &&
                          enumerate(VEXLO_PACKAGE_UPGRADE_CODE, 0, index, product) == ERROR_SUCCESS;
         ++index)
        if (ReadProductCode(product, lstrlenA(product), found[count]))
            ++count;
    // Freed only after the last call through `enumerate`, which points into this library.
    FreeLibrary(installer);
    return count;
}

// One msiexec.exe run; its exit code, or ERROR_TIMEOUT when it had not ended
// within the limit (it goes on, and the log says so).
DWORD RunRemoval(const char* program, PackageCommand& command)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program, command.buffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        LogLine("could not start %s (error %lu)", program, GetLastError());
        return ERROR_INSTALL_FAILURE;
    }
    // ERROR_TIMEOUT stays unless the wait ends with the process signalled, in which case
    // GetExitCodeProcess overwrites it.
    DWORD exitCode = ERROR_TIMEOUT;
    if (WaitForSingleObject(process.hProcess, Waits::PackageRemovalLimit) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    // Closing the handles does not end the process: a timed-out msiexec keeps running.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

PackageRemoval RemovePackage(const ProductCode& code)
{
    PathBuffer program;
    PackageCommand command;
    // No restore point: the suite is gone already, and the first stage waits.
    if (!PackageRemovalCommand(code.c_str(), " /qn /norestart MSIFASTINSTALL=1", program, command))
        return PackageRemoval::Left;
    LogLine("removing the package the suite came from: %s", command.c_str());
    DWORD exitCode = RunRemoval(program.c_str(), command);
    // `attempt` counts the runs made so far: with 3 attempts, for example, msiexec runs at most
    // three times with two pauses between them.
    for (int attempt = 1; exitCode == ERROR_INSTALL_ALREADY_RUNNING && attempt < Waits::PackageBusy.attempts;
         ++attempt) {
        LogLine("Windows Installer is busy with another installation: again in %lu ms", Waits::PackageBusy.pause);
        Platform.sleep(Waits::PackageBusy.pause);
        exitCode = RunRemoval(program.c_str(), command);
    }
    if (exitCode == ERROR_TIMEOUT) {
        LogLine("the removal of the package %s was still running after %lu s", code.c_str(),
                Waits::PackageRemovalLimit / 1000);
        return PackageRemoval::Left;
    }
    // ERROR_UNKNOWN_PRODUCT means the code is no longer registered, so nothing of it is left
    // either.
    if (exitCode == ERROR_SUCCESS || exitCode == ERROR_UNKNOWN_PRODUCT) {
        LogLine("removed the package %s (msiexec ended with %lu)", code.c_str(), exitCode);
        return PackageRemoval::NoneLeft;
    }
    if (exitCode == ERROR_SUCCESS_REBOOT_REQUIRED) {
        LogLine("removed the package %s; the next restart finishes it (3010)", code.c_str());
        return PackageRemoval::RestartNeeded;
    }
    // Any other code, ERROR_INSTALL_ALREADY_RUNNING after the last attempt included, leaves the
    // package registered, and the log gives the command that removes it by hand.
    LogLine("the package %s stays registered: msiexec ended with %lu; \"%s\" /x %s removes it", code.c_str(),
            exitCode, program.c_str(), code.c_str());
    return PackageRemoval::Left;
}

} // namespace

PackageRemoval RemoveSuitePackages(const ProductCode& own)
{
    ProductCode found[MostPackages];
    int count = FindPackages(found);
    PackageRemoval result = PackageRemoval::NoneLeft;
    for (int i = 0; i < count; ++i) {
        // The package whose removal runs this program is skipped without a log line.
        if (lstrcmpA(found[i].c_str(), own.c_str()) == 0)
            continue;
        // With `own` set, that package's installation is in progress, so each other install is
        // only logged and counts as Left.
        if (!own.empty()) {
            LogLine("left the package %s: this removal runs inside the package %s's own", found[i].c_str(),
                    own.c_str());
            result = PackageRemoval::Left;
            continue;
        }
        PackageRemoval removal = RemovePackage(found[i]);
        // Left is never overwritten, and RestartNeeded replaces only NoneLeft: NoneLeft,
        // RestartNeeded and Left in any order give Left.
        if (removal == PackageRemoval::Left)
            result = PackageRemoval::Left;
        else if (removal == PackageRemoval::RestartNeeded && result == PackageRemoval::NoneLeft)
            result = PackageRemoval::RestartNeeded;
    }
    return result;
}
