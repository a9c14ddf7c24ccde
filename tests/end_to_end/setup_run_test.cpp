/*
 * End-to-end tests that start the built setup program with command-line switches, drive its
 * dialogs and message boxes through window helpers, and check what it leaves on disk and in the
 * registry. Each test starts in SetUp with a fresh folder, no leftover settings backups in the
 * temp folder and a probe value in the registry. Snapshots of the watched registry branches and
 * folders are taken before and after runs. CompareSnapshots lists every change that the list of
 * expected changes does not match, so an empty joined result means setup touched only what was
 * allowed. Runs that complete are expected to return 1, and refused or blocked ones 0.
 */
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <regex>
#include <string>

#include "setup/dialogs/resource_ids.h"
#include "setup/state/distribution_check.h"
#include "tests/support/expected_registration.h"
#include "tests/support/process_runner.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/snapshot.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_journal.h"
#include "tests/support/window_driver.h"

namespace {

// Time limit given to every RunProgram and to each WaitForExit that waits for a whole run; the
// shorter limits below only wait for a window or a tool.
const DWORD RunLimit = 60000;

// What setup may touch, watched before and after each run.
const std::vector<RegistryBranch> WatchedKeys = {
    {HKEY_LOCAL_MACHINE, "Software\\ZERV Software"},
    {HKEY_CURRENT_USER, "Software\\ZERV Software"},
    {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
    {HKEY_CURRENT_USER, "AppEvents\\Schemes\\Apps"},
};

class SetupRun : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own folder, which the installs go below; the expected changes spell
        // it C:\vexlo-tests\setup-run.
        root = FreshFolder("setup-run");
        // Old backups are deleted so that counts start at zero: the first test expects exactly one
        // backup after its first run, and the too-long-folder test expects exactly two after its
        // two runs.
        for (const std::string& backup : FilesMatching(TempFolder(), "Vexlo Settings before Setup *"))
            DeleteFileA((TempFolder() + "\\" + backup).c_str());
        // A known value whose line the first test looks for inside the backup, which shows that
        // the backup holds the user's settings branch.
        WriteString(HKEY_CURRENT_USER, "Software\\ZERV Software\\Norrik", "Probe", "42");
    }

    // Watches the registry branches above plus this test's folder and the temp folder, where the
    // backups land.
    Snapshot Take() { return TakeSnapshot(WatchedKeys, {root, TempFolder()}); }

    std::string SetupProgram() { return DistFolder() + "\\setup.exe"; }

    std::string root;
};

// A run that backs up settings adds one file of this shape to the temp folder; tests that allow
// only this change show that nothing was installed.
const ExpectedChange BackupWritten = {Change::Added, "*\\Temp\\Vexlo Settings before Setup *-*.*",
                                      "file:*"};

// Where the registration stage writes below the watched keys; what exactly
// it writes is compared against the table of expected values.
const std::vector<ExpectedChange> Registered = {
    {Change::Added, "HKLM\\Software\\ZERV Software*"},
    {Change::Added, "HKCU\\Software\\ZERV Software\\*"},
    {Change::Added, "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZervVexlets*"},
    {Change::Added, "HKCU\\AppEvents\\Schemes\\Apps\\ZERV Pondry*"},
};

// Joins two lists of expected changes; the first is taken by value, so it can be extended and
// returned without touching the caller's list.
std::vector<ExpectedChange> operator+(std::vector<ExpectedChange> first, const std::vector<ExpectedChange>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Expected autosave location handed to CompareRegistration: PNAutoSave below the current user's
// roaming application data folder.
std::string AutosaveFolder()
{
    char appData[MAX_PATH];
    SHGetSpecialFolderPathA(nullptr, appData, CSIDL_APPDATA, FALSE);
    return std::string(appData) + "\\PNAutoSave";
}

} // namespace

