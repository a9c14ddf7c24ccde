// The stage the user starts: confirmation, and Cancel.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "suite/catalogue/suite_identity.h"
#include "suite/catalogue/waits.h"
#include "suite/run/run_lock.h"
#include "tests/support/platform_recorder.h"
#include "tests/support/process_runner.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_journal.h"
#include "tests/support/window_driver.h"
#include "suite/system/private_folder.h"
#include "uninstall/stages/copy_handover.h"
#include "uninstall/stages/second_stage.h"
#include "uninstall/stages/uninstall_sequence.h"

// Builds an install with three tools and the library and starts two of the tools. It then runs the
// first stage and answers Cancel. It expects exit code 1, both running tools closed, exactly one
// tool started again, and the uninstall key left in place.
TEST(FirstStage, CancelRestartsOnlyTheToolsThatWereRunning)
{
    RegistrySandbox sandbox("first-stage");
    PlatformRecorder platform;
    // The recorder answers the first message box with Cancel, and only one message is expected.
    platform.answers = {IDCANCEL};
    std::string installDir = FreshFolder("first-stage") + "\\Vexlo";
    CreateDirectoryA(installDir.c_str(), nullptr);
    // The tools and library come from the built distribution, so the tools that start below write
    // to the journal.
    for (const char* program : {"vxnorrik.exe", "vxglimmet.exe", "vxhalder.exe", "Vexlo.dll"})
        CopyFileA((DistFolder() + "\\" + program).c_str(), (installDir + "\\" + program).c_str(), FALSE);
    // The machine's InstallPath value is how the uninstaller finds this folder; it is the same
    // value ReadSuiteFolder is tested against.
    WriteString(HKEY_LOCAL_MACHINE, "Software\\ZERV Software\\Vexlets", "InstallPath", installDir);
    // The uninstall key is planted so that the final check can show Cancel left it there.
    WriteString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZervVexlets",
                "DisplayName", "Vexlo");
    ToolJournal journal(installDir);
    std::vector<StartedProcess> running;
    for (const char* program : {"vxglimmet.exe", "vxhalder.exe"})
        running.push_back(StartProgram(installDir + "\\" + program, ""));
    // Both tools must have logged their start before the uninstall runs. Otherwise the count of
    // three starts below could not single out a restart.
    ASSERT_EQ(journal.starts(2).size(), 2u);

    // Upper case is not the second stage's switch.
    std::string commandLine = "\"" + installDir + "\\uninstall.exe\" /INTERNALLY";
    // The argument keeps the first stage's path and name while it differs from "/internally" by
    // case alone. Exit code 1 is what a cancelled interactive run returns.
    EXPECT_EQ(RunUninstall(GetModuleHandleA(nullptr), commandLine.c_str()), 1);

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "This will uninstall Vexlo.");
    // The question offers OK and Cancel, so the Cancel queued above is a valid answer.
    EXPECT_EQ(platform.messages[0].style, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
    // Each tool must exit with code 0 within ten seconds: the uninstaller closed them before
    // asking.
    for (StartedProcess& tool : running)
        EXPECT_EQ(WaitForExit(tool, 10000), 0);
    // Two starts came from the test, so the third entry is the single start the Cancel caused.
    // vxnorrik, never running, is not among them.
    std::vector<std::string> starts = journal.starts(3);
    ASSERT_EQ(starts.size(), 3u);
    // The restarted tool gets "/s" and the install folder in its journal entry.
    EXPECT_EQ(starts[2], installDir + "\\vxglimmet.exe|/s|" + installDir);
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZervVexlets"));
    // The restarted tool is still running, so it is ended here rather than left holding its
    // program file.
    EndProcessesNamed("vxglimmet.exe");
}

// An answer of 0, which is neither OK nor Cancel, must still count as no consent.
TEST(FirstStage, OnlyOkIsConsent)
{
    RegistrySandbox sandbox("first-stage-consent");
    PlatformRecorder platform;
    // The run sets TMP to a fresh folder, so the absence of a copy there afterwards shows no
    // second stage was handed over.
    platform.answers = {0}; // the message box could not be shown
    std::string temp = FreshFolder("first-stage-consent");
    SetEnvironmentVariableA("TMP", temp.c_str());
    WriteString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZervVexlets",
                "DisplayName", "Vexlo");

    // No consent is the user's Cancel in Windows Installer's codes too.
    EXPECT_EQ(RunUninstall(GetModuleHandleA(nullptr), "uninstall.exe /MSICODES"), 1602);
    // This removes TMP outright rather than restoring an earlier value.
    SetEnvironmentVariableA("TMP", nullptr);

    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZervVexlets"));
    // No uninstall.exe was copied to the temporary folder, so nothing ran past the question.
    EXPECT_FALSE(FileExists(temp + "\\uninstall.exe"));
}

