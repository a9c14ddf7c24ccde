// Copying, sorting and deleting the suite's files, with real files held open
// where the retry loops are exercised.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "setup/install/copy_engine.h"
#include "suite/system/install_journal.h"
#include "suite/system/install_record.h"
#include "setup/state/distribution_folder.h"
#include "setup/state/install_context.h"
#include "suite/catalogue/component_table.h"
#include "suite/catalogue/suite_identity.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/platform_recorder.h"
#include "tests/support/test_files.h"

namespace {

// Returns a sorted copy, so comparisons do not depend on the order in which folder listings or
// lines arrive.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Splits on CRLF and keeps only pieces that end with one: "a\r\nb\r\n" gives {"a", "b"}, "a\r\nb"
// gives {"a"}, and empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    // Each pass takes the text between at and the next CRLF, then moves at past the two separator
    // characters.
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// Every test gets its own source folder, install folder and library journal file; the
// PlatformRecorder member collects the pauses, message boxes and shell notifications the engine
// produces and hands it the answers a test sets.
class CopyEngine : public testing::Test {
protected:
    void SetUp() override
    {
        // The shared install state and the component table are reset first, so a silent flag or a
        // deselected row from an earlier test does not carry over.
        ResetInstallContext();
        FillComponentTable();
        // Made here because tests write an earlier install's files into it before Copy runs.
        CreateDirectoryA(installDir.c_str(), nullptr);
        EXPECT_TRUE(InstallContext.installDir.assign(installDir.c_str()));
        // The journal sits in a fresh folder of its own; its path reaches the code under test only
        // through the environment variable, and LibraryCalls reads it back.
        libraryJournal = FreshFolder("copy-journal") + "\\library.txt";
        SetEnvironmentVariableA("VEXLO_LIBRARY_JOURNAL", libraryJournal.c_str());
    }

    // Removing the variable keeps later tests in the same process from writing to this test's
    // journal.
    void TearDown() override { SetEnvironmentVariableA("VEXLO_LIBRARY_JOURNAL", nullptr); }

    // The default content "new" is what the restart test later finds in the file left waiting
    // beside a held one.
    void Source(const std::string& name, const std::string& content = "new")
    {
        WriteWholeFile(source + name, content);
    }

    // Runs the engine's steps in this order: plan, stage, commit, record the file list, remove
    // deselected tools' files, then close the journal as committed. The result is the number of
    // files given up over staging and commit together.
    int Copy()
    {
        SetDistributionFolder(source.c_str());
        const PathBuffer& folder = InstallContext.installDir;
        InstallJournal journal;
        PlanSuiteFiles(folder, journal);
        copied = StageSuiteFiles(folder, journal);
        PlacedFiles placed;
        CopyResult committed = CommitSuiteFiles(folder, journal, placed);
        // Both steps can give files up, so their counts add; the scheduled count is taken from the
        // commit alone.
        copied.givenUp += committed.givenUp;
        copied.scheduled = committed.scheduled;
        // The list written here is the one the first test reads back from the install folder.
        EXPECT_TRUE(RecordSuiteFiles(folder, InstallRecord()));
        // Removal comes after the list is recorded; the first test expects a left-out tool's older
        // file deleted while the list names only this run's files.
        RemoveDeselectedFiles(folder);
        FinishJournal(folder.c_str(), journal, JournalEnd::Committed);
        return copied.givenUp;
    }

    // One entry per CRLF-terminated line of the journal.
    std::vector<std::string> LibraryCalls() { return Lines(ReadWholeFile(libraryJournal)); }

    // Initialised before SetUp runs, so each test object gets folders of its own; the install
    // folder's name holds a space.
    std::string source = FreshFolder("copy-source") + "\\";
    std::string installDir = FreshFolder("copy-target") + "\\Vexlo Suite";
    std::string libraryJournal;
    PlatformRecorder platform;
    // Filled by Copy; tests read its scheduled count after the run.
    CopyResult copied;
};

// Where Windows keeps the replacements it makes at the next restart.
const char* const SessionManager = "System\\CurrentControlSet\\Control\\Session Manager";

// Matches MoveFileExA's signature; set as Platform.moveFileEx, it fails every call with
// ERROR_ACCESS_DENIED, so no replacement at the next restart can be arranged.
BOOL WINAPI RefuseToSchedule(LPCSTR, LPCSTR, DWORD)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

// Text and style are compared whole, so any change to the question breaks the tests; the library's
// question below differs in offering to close Explorer windows.
const char* const LockedProgramQuestion =
    "Cannot copy vxscrivo.exe.\r\n\r\nPlease close the application using it. Or, install into a different folder. "
    "\r\n\r\nPress OK to try copying again.";
const char* const LockedLibraryQuestion =
    "Cannot copy vxambro.dll.\r\n\r\nClick OK to let setup close all Explorer windows and try copying again. "
    "\r\nIf this doesn't help, try installing into a different folder.";

} // namespace