TEST_F(SetupRun, SilentRunSavesSettingsMakesTheFolderAndCompletes)
{
    Snapshot before = Take();
    std::string folder = root + "\\Suite Folder";
    // Tools started at the end would still be starting when the next run looks for them.
    EXPECT_EQ(RunProgram(SetupProgram(), "/silent /nostart /path:\"" + folder + "\"", RunLimit), 1);
    Snapshot after = Take();
    // Allowed here: the backup, anything below the install folder (spelled in lower case, as setup
    // takes its command line), and the four registration branches.
    EXPECT_EQ(JoinLines(CompareSnapshots(
                  before, after,
                  std::vector<ExpectedChange>{BackupWritten,
                                              {Change::Added, "C:\\vexlo-tests\\setup-run\\suite folder\\*"}} +
                      Registered)),
              "");
    // An empty list means every registered value matches the table for this install folder and
    // autosave folder.
    EXPECT_EQ(CompareRegistration("c:\\vexlo-tests\\setup-run\\suite folder", AutosaveFolder()),
              std::vector<std::string>{});

    std::vector<std::string> backups = FilesMatching(TempFolder(), "Vexlo Settings before Setup *");
    ASSERT_EQ(backups.size(), 1u);
    // The name is the fixed prefix followed by groups of eight, six and three digits, e.g.
    // 12345678-123456.123.
    EXPECT_TRUE(std::regex_match(backups[0], std::regex(R"(Vexlo Settings before Setup \d{8}-\d{6}\.\d{3})")))
        << backups[0];
    std::string content = ReadWholeFile(TempFolder() + "\\" + backups[0]);
    // The backup is expected in .reg text with CRLF line ends, and the probe from SetUp must
    // appear as its key header followed directly by its value.
    EXPECT_NE(content.find("[HKEY_CURRENT_USER\\Software\\ZERV Software\\Norrik]\r\n\"Probe\"=\"42\""),
              std::string::npos)
        << content;

    // Again over the same folder: one more backup, nothing else changes.
    before = after;
    // Upper-case switches and an added /NOSHORT must be read like the lower-case ones; against the
    // previous snapshot, the only allowed change is a second backup.
    EXPECT_EQ(RunProgram(SetupProgram(), "/SILENT /NOSTART /NOSHORT /PATH:\"" + folder + "\"", RunLimit), 1);
    EXPECT_EQ(JoinLines(CompareSnapshots(before, Take(), {BackupWritten})), "");
}

TEST_F(SetupRun, FolderTooLongIsReportedAndNothingIsInstalled)
{
    Snapshot before = Take();
    // root, a backslash and 260 x's is longer than MAX_PATH, however short root is.
    std::string tooLong = root + "\\" + std::string(MAX_PATH, 'x');
    StartedProcess setup = StartProgram(SetupProgram(), "/path:" + tooLong);
    // A message box of dialog class #32770 titled Vexlo, waited for in this setup process only.
    HWND box = WaitForWindow(setup.id, "#32770", "Vexlo", 20000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(WindowText(box), "Vexlo");
    EXPECT_EQ(MessageBoxText(box), "The install folder is too long.");
    ClickButton(box, IDOK);
    EXPECT_EQ(WaitForExit(setup, RunLimit), 0);

    // A silent run shows no box but must refuse the folder all the same.
    EXPECT_EQ(RunProgram(SetupProgram(), "/silent /path:" + tooLong, RunLimit), 0);
    EXPECT_EQ(JoinLines(CompareSnapshots(before, Take(), {BackupWritten})), "");
    // Two backups, one from each refused run: the settings are backed up before the folder is
    // refused, which is why BackupWritten is allowed above.
    EXPECT_EQ(FilesMatching(TempFolder(), "Vexlo Settings before Setup *").size(), 2u);
}

TEST_F(SetupRun, ARelativeOrRootFolderIsRefusedAndNothingIsInstalled)
{
    // Started in a folder of the prefix: a relative folder must never reach
    // the host's files through the Z: drive.
    std::string current = FreshFolder("setup-run-current");
    // The starting folder is watched too, so a relfolder made inside it would show up as a change.
    Snapshot before = TakeSnapshot(WatchedKeys, {root, TempFolder(), current});
    StartedProcess setup = StartProgram(SetupProgram(), "/path:relfolder", current);
    HWND box = WaitForWindow(setup.id, "#32770", "Vexlo", 20000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), "The install folder must be a full path to a folder, not the root of a drive or share.");
    ClickButton(box, IDOK);
    EXPECT_EQ(WaitForExit(setup, RunLimit), 0);

    EXPECT_EQ(RunProgram(SetupProgram(), "/silent /path:relfolder", RunLimit, current), 0);
    // A drive root is refused just like the relative name.
    EXPECT_EQ(RunProgram(SetupProgram(), "/silent /path:C:\\", RunLimit, current), 0);
    EXPECT_EQ(JoinLines(CompareSnapshots(before, TakeSnapshot(WatchedKeys, {root, TempFolder(), current}),
                                         {BackupWritten})),
              "");
}