// While this test holds the run lock, both an interactive and a silent run must refuse. Neither
// touches the uninstall key.
TEST(FirstStage, WaitsForNoOtherRunButEndsUntouched)
{
    RegistrySandbox sandbox("first-stage-other-run");
    PlatformRecorder platform;
    WriteString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZervVexlets",
                "DisplayName", "Vexlo");
    platform.answers = {IDCANCEL}; // were the question asked, it would be cancelled
    {
        // The lock is released at the end of this block, after both runs have seen it held.
        RunLock setupRunning;
        EXPECT_EQ(RunUninstall(GetModuleHandleA(nullptr), "uninstall.exe"), 1);
        // Silent: no message, and the code that says nothing was removed.
        EXPECT_EQ(RunUninstall(GetModuleHandleA(nullptr), "uninstall.exe /Silent"), 3);
    }

    // The one message comes from the interactive run; the silent run adds none.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Vexlo Setup or Uninstall is already running.");
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZervVexlets"));
}

namespace {

// Under Wine every object is the user's own: the lock's owner is given here.
const char* lockOwner = "";
// Stands in for the platform's security query with GetSecurityInfo's signature. It reports as
// owner whatever SDDL string lockOwner holds. Any conversion or owner failure is returned as
// ERROR_INVALID_PARAMETER.
DWORD WINAPI LockOwnedBy(HANDLE, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID* owner, PSID*, PACL*, PACL*,
                         PSECURITY_DESCRIPTOR* descriptor)
{
    BOOL defaulted;
    // The owner SID points into the descriptor built here, so it is valid only as long as that
    // descriptor is.
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(lockOwner, SDDL_REVISION_1, descriptor, nullptr) ||
        !GetSecurityDescriptorOwner(*descriptor, owner, &defaulted))
        return ERROR_INVALID_PARAMETER;
    return ERROR_SUCCESS;
}

} // namespace

// Anyone may make the lock's name first; only a lock of the administrators,
// the system or this user is a run of ours. A silent run waits a minute for one.
TEST(RunLockOwner, ALockOfAnotherAccountIsIgnored)
{
    PlatformRecorder platform;
    // This lock is taken with the real owner, before the hook is installed.
    RunLock otherRun;
    ASSERT_TRUE(otherRun.held());
    // Only RunLocks made after this line see the faked owner.
    Platform.securityInfo = LockOwnedBy;
    // The owner is an account SID other than the administrators or the system. The lock is then
    // not a run of ours, so a new RunLock counts as held.
    lockOwner = "O:S-1-5-21-1004336348-1177238915-682003330-1001";
    EXPECT_TRUE(RunLock().held());
    // "BA" and "SY" are the SDDL aliases for the administrators and the system. A lock they own is
    // a run, so the new lock is not held.
    for (const char* owner : {"O:BA", "O:SY"}) {
        lockOwner = owner;
        EXPECT_FALSE(RunLock().held()) << owner;
    }
    // Runs that are not silent give up at once, without pausing.
    EXPECT_TRUE(platform.pauses.empty());
    // lockOwner is still "O:SY", so every check during the wait finds another run.
    EXPECT_FALSE(RunLock(Waits::SilentLockWait).held());
    // The silent wait polls 120 times at 500 ms, which makes the minute.
    EXPECT_EQ(platform.pauses, std::vector<DWORD>(120, 500));
}

// The second stage runs with no InstallPath. It shows one plain message, yet still removes the
// class key, the user's maker key and the startup shortcut.
TEST(SecondStage, WithoutAnInstallFolderItSaysSoAndStillCleansUp)
{
    RegistrySandbox sandbox("second-stage");
    PlatformRecorder platform;
    std::string temp = FreshFolder("second-stage");
    SetEnvironmentVariableA("TMP", temp.c_str());
    WriteString(HKEY_CLASSES_ROOT, "ZervPondry\\Shell", nullptr, "open");
    WriteString(HKEY_CURRENT_USER, "Software\\ZERV Software\\Pondry", "PathToAutoPN", "C:\\PNAutoSave");
    char startup[MAX_PATH] = "";
    // TRUE creates the Startup folder if it is missing, so the shortcut can be written there.
    SHGetSpecialFolderPathA(nullptr, startup, CSIDL_STARTUP, TRUE);
    const std::string shortcut = std::string(startup) + "\\Vexlo Norrik.lnk";
    WriteWholeFile(shortcut, "link");

    // The stage itself: run whole, a second stage ends at once outside the temporary folder.
    InitialiseRuntimeLibrary(GetModuleHandleA(nullptr), SuiteProgram::Uninstall);
    EXPECT_EQ(SecondStage(ReadUninstallRun("uninstall.exe /internally")), UninstallExit::Ended);
    SetEnvironmentVariableA("TMP", nullptr);

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Cannot find install path to remove files.");
    // A plain MB_OK message: there is nothing to decide.
    EXPECT_EQ(platform.messages[0].style, static_cast<UINT>(MB_OK));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "ZervPondry"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\ZERV Software"));
    // The one shortcut that was there goes and is told to the shell; of the
    // other 35 names, none were there to tell of.
    EXPECT_FALSE(FileExists(shortcut));
    EXPECT_EQ(platform.notificationsOf(SHCNE_DELETE), 1u);
    // The batch file ran and deleted itself.
    for (int wait = 0; wait < 100 && !FilesMatching(temp, "delme*.bat").empty(); ++wait)
        Sleep(100);
    EXPECT_TRUE(FilesMatching(temp, "delme*.bat").empty());
}

