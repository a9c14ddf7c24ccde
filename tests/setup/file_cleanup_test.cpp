// What earlier releases left behind: files in the install folder, Startup
// shortcuts and Start-menu groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "setup/install/obsolete_files.h"
#include "setup/install/old_shortcuts.h"
#include "suite/system/pending_operations.h"
#include "setup/state/install_context.h"
#include "suite/catalogue/earlier_releases.h"
#include "tests/support/platform_recorder.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/test_files.h"

namespace {

// Asks the shell for a special folder, creating it if missing; if the call fails the buffer stays
// empty and "" comes back, which the Startup check below refuses.
std::string SpecialFolder(int csidl)
{
    char path[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, path, csidl, TRUE);
    return path;
}

// Each test starts from a reset install context whose installDir names a Vexlo folder inside a
// fresh folder; nothing creates that Vexlo folder, so an update test must make it itself.
class ObsoleteFilesCleanup : public testing::Test {
protected:
    void SetUp() override
    {
        ResetInstallContext();
        EXPECT_TRUE(InstallContext.installDir.assign(installDir.c_str()));
    }

    std::string installDir = FreshFolder("obsolete") + "\\Vexlo";
    PlatformRecorder platform;
};

} // namespace

// With no install folder on disk, cleanup must not notify the shell, pause or create the folder.
TEST_F(ObsoleteFilesCleanup, FirstInstallTouchesNothing)
{
    RemoveObsoleteFiles(installDir.c_str());
    EXPECT_TRUE(platform.notifications.empty());
    EXPECT_TRUE(platform.pauses.empty());
    EXPECT_FALSE(FolderExists(installDir));
}

TEST_F(ObsoleteFilesCleanup, UpdateRemovesListedFilesImagesAndHelpIndexes)
{
    // The empty entry makes the install folder itself; parents come before children because
    // CreateDirectoryA makes one level at a time.
    for (const char* folder : {"", "\\Languages", "\\Help", "\\images", "\\images\\buttons"})
        CreateDirectoryA((installDir + folder).c_str(), nullptr);
    const std::vector<std::string> listed = {"setup.exe", "Norrik.exe", "NorrikCopy.exe", "BrollaShell.dll",
                                             "index.htm", "Vexlo Homepage.url", "Vexlets.txt",
                                             "Languages\\Rattik_Lang.txt", "Vexlets.gid", "Ovalle.dat"};
    for (const std::string& name : listed)
        WriteWholeFile(installDir + "\\" + name, "old");
    // Names close to listed ones but not on the list, such as vxnorrik.exe beside Norrik.exe, and
    // a user's own file must survive.
    for (const char* kept : {"vxnorrik.exe", "Languages\\Norrik_Lang.txt", "Help\\Norrik.hlp", "Help\\X.Gid",
                             "mine.txt"})
        WriteWholeFile(installDir + "\\" + kept, "current");
    // These two indexes go while X.Gid, with the same extension, stays; with the ten listed files
    // they give the 12 delete notifications expected at the end, and the images tree adds none.
    for (const char* index : {"Help\\Norrik.gid", "Help\\PONDRY.GID"})
        WriteWholeFile(installDir + "\\" + index, "index");
    // A file two levels down shows that the whole images tree goes, not only empty folders.
    WriteWholeFile(installDir + "\\images\\buttons\\ok.bmp", "picture");

    RemoveObsoleteFiles(installDir.c_str());

    for (const std::string& name : listed)
        EXPECT_FALSE(FileExists(installDir + "\\" + name)) << name;
    EXPECT_FALSE(FolderExists(installDir + "\\images"));
    // Sorted because the order in which a folder is listed is not fixed.
    std::vector<std::string> help = FilesMatching(installDir + "\\Help", "*");
    std::sort(help.begin(), help.end());
    EXPECT_EQ(help, (std::vector<std::string>{"Norrik.hlp", "X.Gid"}));
    EXPECT_TRUE(FileExists(installDir + "\\vxnorrik.exe"));
    EXPECT_TRUE(FileExists(installDir + "\\Languages\\Norrik_Lang.txt"));
    EXPECT_TRUE(FileExists(installDir + "\\mine.txt"));
    // One notification per file deleted, none for names that were not there.
    EXPECT_EQ(platform.notificationsOf(SHCNE_DELETE), listed.size() + 2);
}