TEST_F(SetupRun, ASecondRunEndsAtOnceWhileTheFirstWaitsInItsDialogAndASilentOneWaitsForIt)
{
    StartedProcess first = StartProgram(SetupProgram(), "/path:\"" + root + "\\first\"");
    ASSERT_NE(WaitForDialogWithControl(first.id, IDC_LANGUAGE_BOX, 20000), nullptr);
    // The snapshot is taken only once the first run is in its options dialog, so anything the
    // first run wrote is already in it.
    Snapshot before = Take();

    // Both are started while the first waits: the silent one must wait and then go on, while the
    // interactive one must report and end.
    StartedProcess silent = StartProgram(SetupProgram(), "/silent /nostart /noshort /path:\"" + root + "\\silent\"");
    StartedProcess second = StartProgram(SetupProgram(), "/path:\"" + root + "\\second\"");
    HWND box = WaitForWindow(second.id, "#32770", "Vexlo", 20000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), "Vexlo Setup or Uninstall is already running.");
    ClickButton(box, IDOK);
    EXPECT_EQ(WaitForExit(second, RunLimit), 0);
    // Not even a settings backup, from either of them.
    EXPECT_EQ(JoinLines(CompareSnapshots(before, Take(), {})), "");
    EXPECT_EQ(WaitForExit(first, 100), -1); // the first run is ended here, still waiting in its dialog
    // The silent one goes on once the first has ended.
    EXPECT_EQ(WaitForExit(silent, RunLimit), 1);
    // The uninstaller in the silent run's folder shows that it really installed after waiting.
    EXPECT_TRUE(FileExists(root + "\\silent\\uninstall.exe"));
}

TEST_F(SetupRun, SilentRunIntoAFolderThatCannotBeMadeEndsWithoutInstalling)
{
    Snapshot before = Take();
    // The folder on q: cannot be made, so only the backup may appear.
    EXPECT_EQ(RunProgram(SetupProgram(), "/silent /path:q:\\vexlo", RunLimit), 0);
    EXPECT_EQ(JoinLines(CompareSnapshots(before, Take(), {BackupWritten})), "");
}

TEST_F(SetupRun, InteractiveRunWithoutStartingToolsAsksAtTheEnd)
{
    StartedProcess setup = StartProgram(SetupProgram(), "/nostart /path:\"" + root + "\\asked\"");
    HWND options = WaitForDialogWithControl(setup.id, IDC_LANGUAGE_BOX, 20000);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(ControlText(options, IDC_FOLDER_BOX), "c:\\vexlo-tests\\setup-run\\asked"); // the command line in lower case
    ClickButton(options, IDOK);
    HWND box = WaitForDialogWithControl(setup.id, 0, 60000, options);
    ASSERT_NE(box, nullptr);
    // With /nostart the tools are not started at once; instead the final box asks, and IDNO
    // declines.
    EXPECT_EQ(MessageBoxText(box),
              "Vexlo has been installed successfully! \r\n\r\nStart all tray-based Vexlets silently now?");
    ClickButton(box, IDNO);
    EXPECT_EQ(WaitForExit(setup, RunLimit), 1);
    EXPECT_TRUE(FolderExists(root + "\\asked"));
}

