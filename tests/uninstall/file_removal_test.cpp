// Removing the installed files: retries, sounds, held libraries, folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/platform_recorder.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/test_files.h"
#include "uninstall/removal/file_removal.h"

namespace {

// Each test gets a fresh install folder under C:\vexlo-tests\file-removal and a PlatformRecorder
// whose recorded pauses, messages and notifications the tests read, and whose answers and onPause
// hook they set beforehand.
class FileRemoval : public testing::Test {
protected:
    void SetUp() override
    {
        CreateDirectoryA(installDir.c_str(), nullptr);
        // Points the removal's record of library calls at libraryJournal, which LibraryCalls reads
        // back; TearDown clears the variable again.
        SetEnvironmentVariableA("VEXLO_LIBRARY_JOURNAL", libraryJournal.c_str());
    }
    void TearDown() override { SetEnvironmentVariableA("VEXLO_LIBRARY_JOURNAL", nullptr); }

    // Every installed file holds the same content, because only the names decide what is removed.
    void Install(const std::string& name) { WriteWholeFile(installDir + "\\" + name, "file"); }

    std::string LibraryCalls() { return ReadWholeFile(libraryJournal); }

    // Members are initialised in declaration order, so root exists before installDir and
    // libraryJournal are built from it, and all of it exists before SetUp runs.
    std::string root = FreshFolder("file-removal");
    std::string installDir = root + "\\Vexlo";
    std::string libraryJournal = root + "\\library.txt";
    PlatformRecorder platform;
};

} // namespace

TEST_F(FileRemoval, MissingNamesAndAMissingSubfolderCostNoWait)
{
    // The install folder is empty, so every name on the removal's list is missing and no retry
    // pause is expected.
    RemoveInstalledFiles(installDir.c_str());
    // "Languages\Pondry_Lang.txt" meets a missing folder, the rest missing files.
    EXPECT_TRUE(platform.pauses.empty());
    EXPECT_FALSE(FolderExists(installDir));
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(LibraryCalls(), "");
    // The first notification is the install folder's own removal; at least one more follows, which
    // is not checked here.
    ASSERT_GE(platform.notifications.size(), 2u);
    EXPECT_EQ(platform.notifications[0].event, SHCNE_RMDIR);
    EXPECT_EQ(platform.notifications[0].item, installDir);
}

TEST_F(FileRemoval, SuiteFilesGoWhileTheUsersOwnStayWithTheFolder)
{
    // Of these loose files only mine.txt and song.Mid are expected to stay, so lower-case tune.mid
    // goes but song.Mid does not; every other name goes.
    for (const char* name : {"vxnorrik.exe", "Wendra.exe", "NorrikCopy.exe", "Norrik.exe", "Vexlets.txt", "VexletsEXE",
                             "Vexlo.hlp", "Vexlo.gid", "Ovalle.pn", "uninstall.exe", "Vexlo.dll", "song.WAV",
                             "tune.mid", "x.wavy", "song.Mid", "mine.txt"})
        Install(name);
    for (const char* folder : {"Sounds", "Languages", "Help"}) {
        CreateDirectoryA((installDir + "\\" + folder).c_str(), nullptr);
        // A file inside each subfolder does not keep that subfolder: all three are expected to be
        // gone afterwards.
        Install(std::string(folder) + "\\inside.txt");
    }
    Install("vxorvex.exe");
    // A read-only file fails to delete, so it stays and drives the retry pauses counted at the
    // end.
    SetFileAttributesA((installDir + "\\vxorvex.exe").c_str(), FILE_ATTRIBUTE_READONLY);

    RemoveInstalledFiles(installDir.c_str());

    std::vector<std::string> left = FilesMatching(installDir, "*");
    // FilesMatching returns names in file-system order, so they are sorted before the comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"mine.txt", "song.Mid", "vxorvex.exe"}));
    for (const char* folder : {"Sounds", "Languages", "Help"})
        EXPECT_FALSE(FolderExists(installDir + "\\" + folder)) << folder;
    // The read-only program had its 16 attempts; Languages was there.
    EXPECT_EQ(platform.pauses, std::vector<DWORD>(15, 200));
}