// Indexes 14, 0, 1 and 9 pick sample entries from the catalogue lists, so those lists need at
// least 15 and 10 entries; the Other entries stand for another program's shortcut and group, which
// must stay.
TEST(OldShortcuts, StartupShortcutsAndGroupsOfEarlierReleasesAndTheSuitesGroupGo)
{
    PlatformRecorder platform;
    const std::string startup = SpecialFolder(CSIDL_STARTUP);
    const std::string programs = SpecialFolder(CSIDL_PROGRAMS);
    const std::string startMenu = SpecialFolder(CSIDL_STARTMENU);
    ASSERT_FALSE(startup.empty());
    WriteWholeFile(startup + "\\Vexlo 98.lnk", "link");
    WriteWholeFile(startup + "\\" + OldStartupShortcuts[14], "link");
    WriteWholeFile(startup + "\\Other Program.lnk", "link");
    for (const std::string& group : {programs + "\\" + OldGroups[0].name, startMenu + "\\" + OldGroups[1].name,
                                     startMenu + "\\" + OldGroups[9].name, startMenu + "\\Vexlo"}) {
        CreateDirectoryA(group.c_str(), nullptr);
        WriteWholeFile(group + "\\entry.lnk", "link");
    }
    CreateDirectoryA((programs + "\\Other Group").c_str(), nullptr);
    // An Explorer window showing the suite's group, titled with its path.
    HWND window = CreateWindowExA(0, "STATIC", (startMenu + "\\Vexlo").c_str(), WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);

    RemoveOldShortcuts();
    // A run that does not rebuild the group removes it once its files are in place.
    EXPECT_TRUE(FolderExists(startMenu + "\\Vexlo"));
    RemoveSuiteGroups(false, false);

    // The delete count below is 2, for the two Startup shortcuts only, so the entry.lnk files in
    // the four removed groups do not add to it.
    EXPECT_FALSE(FileExists(startup + "\\Vexlo 98.lnk"));
    EXPECT_FALSE(FileExists(startup + "\\" + OldStartupShortcuts[14]));
    EXPECT_TRUE(FileExists(startup + "\\Other Program.lnk"));
    EXPECT_FALSE(FolderExists(programs + "\\" + OldGroups[0].name));
    EXPECT_FALSE(FolderExists(startMenu + "\\" + OldGroups[1].name));
    EXPECT_FALSE(FolderExists(startMenu + "\\" + OldGroups[9].name));
    EXPECT_FALSE(FolderExists(startMenu + "\\Vexlo"));
    EXPECT_TRUE(FolderExists(programs + "\\Other Group"));
    // One notice for each shortcut that was there, none for the names that were not.
    EXPECT_EQ(platform.notificationsOf(SHCNE_DELETE), 2u);

    // Drains this thread's queue for the test window, which this thread created, so anything
    // posted to it lands here; other messages are dropped.
    MSG message;
    bool closeArrived = false;
    // PeekMessageA hands sent messages straight to the window procedure and never returns them, so
    // only a posted WM_CLOSE can set the flag.
    while (PeekMessageA(&message, window, 0, 0, PM_REMOVE))
        closeArrived = closeArrived || message.message == WM_CLOSE;
    EXPECT_TRUE(closeArrived);
    // The window and the two entries that had to survive are removed so later runs start from the
    // same Startup and Programs folders.
    DestroyWindow(window);
    RemoveDirectoryA((programs + "\\Other Group").c_str());
    DeleteFileA((startup + "\\Other Program.lnk").c_str());
}