TEST_F(CopyEngine, CopiesSortsAndRemovesWhatTheSelectionLeftOut)
{
    // The checks below expect SETUP.EXE and the sub folder left behind, Norrik.hlp sorted into
    // Help, chime.WAV and tune.wav.bak into Sounds, both _Lang.txt files into Languages, and
    // Guide.Hlp, Vexlo.dll and extra.txt kept at the top.
    for (const char* name : {"vxnorrik.exe", "SETUP.EXE", "Vexlo.dll", "tune.wav.bak", "chime.WAV", "Guide.Hlp",
                             "Norrik.hlp", "Norrik_Lang.txt", "Odd_Lang.txt.hlp", "vxovalle.exe", "Ovalle.hlp",
                             "Ovalle_Lang.txt", "extra.txt"})
        Source(name);
    // A subfolder of the source: the install folder is expected to end up with no "sub" folder.
    CreateDirectoryA((source + "sub").c_str(), nullptr);
    Source("sub\\inner.txt");
    // An earlier install: a read-only help file, and the files of a tool now left out.
    CreateDirectoryA((installDir + "\\Help").c_str(), nullptr);
    WriteWholeFile(installDir + "\\Help\\Norrik.hlp", "older");
    // Read-only and holding "older": the test expects it still to read "older" afterwards, with
    // nothing given up.
    SetFileAttributesA((installDir + "\\Help\\Norrik.hlp").c_str(), FILE_ATTRIBUTE_READONLY);
    WriteWholeFile(installDir + "\\Help\\Ovalle.hlp", "older");
    // Row 1 is the tool whose vxovalle.exe, Ovalle.hlp and Ovalle_Lang.txt go uncopied; only the
    // earlier install's Help\Ovalle.hlp gets deleted.
    ComponentTable[1].selected = 0;
    // The user's own, with names the sorting would take: they stay where they are.
    WriteWholeFile(installDir + "\\voice.wav", "mine");
    WriteWholeFile(installDir + "\\Vexlo_Lang.txt", "mine");
    CreateDirectoryA((installDir + "\\Recordings.wav.d").c_str(), nullptr);

    EXPECT_EQ(Copy(), 0);

    // The top level keeps the list file, the unsorted files and the user's own; voice.wav and
    // Vexlo_Lang.txt are not moved. The list's entries are relative paths including subfolders,
    // and name neither the list itself nor the user's files.
    EXPECT_EQ(Sorted(FilesMatching(installDir, "*")),
              (std::vector<std::string>{"Guide.Hlp", "Vexlo Files.txt", "Vexlo.dll", "Vexlo_Lang.txt", "extra.txt",
                                        "voice.wav", "vxnorrik.exe"}));
    EXPECT_TRUE(FolderExists(installDir + "\\Recordings.wav.d"));
    // What the next setup and the uninstaller act on: this run's files where they lie.
    EXPECT_EQ(Sorted(Lines(ReadWholeFile(installDir + "\\Vexlo Files.txt"))),
              (std::vector<std::string>{"Guide.Hlp", "Help\\Norrik.hlp", "Languages\\Norrik_Lang.txt",
                                        "Languages\\Odd_Lang.txt.hlp", "Sounds\\chime.WAV", "Sounds\\tune.wav.bak",
                                        "Vexlo.dll", "extra.txt", "vxnorrik.exe"}));
    EXPECT_FALSE(FolderExists(installDir + "\\sub"));
    EXPECT_EQ(Sorted(FilesMatching(installDir + "\\Sounds", "*")),
              (std::vector<std::string>{"chime.WAV", "tune.wav.bak"}));
    EXPECT_EQ(Sorted(FilesMatching(installDir + "\\Languages", "*")),
              (std::vector<std::string>{"Norrik_Lang.txt", "Odd_Lang.txt.hlp"}));
    EXPECT_EQ(FilesMatching(installDir + "\\Help", "*"), std::vector<std::string>{"Norrik.hlp"});
    EXPECT_EQ(ReadWholeFile(installDir + "\\Help\\Norrik.hlp"), "older");

    // Two folders are made, Sounds and Languages; Help already existed and raises no notification.
    EXPECT_EQ(platform.notificationsOf(SHCNE_MKDIR), 2u);
    std::vector<std::string> deleted;
    // Only delete notifications are kept, in the order they were raised.
    for (const auto& notification : platform.notifications)
        if (notification.event == SHCNE_DELETE)
            deleted.push_back(notification.item);
    // The left-out tool's files are never copied: only the earlier install's go.
    EXPECT_EQ(deleted, (std::vector<std::string>{installDir + "\\Help\\Ovalle.hlp"}));
    // With nothing held, the user is asked nothing.
    EXPECT_TRUE(platform.messages.empty());
}

