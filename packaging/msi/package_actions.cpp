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
    unsigned bar = 0;
    while (text[bar] && text[bar] != '|')
        ++bar;
    if (!text[bar] || !data.folder.assign(text.c_str(), bar) || !data.log.assign(text.c_str() + bar + 1))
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

// Whether the suite's entry removes the package `product` (setup writes its
// commands so when the package ran it), or there is no entry to tell.
bool EntryNamesPackage(const char* product)
{
    HKEY entry;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SuiteKeys::UninstallEntry, 0, KEY_QUERY_VALUE, &entry) != ERROR_SUCCESS)
        return true;
    char command[1024] = "";
    DWORD size = sizeof(command) - 1;
    DWORD type = 0;
    LONG read = RegQueryValueExA(entry, "UninstallString", nullptr, &type, reinterpret_cast<BYTE*>(command), &size);
    RegCloseKey(entry);
    if (read != ERROR_SUCCESS || type != REG_SZ)
        return true;
    command[size] = 0;
    for (int at = 0; at + 38 <= lstrlenA(command); ++at)
        if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, command + at, 38, product, 38) == CSTR_EQUAL)
            return true;
    return false;
}

// A deferred action may not tell Windows Installer itself that a restart is
// needed (MsiSetMode is not among what it may call): it leaves this key, which
// AskForRestart, run at once after the script, takes back. Volatile: a run cut
// in between leaves nothing after the restart.
constexpr const char* RestartMarkKey = VEXLO_MAKER_KEY "\\Vexlo Package Restart";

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

} // namespace

// Installs or upgrades the suite for every user of the PC. The entry in the
// list of programs stays the suite's own; told the package's product code,
// setup makes that entry remove the package, which removes the suite.
extern "C" __declspec(dllexport) UINT __stdcall InstallSuite(MSIHANDLE install)
{
    char product[40];
    DWORD size = sizeof(product);
    if (MsiGetPropertyA(install, "ProductCode", product, &size) != ERROR_SUCCESS || size != 38)
        return ERROR_INSTALL_FAILURE;
    FixedString<96> switches;
    if (!switches.assign("/silent /allusers /msicodes /msiproduct:") || !switches.append(product))
        return ERROR_INSTALL_FAILURE;
    return Report(RunFromPackageFolder(install, "setup.exe", switches.c_str()));
}

// Removes the suite, when its entry still names this package: after an
// upgrade the later package owns it (Windows Installer also says so through
// UPGRADINGPRODUCTCODE, which Wine's upgrade leaves unset), and after a
// setup.exe of its own over it the suite is its own. Nothing left to remove
// (someone ran the uninstaller first) is no failure of the package's removal.
extern "C" __declspec(dllexport) UINT __stdcall RemoveSuite(MSIHANDLE install)
{
    char product[40];
    DWORD size = sizeof(product);
    if (MsiGetPropertyA(install, "ProductCode", product, &size) != ERROR_SUCCESS || size != 38)
        return ERROR_INSTALL_FAILURE;
    if (!EntryNamesPackage(product))
        return ERROR_SUCCESS;
    DWORD code = RunFromPackageFolder(install, "uninstall.exe", "/silent /msicodes");
    return Report(code == NothingRegistered ? ERROR_SUCCESS : code);
}

// Immediate, after the script has run: the restart that a deferred action
// found needed becomes the package's (msiexec ends with 3010).
extern "C" __declspec(dllexport) UINT __stdcall AskForRestart(MSIHANDLE install)
{
    if (RegDeleteKeyA(HKEY_LOCAL_MACHINE, RestartMarkKey) == ERROR_SUCCESS)
        MsiSetMode(install, MSIRUNMODE_REBOOTATEND, TRUE);
    return ERROR_SUCCESS;
}