TEST_F(SetupRun, UserChoosesToolsAndFolderInTheDialogs)
{
    StartedProcess setup = StartProgram(SetupProgram(), "");
    HWND options = WaitForDialogWithControl(setup.id, IDC_LANGUAGE_BOX, 20000);
    ASSERT_NE(options, nullptr);
    // Custom opens the tool selection dialog over the options dialog, which stays open for the
    // later changes.
    ClickButton(options, IDC_CUSTOM);
    HWND selection = WaitForDialogWithControl(setup.id, IDC_TOOL_LIST, 10000);
    ASSERT_NE(selection, nullptr);
    // Yessa and Grask are left out.
    SendMessageA(GetDlgItem(selection, IDC_TOOL_LIST), LB_SETSEL, FALSE, 2);
    SendMessageA(GetDlgItem(selection, IDC_TOOL_LIST), LB_SETSEL, FALSE, 13);
    ClickButton(selection, IDOK);
    // Waits up to 250 × 20 = 5000 for the selection dialog to be gone before the options dialog is
    // changed.
    for (int wait = 0; wait < 250 && IsWindow(selection); ++wait)
        Sleep(20);
    std::string folder = root + "\\Chosen Folder";
    SetControlText(options, IDC_FOLDER_BOX, folder);
    // Unchecking this box makes the final box ask about starting the tools, and IDNO answers it.
    SendMessageA(GetDlgItem(options, IDC_START_TOOLS), BM_SETCHECK, BST_UNCHECKED, 0);
    ClickButton(options, IDOK);
    HWND box = WaitForDialogWithControl(setup.id, 0, 60000, options);
    ASSERT_NE(box, nullptr);
    ClickButton(box, IDNO);
    EXPECT_EQ(WaitForExit(setup, RunLimit), 1);

    EXPECT_TRUE(FileExists(folder + "\\vxnorrik.exe"));
    EXPECT_TRUE(FileExists(folder + "\\Help\\Brolla.hlp"));
    for (const char* leftOut : {"vxyessa.exe", "Help\\Yessa.hlp", "Languages\\Yessamark_Lang.txt", "vxgrask.exe",
                                "Help\\Grask.hlp", "Languages\\Grask_Lang.txt"})
        EXPECT_FALSE(FileExists(folder + "\\" + leftOut)) << leftOut;
    char startMenu[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, startMenu, CSIDL_STARTMENU, FALSE));
    // 24 is two fewer than the 26 that the full silent install test expects, matching the two
    // tools left out.
    EXPECT_EQ(FilesMatching(std::string(startMenu) + "\\Vexlo", "*.lnk").size(), 24u);
}

TEST_F(SetupRun, SilentRunClosesTheRunningToolsAndStartsTheTrayToolsAtTheEnd)
{
    // The nine tray tools; the test expects setup to start these after a silent run without
    // /nostart.
    const char* const trayTools[] = {"vxnorrik.exe", "vxovalle.exe", "vxyessa.exe",  "vxfennet.exe", "vxautopn.exe",
                                     "vxglimmet.exe", "vxcaddel.exe", "vxorvex.exe", "vxpellor.exe"};
    // An earlier install, recorded where setup looks for it.
    std::string earlier = root + "\\Earlier Vexlo";
    CreateDirectoryA(earlier.c_str(), nullptr);
    for (const char* program : trayTools)
        CopyFileA((DistFolder() + "\\" + program).c_str(), (earlier + "\\" + program).c_str(), FALSE);
    CopyFileA((DistFolder() + "\\vxhalder.exe").c_str(), (earlier + "\\vxhalder.exe").c_str(), FALSE);
    // The install path recorded where setup looks for an earlier install.
    WriteString(HKEY_LOCAL_MACHINE, "Software\\ZERV Software\\Vexlets", "InstallPath", earlier);
    // Records the tools' starts under root; later starts are compared after the earlier entries
    // are dropped from the front.
    ToolJournal journal(root);

    std::vector<StartedProcess> running;
    for (const char* program : {"vxnorrik.exe", "vxglimmet.exe", "vxhalder.exe"}) {
        running.push_back(StartProgram(earlier + "\\" + program, "", earlier));
        // Waiting for a window of each tool makes sure all three are up before setup runs.
        ASSERT_NE(WaitForWindow(running.back().id, nullptr, nullptr, 10000), nullptr);
    }
    ASSERT_EQ(journal.starts(3).size(), 3u);

    EXPECT_EQ(RunProgram(SetupProgram(), "/silent", RunLimit), 1);
    for (StartedProcess& tool : running)
        EXPECT_EQ(WaitForExit(tool, 10000), 0);
    // Six is one more than the five expected; after the three earlier starts are dropped, the
    // comparison has room for only two, so any further start fails it.
    std::vector<std::string> starts = journal.starts(6, 2000);
    starts.erase(starts.begin(), starts.begin() + 3);
    // Only the tray tools that were running start again, with /s and the earlier folder after the
    // second bar; vxhalder.exe does not.
    EXPECT_EQ(starts, (std::vector<std::string>{earlier + "\\vxnorrik.exe|/s|" + earlier,
                                                earlier + "\\vxglimmet.exe|/s|" + earlier}));
    // Stopped so that the next run finds none of them running.
    for (const char* program : trayTools)
        EndProcessesNamed(program);

    // With nothing running, all nine start from the recorded folder.
    EXPECT_EQ(RunProgram(SetupProgram(), "/silent", RunLimit), 1);
    std::vector<std::string> expected;
    for (const char* program : trayTools)
        expected.push_back(earlier + "\\" + program + "|/s|" + DistFolder());
    // The test's 3 starts, the 2 restarts, then the nine new ones make 14 in all, of which the
    // first 5 are dropped.
    starts = journal.starts(14);
    starts.erase(starts.begin(), starts.begin() + 5);
    EXPECT_EQ(starts, expected);
    for (const char* program : trayTools)
        EndProcessesNamed(program);
    // Removed so that later tests don't find an earlier install recorded.
    DeleteTree(HKEY_LOCAL_MACHINE, "Software\\ZERV Software\\Vexlets");
}