TEST_F(FileRemoval, HeldLibrariesAskAndOnlyOkClosesExplorer)
{
    Install("vxambro.dll");
    Install("vxpondry.dll");
    HANDLE ambro = CreateFileA((installDir + "\\vxambro.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                               nullptr);
    HANDLE pondry = CreateFileA((installDir + "\\vxpondry.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    // The first message is answered OK and the second Cancel, so only the first answer may close
    // Explorer.
    platform.answers = {IDOK, IDCANCEL};
    // Closing vxambro.dll at the second pause lets a later retry delete it, while vxpondry.dll
    // stays held until removal returns.
    platform.onPause = [&](size_t pauses) {
        if (pauses == 2) {
            CloseHandle(ambro);
            ambro = nullptr;
        }
    };

    RemoveInstalledFiles(installDir.c_str());
    CloseHandle(pondry);

    EXPECT_FALSE(FileExists(installDir + "\\vxambro.dll"));
    EXPECT_TRUE(FileExists(installDir + "\\vxpondry.dll"));
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0].text, "To finish, Uninstall needs to close all Explorer windows.");
    EXPECT_EQ(platform.messages[0].style, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
    // One line per recorded library call; two are expected here.
    EXPECT_EQ(LibraryCalls(), "342\r\n343\r\n");
    // Cancel still retries: 16 waits for the library that stayed.
    EXPECT_EQ(platform.pauses.size(), 2u + 16);
    // The still-held vxpondry.dll keeps the install folder in place.
    EXPECT_TRUE(FolderExists(installDir));
}

TEST_F(FileRemoval, MakersFolderGoesWithItsLastProduct)
{
    std::string maker = root + "\\ZERV Software";
    CreateDirectoryA(maker.c_str(), nullptr);
    CreateDirectoryA((maker + "\\Vexlo").c_str(), nullptr);
    CreateDirectoryA((maker + "\\Other").c_str(), nullptr);
    // With Other beside it the maker's folder stays; once Other is gone, the second removal takes
    // the maker's folder too.
    RemoveInstalledFiles((maker + "\\Vexlo").c_str());
    EXPECT_FALSE(FolderExists(maker + "\\Vexlo"));
    EXPECT_TRUE(FolderExists(maker));

    RemoveDirectoryA((maker + "\\Other").c_str());
    CreateDirectoryA((maker + "\\Vexlo").c_str(), nullptr);
    RemoveInstalledFiles((maker + "\\Vexlo").c_str());
    EXPECT_FALSE(FolderExists(maker));

    // Installed with "/path:", which setup takes in lower case.
    std::string lowerMaker = root + "\\zerv software";
    CreateDirectoryA(lowerMaker.c_str(), nullptr);
    CreateDirectoryA((lowerMaker + "\\vexlo").c_str(), nullptr);
    // The lower-case maker name must still be recognised, or the maker's folder would stay.
    RemoveInstalledFiles((lowerMaker + "\\vexlo").c_str());
    EXPECT_FALSE(FolderExists(lowerMaker));
}

TEST_F(FileRemoval, AtADriveRootOnlyEmptySubfoldersGo)
{
    for (const char* folder : {"Sounds", "Languages", "Help"})
        CreateDirectoryA((root + "\\" + folder).c_str(), nullptr);
    WriteWholeFile(root + "\\Help\\My Notes.txt", "the user's");
    WriteWholeFile(root + "\\vxnorrik.exe", "suite");
    // At a root the sounds are the user's, but for the suite's own.
    WriteWholeFile(root + "\\party.wav", "the user's");
    WriteWholeFile(root + "\\gnoop.wav", "suite");
    // Drive S: shows root, so the removal runs at a drive root given as "S:" with no trailing
    // backslash.
    MappedDrive drive('s', root);
    ASSERT_TRUE(FileExists("S:\\vxnorrik.exe"));

    RemoveInstalledFiles("S:");

    EXPECT_FALSE(FileExists(root + "\\vxnorrik.exe"));
    EXPECT_FALSE(FileExists(root + "\\gnoop.wav"));
    EXPECT_EQ(ReadWholeFile(root + "\\party.wav"), "the user's");
    EXPECT_EQ(ReadWholeFile(root + "\\Help\\My Notes.txt"), "the user's");
    EXPECT_FALSE(FolderExists(root + "\\Sounds"));
    EXPECT_FALSE(FolderExists(root + "\\Languages"));
}

// The restart finishes only what is scheduled file by file, each folder after
// what it holds, nested folders too.
TEST_F(FileRemoval, ASilentRemovalSchedulesHeldFilesOfNestedFoldersBeforeTheirFolders)
{
    const char* const SessionManager = "System\\CurrentControlSet\\Control\\Session Manager";
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, SessionManager, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    // The old value is deleted first, so only this run's scheduled entries are searched below.
    RegDeleteValueA(key, "PendingFileRenameOperations");
    Install("Vexlo.dll");
    CreateDirectoryA((installDir + "\\Help").c_str(), nullptr);
    CreateDirectoryA((installDir + "\\Help\\notes").c_str(), nullptr);
    const std::string held = installDir + "\\Help\\notes\\held.txt";
    WriteWholeFile(held, "held");
    // Opened without sharing, held.txt cannot be deleted now, so the silent removal has to
    // schedule it for the restart.
    HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);

    Leftovers leftovers;
    RemoveInstalledFilesSilently(installDir.c_str(), leftovers);
    CloseHandle(holder);

    // Scheduled for the restart, the held file counts as no failure.
    EXPECT_EQ(leftovers.failed, 0);
    std::string pending = ReadValue(HKEY_LOCAL_MACHINE, SessionManager, "PendingFileRenameOperations").bytes;
    RegDeleteValueA(key, "PendingFileRenameOperations");
    RegCloseKey(key);
    // The value is a run of null-terminated paths. The trailing '\0' makes notes and Help match
    // only their own folder entries and not the start of a longer path, and the offsets are then
    // compared to check the order file, notes, Help.
    size_t file = pending.find("\\Help\\notes\\held.txt");
    size_t notes = pending.find("\\Help\\notes" + std::string(1, '\0'));
    size_t help = pending.find("\\Help" + std::string(1, '\0'));
    ASSERT_NE(file, std::string::npos) << pending;
    ASSERT_NE(notes, std::string::npos);
    ASSERT_NE(help, std::string::npos);
    EXPECT_LT(file, notes);
    EXPECT_LT(notes, help);
    // Clears what stayed behind, now that the handle is closed.
    RemoveTree(installDir);
}