// A file dropped into the distribution folder beside the suite's is not installed.
TEST_F(CopyEngine, WithItsListOnlyTheFilesTheDistributionNamesAreInstalled)
{
    // The list names only vxnorrik.exe; version.dll beside it and the list itself are not copied.
    Source("vxnorrik.exe");
    Source("version.dll");
    Source("Vexlo.sha256", std::string(64, '0') + "  vxnorrik.exe\r\n");
    EXPECT_EQ(Copy(), 0);
    EXPECT_EQ(Sorted(FilesMatching(installDir, "*")), (std::vector<std::string>{"Vexlo Files.txt", "vxnorrik.exe"}));
}

TEST_F(CopyEngine, HeldProgramIsRetriedThenTheUserIsAskedAndCancelGivesItUp)
{
    // With the program held open and OK then Cancel as answers, the engine asks twice and gives
    // the file up on Cancel.
    Source("vxscrivo.exe");
    WriteWholeFile(installDir + "\\vxscrivo.exe", "old");
    HeldFile held(installDir + "\\vxscrivo.exe");
    platform.answers = {IDOK, IDCANCEL};

    EXPECT_EQ(Copy(), 1);

    // One 1000 ms pause before the retries, then 200 ms pauses: 53 in all.
    std::vector<DWORD> expected{1000};
    expected.insert(expected.end(), 52, 200); // 26 before the first question, 26 after OK
    EXPECT_EQ(platform.pauses, expected);
    ASSERT_EQ(platform.messages.size(), 2u);
    for (const auto& message : platform.messages) {
        EXPECT_EQ(message.text, LockedProgramQuestion);
        EXPECT_EQ(message.style, static_cast<UINT>(MB_OKCANCEL | MB_ICONERROR));
    }
    // A held program writes no journal entries; the library tests below do.
    EXPECT_TRUE(LibraryCalls().empty());
}

TEST_F(CopyEngine, HeldLibraryClosesExplorerOnEveryOkAndRestoresItOnce)
{
    // The content "library" lets the final check tell the new copy from "old".
    Source("vxambro.dll", "library");
    WriteWholeFile(installDir + "\\vxambro.dll", "old");
    HeldFile held(installDir + "\\vxambro.dll");
    platform.answers = {IDOK, IDOK};
    // Three attempts after the second OK, Explorer lets go.
    platform.onPause = [&](size_t pauses) {
        // Pause 56 is 1 first pause + 26 before the first question + 26 after the first OK + 3
        // after the second OK; releasing there lets the next attempt succeed.
        if (pauses == 1 + 26 + 26 + 3)
            held.release();
    };

    EXPECT_EQ(Copy(), 0);

    EXPECT_EQ(ReadWholeFile(installDir + "\\vxambro.dll"), "library");
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0].text, LockedLibraryQuestion);
    // Unlike the program's question, the library's carries MB_ICONQUESTION.
    EXPECT_EQ(platform.messages[0].style, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
    // One "342" entry per OK answer, and one "343" after the copy goes through.
    EXPECT_EQ(LibraryCalls(), (std::vector<std::string>{"342", "342", "343"}));
}

// A held file is replaced at the next restart: the new one waits beside it.
TEST_F(CopyEngine, SilentRunHasAHeldFileReplacedAtTheNextRestart)
{
    // Silent: no message box; a held file is retried for its bound and then left for the restart.
    InstallContext.silent = 1;
    Source("vxglimmet.exe");
    Source("Norrik.hlp");
    Source(Suite::UserProgram); // only an install for all users takes it
    WriteWholeFile(installDir + "\\vxglimmet.exe", "old");
    HeldFile held(installDir + "\\vxglimmet.exe");
    // An older copy in a subfolder, held too: the new one waits where it was copied.
    CreateDirectoryA((installDir + "\\Help").c_str(), nullptr);
    WriteWholeFile(installDir + "\\Help\\Norrik.hlp", "old");
    HeldFile heldHelp(installDir + "\\Help\\Norrik.hlp");

    EXPECT_EQ(Copy(), 0);
    EXPECT_EQ(copied.scheduled, 2);

    // Each held file is tried for its bound before it is left for the restart.
    std::vector<DWORD> expected;
    // One block per held file: a 1000 ms pause, then 26 of 200 ms.
    for (int held = 0; held < 2; ++held) {
        expected.push_back(1000);
        expected.insert(expected.end(), 26, 200);
    }
    EXPECT_EQ(platform.pauses, expected);
    EXPECT_TRUE(platform.messages.empty());
    // The new content waits in a ".vxnew" file beside the held program.
    EXPECT_EQ(ReadWholeFile(installDir + "\\vxglimmet.exe.vxnew"), "new");
    // The value holds NUL-terminated source and destination pairs; the help file's pair is looked
    // for as a substring, so whatever precedes the source path is not compared.
    std::string pending = ReadValue(HKEY_LOCAL_MACHINE, SessionManager, "PendingFileRenameOperations").bytes;
    std::string help =
        installDir + "\\Help\\Norrik.hlp.vxnew" + '\0' + "!\\??\\" + installDir + "\\Help\\Norrik.hlp" + '\0';
    // Both are lowercased so the match ignores the case in which the path was stored.
    CharLowerBuffA(&pending[0], static_cast<DWORD>(pending.size()));
    CharLowerBuffA(&help[0], static_cast<DWORD>(help.size()));
    EXPECT_NE(pending.find(help), std::string::npos) << pending;
    EXPECT_FALSE(FileExists(installDir + "\\" + Suite::UserProgram));
    // Removing the value keeps the rename from happening at the machine's next restart.
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, SessionManager, "PendingFileRenameOperations");
}