// A relative InstallPath must not be resolved against the current folder. Here that would reach
// temp\Vexlo, whose file the test expects to stay.
TEST(SecondStage, ARelativeInstallFolderCountsAsNone)
{
    RegistrySandbox sandbox("second-stage-relative");
    PlatformRecorder platform;
    std::string temp = FreshFolder("second-stage-relative");
    // Where the relative folder would lead from the temporary folder this stage runs in.
    CreateDirectoryA((temp + "\\Vexlo").c_str(), nullptr);
    WriteWholeFile(temp + "\\Vexlo\\vxnorrik.exe", "not the suite's to delete");
    WriteString(HKEY_LOCAL_MACHINE, "Software\\ZERV Software\\Vexlets", "InstallPath", "Vexlo");
    SetEnvironmentVariableA("TMP", temp.c_str());
    char current[MAX_PATH] = "";
    // The current folder is saved so that it can be restored once the stage returns.
    GetCurrentDirectoryA(MAX_PATH, current);
    SetCurrentDirectoryA(temp.c_str());

    InitialiseRuntimeLibrary(GetModuleHandleA(nullptr), SuiteProgram::Uninstall);
    EXPECT_EQ(SecondStage(ReadUninstallRun("uninstall.exe /internally")), UninstallExit::Ended);
    SetCurrentDirectoryA(current);
    // Its batch file runs in the folder this test removes next.
    for (int wait = 0; wait < 100 && !FilesMatching(temp, "delme*.bat").empty(); ++wait)
        Sleep(100);
    EXPECT_TRUE(FilesMatching(temp, "delme*.bat").empty());
    // TMP is removed only once the batch file has gone.
    SetEnvironmentVariableA("TMP", nullptr);

    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Cannot find install path to remove files.");
    // The file beside the relative name survives, so the relative folder was not treated as the
    // install.
    EXPECT_TRUE(FileExists(temp + "\\Vexlo\\vxnorrik.exe"));
    // The maker's key is still cleaned even though no folder was found.
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\ZERV Software\\Vexlets"));
}

// With TMP and TEMP both unusable, the copy must run from a private folder of its own under the
// Windows Temp folder.
TEST(FirstStage, TheCopyRunsInAFreshFolderOfItsOwnEvenWithoutAUsableTemporaryFolder)
{
    PlatformRecorder platform;
    char tmp[MAX_PATH] = "", tempVariable[MAX_PATH] = "";
    // GetEnvironmentVariableA returns 0 when a variable is unset, so the restore below removes it
    // rather than setting it to empty.
    DWORD hadTmp = GetEnvironmentVariableA("TMP", tmp, MAX_PATH);
    DWORD hadTemp = GetEnvironmentVariableA("TEMP", tempVariable, MAX_PATH);
    SetEnvironmentVariableA("TMP", "q:\\no such drive");
    SetEnvironmentVariableA("TEMP", "q:\\no such drive");
    // The copy is this test program, told to run no test.
    HANDLE copy = nullptr;
    // "--gtest_filter=-*" excludes every test, so the copy starts and exits at once.
    EXPECT_TRUE(RelaunchFromTemp("--gtest_filter=-*", true, &copy));
    SetEnvironmentVariableA("TMP", hadTmp ? tmp : nullptr);
    SetEnvironmentVariableA("TEMP", hadTemp ? tempVariable : nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(WaitForSingleObject(copy, 30000), WAIT_OBJECT_0);

    char program[MAX_PATH] = "";
    DWORD length = MAX_PATH;
    // The copy's image path tells which folder it was placed in.
    ASSERT_TRUE(QueryFullProcessImageNameA(copy, 0, program, &length));
    CloseHandle(copy);
    std::string folder = std::string(program).substr(0, std::string(program).rfind('\\'));
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, MAX_PATH);
    // The parent must match the Windows Temp folder, ignoring case.
    EXPECT_EQ(lstrcmpiA(folder.substr(0, folder.rfind('\\')).c_str(), (std::string(windows) + "\\Temp").c_str()), 0)
        << folder;
    // 15 is the length of "VexloUninstall-", the prefix of the fresh folder's name.
    EXPECT_EQ(folder.substr(folder.rfind('\\') + 1, 15), "VexloUninstall-");
    EXPECT_TRUE(IsPrivateFolder(folder.c_str()));
    EXPECT_TRUE(FileExists(folder + "\\vexlo.dll"));
    // The shared Temp folder itself is not private, so the copy's folder differs from it.
    EXPECT_FALSE(IsPrivateFolder((std::string(windows) + "\\Temp").c_str()));
    EXPECT_TRUE(platform.messages.empty());
    for (const char* copied : {"\\uninstall.exe", "\\vexlo.dll"})
        DeleteFileA((folder + copied).c_str());
    // The directory removal succeeds only if the two copied files were all it held.
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str()));
}