TEST_F(SetupRun, SilentInstallLeavesTheFilesSortedAndTheStartMenuGroup)
{
    std::string folder = root + "\\Vexlo";
    ASSERT_EQ(RunProgram(SetupProgram(), "/silent /nostart /path:\"" + folder + "\"", RunLimit), 1);
    folder = root + "\\vexlo"; // the command line is taken in lower case

    // True when name ends with tail; the size check keeps compare from starting before the
    // beginning of the name.
    auto endsWith = [](const std::string& name, const char* tail) {
        size_t n = strlen(tail);
        return name.size() >= n && name.compare(name.size() - n, n, tail) == 0;
    };
    std::map<std::string, std::vector<std::string>> expected;
    for (const std::string& name : FilesMatching(DistFolder(), "*")) {
        // Each user's part goes only into an install for all users; the
        // distribution's list of its files goes nowhere.
        if (name == "setup.exe" || name == "vexlo-user.exe" || name == DistributionListName)
            continue;
        // Places each distribution file in the subfolder it should land in, e.g. a .wav in
        // \Sounds, x_Lang.txt in \Languages, and anything else in the folder itself under the key
        // "".
        const char* subfolder = endsWith(name, ".wav")        ? "\\Sounds"
                                : endsWith(name, "_Lang.txt") ? "\\Languages"
                                : endsWith(name, ".hlp")      ? "\\Help"
                                                              : "";
        expected[subfolder].push_back(name);
    }
    // Beside them, setup's record of each of them where it lies.
    std::vector<std::string> recorded;
    for (const auto& [subfolder, names] : expected)
        for (const std::string& name : names)
            recorded.push_back(subfolder.empty() ? name : subfolder.substr(1) + "\\" + name);
    std::string record = ReadWholeFile(folder + "\\Vexlo Files.txt");
    // The record is removed so that the listing of the folder itself below matches the
    // distribution files alone.
    EXPECT_TRUE(DeleteFileA((folder + "\\Vexlo Files.txt").c_str()));
    std::vector<std::string> lines;
    // Splits on CRLF; text after the last CRLF is not taken, so every line of the record must end
    // with one.
    for (size_t at = 0, end; (end = record.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(record.substr(at, end - at));
    // Both sides are sorted, so only the set of lines counts, not their order.
    std::sort(lines.begin(), lines.end());
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(lines, recorded);
    for (auto& [subfolder, names] : expected) {
        std::vector<std::string> found = FilesMatching(folder + subfolder, "*");
        std::sort(found.begin(), found.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(found, names) << subfolder;
        for (const std::string& name : names)
            EXPECT_EQ(ReadWholeFile(folder + subfolder + "\\" + name), ReadWholeFile(DistFolder() + "\\" + name));
    }
    // The full install holds 21 help files.
    EXPECT_EQ(expected["\\Help"].size(), 21u);

    char startMenu[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, startMenu, CSIDL_STARTMENU, FALSE));
    std::vector<std::string> entries = FilesMatching(std::string(startMenu) + "\\Vexlo", "*.lnk");
    // The full install leaves 26 shortcuts, including the uninstall entry checked next.
    EXPECT_EQ(entries.size(), 26u);
    EXPECT_TRUE(FileExists(std::string(startMenu) + "\\Vexlo\\zz Uninstall Vexlo.lnk"));
}