TEST_F(CopyEngine, SilentRunKeepsTryingForItsBoundThenGivesUpWithoutAsking)
{
    InstallContext.silent = 1;
    // Where the restart may not be asked for, the file is tried for its bound.
    Platform.moveFileEx = RefuseToSchedule;
    // vxambro.dll is held; vxglimmet.exe is free and is still expected to be copied.
    Source("vxambro.dll");
    Source("vxglimmet.exe");
    WriteWholeFile(installDir + "\\vxambro.dll", "old");
    HeldFile held(installDir + "\\vxambro.dll");

    EXPECT_EQ(Copy(), 1);

    std::vector<DWORD> expected{1000};
    // A 1000 ms pause, 26 retries up to the usual bound, then 150 more while scheduling is
    // refused: 177 pauses in all.
    expected.insert(expected.end(), 26 + 150, 200);
    EXPECT_EQ(platform.pauses, expected);
    EXPECT_TRUE(platform.messages.empty());
    // One "342" per extra retry, 150 of them, then one "343".
    std::vector<std::string> calls(150, "342");
    calls.push_back("343");
    EXPECT_EQ(LibraryCalls(), calls);
    EXPECT_TRUE(FileExists(installDir + "\\vxglimmet.exe"));
    // With scheduling refused, no ".vxnew" file is left behind.
    EXPECT_TRUE(FilesMatching(installDir, "*.vxnew").empty());
}

TEST_F(CopyEngine, SilentRunGivesUpAtOnceWhatWaitingCannotFix)
{
    InstallContext.silent = 1;
    Source("vxglimmet.exe");
    Source("vxovalle.exe");
    // A folder where the program should go: no wait makes it writable.
    CreateDirectoryA((installDir + "\\vxglimmet.exe").c_str(), nullptr);

    EXPECT_EQ(Copy(), 1);

    // No pause at all: waiting is skipped when the target is a folder.
    EXPECT_TRUE(platform.pauses.empty());
    EXPECT_TRUE(platform.messages.empty());
    // The other program is still copied after the failure.
    EXPECT_TRUE(FileExists(installDir + "\\vxovalle.exe"));
}

TEST_F(CopyEngine, HeldNotifierIsReleasedThroughTheBackupToolsEvent)
{
    Source("vxnknotify.exe", "notifier");
    WriteWholeFile(installDir + "\\vxnknotify.exe", "old");
    HeldFile held(installDir + "\\vxnknotify.exe");
    // An auto-reset event, so each zero-timeout wait below consumes one signal and each signal is
    // counted once.
    HANDLE stopEvent = CreateEventA(nullptr, FALSE, FALSE, "myZERVNorrikEventStopWaiting");
    int signals = 0;
    platform.onPause = [&](size_t) {
        // After the third signal the handle is closed and set to null, so later pauses skip the
        // wait.
        if (stopEvent && WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0 && ++signals == 3) {
            // The notifier lets go of its file and its event.
            CloseHandle(stopEvent);
            stopEvent = nullptr;
            held.release();
        }
    };

    EXPECT_EQ(Copy(), 0);

    EXPECT_EQ(signals, 3);
    EXPECT_EQ(ReadWholeFile(installDir + "\\vxnknotify.exe"), "notifier");
    // 1000 before the retries, three signals 200 apart, then the retry's own pause.
    EXPECT_EQ(platform.pauses, (std::vector<DWORD>{1000, 200, 200, 200, 200}));
}