// An uninstall that ended with 3010 left deletions for the next restart, and
// a silent setup replacements, which would otherwise undo the files setup
// installs now; the uninstaller clears the replacements only.
TEST(PendingOperations, OnlyTheInstallFoldersDeletionsAndReplacementsAreCleared)
{
    RegistrySandbox sandbox("pending-deletions");
    const wchar_t* const Key = L"System\\CurrentControlSet\\Control\\Session Manager";
    const wchar_t* const Value = L"PendingFileRenameOperations";
    // Each pair is a source, a NUL, a target and a NUL, so an empty target gives two NULs in a row
    // and marks a deletion.
    auto pair = [](const std::wstring& source, const std::wstring& target) { return source + L'\0' + target + L'\0'; };
    // Another program's path in letters no ANSI code page has.
    const std::wstring otherFolder = pair(L"\\??\\C:\\\u0394\u4e2d\\Vexlo Old\\a.dll", L"");
    // The source lies in the install folder but the target does not, and the pair survives both
    // modes, so a pair with a target is judged by its target.
    const std::wstring rename = pair(L"\\??\\C:\\Tools\\Vexlo\\b.tmp", L"!\\??\\C:\\b.dll");
    // Both paths in the folder, the target spelled VEXLO: removed in both modes, so the folder is
    // matched regardless of case.
    const std::wstring replacement = pair(L"\\??\\C:\\Tools\\Vexlo\\vx1.tmp", L"!\\??\\C:\\Tools\\VEXLO\\vxglimmet.exe");
    // A deletion inside the folder, also in capitals; only DeletionsAndReplacements clears it.
    const std::wstring deletion = pair(L"\\??\\C:\\Tools\\VEXLO\\vxambro.dll", L"");
    // A deletion of the install folder itself, which DeletionsAndReplacements clears too.
    const std::wstring folder = pair(L"\\??\\C:\\Tools\\Vexlo", L"");
    // The extra NUL is the empty string that ends a REG_MULTI_SZ list.
    const std::wstring pending = deletion + otherFolder + replacement + rename + folder + L'\0';
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, Key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (PendingKinds kinds : {PendingKinds::DeletionsAndReplacements, PendingKinds::Replacements}) {
        RegSetValueExW(key, Value, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(pending.data()),
                       static_cast<DWORD>(pending.size() * sizeof(wchar_t)));

        ClearPendingOperations("C:\\Tools\\Vexlo", kinds);

        // Another folder's deletion and a rename out of the folder stay, with the list's ending.
        std::wstring left(pending.size(), L'x');
        // The buffer is as long as the original value, enough since clearing only takes pairs
        // away; the size comes back in bytes and becomes a count of wide characters.
        DWORD size = static_cast<DWORD>(left.size() * sizeof(wchar_t));
        EXPECT_EQ(RegQueryValueExW(key, Value, nullptr, nullptr, reinterpret_cast<BYTE*>(&left[0]), &size),
                  ERROR_SUCCESS);
        left.resize(size / sizeof(wchar_t));
        // Replacements drops only the replacement pair and keeps the other four;
        // DeletionsAndReplacements drops the deletion, the replacement and the folder, leaving
        // otherFolder and rename.
        EXPECT_TRUE(left == (kinds == PendingKinds::Replacements ? deletion + otherFolder + rename + folder
                                                                  : otherFolder + rename) +
                                L'\0');
    }
    RegCloseKey(key);
}

// A rewrite says exactly what the list said without our pairs; a value that
// is no list of pairs (an unterminated last string and an odd byte, a source
// without a target, more after the list's end) stays whole.
TEST(PendingOperations, OtherPairsStayByteForByteAndAValueThatIsNoListOfPairsStaysWhole)
{
    RegistrySandbox sandbox("pending-malformed");
    const wchar_t* const Value = L"PendingFileRenameOperations";
    auto pair = [](const std::wstring& source, const std::wstring& target) { return source + L'\0' + target + L'\0'; };
    // Raw bytes let a case end in half a wide character, which no wstring can hold.
    auto bytes = [](const std::wstring& text) {
        return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    };
    const std::wstring ours = pair(L"\\??\\C:\\Tools\\Vexlo\\vxambro.dll", L"");
    const std::wstring theirs = pair(L"\\??\\C:\\Other\\a.tmp", L"!\\??\\C:\\Other\\a.dll") + pair(L"\\??\\C:\\b", L"");
    const std::wstring broken = ours + theirs + L"\\??\\C:\\Other\\c.dll";
    // The third case has an odd byte count; in the fourth, the added NUL ends c.dll's path,
    // leaving a source with no target; in the fifth, the empty string after ours ends the list
    // while theirs still follows.
    const std::pair<std::string, std::string> cases[] = {
        {bytes(ours + theirs + L'\0'), bytes(theirs + L'\0')},
        {bytes(theirs + ours), bytes(theirs + L'\0')}, // gets the list's ending Windows writes
        {bytes(broken) + "x", bytes(broken) + "x"},
        {bytes(broken + L'\0'), bytes(broken + L'\0')},
        {bytes(ours + L'\0' + theirs), bytes(ours + L'\0' + theirs)},
    };
    HKEY key;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
    for (const auto& [before, after] : cases) {
        RegSetValueExW(key, Value, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(before.data()),
                       static_cast<DWORD>(before.size()));
        ClearPendingOperations("C:\\Tools\\Vexlo", PendingKinds::DeletionsAndReplacements);
        // Sixteen spare bytes of 'y' let a value that grew show up; only the size the registry
        // reports is compared.
        std::string left(before.size() + 16, 'y');
        DWORD size = static_cast<DWORD>(left.size());
        RegQueryValueExW(key, Value, nullptr, nullptr, reinterpret_cast<BYTE*>(&left[0]), &size);
        EXPECT_EQ(left.substr(0, size), after) << "from a value of " << before.size() << " bytes";
    }
    RegCloseKey(key);
}
