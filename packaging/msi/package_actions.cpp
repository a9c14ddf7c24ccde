// The MSI package's custom actions. Windows Installer takes an EXE custom
// action's every exit code but 0 for a failure, so setup's 3010 ("done; the
// restart finishes it") would fail the package: a DLL action runs the programs
// and tells Windows Installer about the restart instead.
//
// InstallSuite and RemoveSuite run deferred, as the system account, with
// "CustomActionData" holding the folder the package put the distribution into
// (its own, under the program folder, which only administrators may write)
// and the log file.
#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include "suite/catalogue/suite_keys.h"
#include "suite/text/fixed_string.h"
#include "suite/text/product_code.h"

namespace {

constexpr DWORD NothingRegistered = 1605; // the uninstaller's /msicodes code: nothing of the suite left

// "CustomActionData": the package's folder, with its trailing backslash,
// then "|" and the log file the administrator named (VEXLOLOG), if any.
struct ActionData {
    PathBuffer folder;
    PathBuffer log;
};

bool ReadActionData(MSIHANDLE install, ActionData& data)
{
    FixedString<2 * MAX_PATH> text;
    DWORD size = text.bufferSize();
    if (MsiGetPropertyA(install, "CustomActionData", text.buffer(), &size) != ERROR_SUCCESS)
        return false;
    text.settle();
    const char* bar = text.c_str();
    while (*bar && *bar != '|')
        bar = CharNextA(bar);
    if (!*bar || !data.folder.assign(text.c_str(), static_cast<unsigned>(bar - text.c_str())) ||
        !data.log.assign(bar + 1))
        return false;
    // The log's name goes into a quoted switch.
    for (unsigned i = 0; i < data.log.length(); ++i)
        if (data.log[i] == '"')
            return false;
    return !data.folder.empty();
}

// Runs `program` of the package's folder with `switches` (and the log) and
// waits for it; its exit code, or ERROR_INSTALL_FAILURE when it could not be
// started.
DWORD RunFromPackageFolder(MSIHANDLE install, const char* program, const char* switches)
{
    ActionData data;
    PathBuffer path;
    FixedString<3 * MAX_PATH + 128> command;
    if (!ReadActionData(install, data) || !path.assign(data.folder.c_str()) || !path.append(program) ||
        !command.assign("\"") || !command.append(path.c_str()) || !command.append("\" ") ||
        !command.append(switches))
        return ERROR_INSTALL_FAILURE;
    if (!data.log.empty() &&
        (!command.append(" /log:\"") || !command.append(data.log.c_str()) || !command.append("\"")))
        return ERROR_INSTALL_FAILURE;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // The folder as working folder, so nothing is looked for in Windows
    // Installer's own (a temporary folder of the service's).
    if (!CreateProcessA(path.c_str(), command.buffer(), nullptr, nullptr, FALSE, 0, nullptr, data.folder.c_str(),
                        &startup, &process))
        return ERROR_INSTALL_FAILURE;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = ERROR_INSTALL_FAILURE;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// Whether the suite is this package's to remove: its entry removes the
// package `product` (setup writes its commands so when the package ran it),
// or the entry is gone while "InstallPath" still names an install. Without
// either the suite is gone already: its uninstaller removes "InstallPath",
// then the entry, and then this package.
bool SuiteIsPackages(const char* product)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SuiteKeys::UninstallEntry, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SuiteKeys::SuiteKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return false;
        bool installed = RegQueryValueExA(key, SuiteKeys::InstallPath, nullptr, nullptr, nullptr, nullptr) ==
                         ERROR_SUCCESS;
        RegCloseKey(key);
        return installed;
    }
    FixedString<2 * MAX_PATH> command;
    DWORD size = command.bufferSize() - 1;
    DWORD type = 0;
    LONG read = RegQueryValueExA(key, "UninstallString", nullptr, &type, reinterpret_cast<BYTE*>(command.buffer()),
                                 &size);
    RegCloseKey(key);
    command.settle();
    ProductCode named;
    return read == ERROR_SUCCESS && type == REG_SZ && PackageOfCommand(command.c_str(), named) &&
           lstrcmpiA(named.c_str(), product) == 0;
}

// A deferred action may not tell Windows Installer itself that a restart is
// needed (MsiSetMode is not among what it may call): it leaves this key for
// AskForRestart, which runs after the script, in whatever account, and only
// reads it. Volatile, so the restart takes it, and right below a key that
// always exists: a volatile key's missing parents would be made volatile too.
// Each deferred action clears it first.
constexpr const char* RestartMarkKey = "Software\\Vexlo Package Restart";

void ClearRestartMark()
{
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, RestartMarkKey);
}

UINT Report(DWORD code)
{
    if (code == ERROR_SUCCESS_REBOOT_REQUIRED) {
        HKEY mark;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, RestartMarkKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE, nullptr,
                            &mark, nullptr) == ERROR_SUCCESS)
            RegCloseKey(mark);
        return ERROR_SUCCESS;
    }
    return code == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_INSTALL_FAILURE;
}

// This package's product code.
bool ReadProduct(MSIHANDLE install, ProductCode& product)
{
    char text[40];
    DWORD size = sizeof(text);
    return MsiGetPropertyA(install, "ProductCode", text, &size) == ERROR_SUCCESS &&
           ReadProductCode(text, size, product);
}

} // namespace

// Installs or upgrades the suite for every user of the PC. The entry in the
// list of programs stays the suite's own; told the package's product code,
// setup makes that entry remove the package, which removes the suite.
extern "C" __declspec(dllexport) UINT __stdcall InstallSuite(MSIHANDLE install)
{
    ClearRestartMark();
    ProductCode product;
    FixedString<96> switches;
    if (!ReadProduct(install, product) || !switches.assign("/silent /allusers /msicodes /msiproduct:") ||
        !switches.append(product.c_str()))
        return ERROR_INSTALL_FAILURE;
    return Report(RunFromPackageFolder(install, "setup.exe", switches.c_str()));
}

// Removes the suite, when it is this package's (SuiteIsPackages). After an
// upgrade the later package owns it (Windows Installer also says so through
// UPGRADINGPRODUCTCODE, which Wine's upgrade leaves unset); after a setup.exe
// of its own over it the suite is its own. Nothing left to remove is no
// failure of the package's removal.
extern "C" __declspec(dllexport) UINT __stdcall RemoveSuite(MSIHANDLE install)
{
    ClearRestartMark();
    ProductCode product;
    if (!ReadProduct(install, product))
        return ERROR_INSTALL_FAILURE;
    if (!SuiteIsPackages(product.c_str()))
        return ERROR_SUCCESS;
    FixedString<96> switches;
    if (!switches.assign("/silent /msicodes /msiproduct:") || !switches.append(product.c_str()))
        return ERROR_INSTALL_FAILURE;
    DWORD code = RunFromPackageFolder(install, "uninstall.exe", switches.c_str());
    return Report(code == NothingRegistered ? ERROR_SUCCESS : code);
}

// Immediate, after the script has run: the restart that a deferred action
// found needed becomes the package's (msiexec ends with 3010).
extern "C" __declspec(dllexport) UINT __stdcall AskForRestart(MSIHANDLE install)
{
    HKEY mark;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, RestartMarkKey, 0, KEY_QUERY_VALUE, &mark) == ERROR_SUCCESS) {
        RegCloseKey(mark);
        MsiSetMode(install, MSIRUNMODE_REBOOTATEND, TRUE);
    }
    return ERROR_SUCCESS;
}
