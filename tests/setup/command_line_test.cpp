/*
 * Unit tests of ReadCommandLine, which reads the switches after the program name into the shared
 * InstallContext and returns whether the text was read or why its folder was refused.
 * InstallContext is global and filled in place, so each case calls ResetInstallContext first. The
 * tests cover switches, lower-cased folders, quoting, language numbers, the refusal of relative,
 * root, oddly formed, too long and other programs' or Windows' own folders, and the check on a
 * package's product code.
 */
#include <gtest/gtest.h>

#include <shlobj.h>
#include <knownfolders.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "setup/driver/command_line.h"
#include "setup/state/install_context.h"

namespace {

// One table row: the text after the program name and the values InstallContext should hold after
// it, with 1 or 0 for each flag and -1 when no language is given.
struct Case {
    const char* tail;
    const char* folder;
    int silent;
    int createShortcuts;
    int startTools;
    int languageNumber;
};

// The rows show that a blank after /path: is skipped, an unclosed quote runs to the end, a
// trailing backslash is kept, a /language value that is no number gives 0, and switches may follow
// one another without blanks.
const Case Cases[] = {
    {"", "", 0, 1, 1, -1},
    {"/SILENT /NOSTART", "", 1, 1, 0, -1},
    {"/noshort", "", 0, 0, 1, -1},
    {"/silent/noshort/nostart", "", 1, 0, 0, -1},
    {"/path:\"D:\\Tools\\Suite Folder\"", "d:\\tools\\suite folder", 0, 1, 1, -1},
    {"/path:\"D:\\Tools\\Suite Folder\" /silent", "d:\\tools\\suite folder", 1, 1, 1, -1},
    {"/path:\"\"", "", 0, 1, 1, -1},
    {"/path:\"\" /silent", "", 1, 1, 1, -1},
    {"/path:c:\\tools", "c:\\tools", 0, 1, 1, -1},
    {"/path: c:\\tools", "c:\\tools", 0, 1, 1, -1},
    {"/path:c:\\tools /nostart", "c:\\tools", 0, 1, 0, -1},
    {"/path:\"c:\\open quote", "c:\\open quote", 0, 1, 1, -1},
    {"/Path:C:\\X\\ /silent", "c:\\x\\", 1, 1, 1, -1},
    {"/language:3", "", 0, 1, 1, 3},
    {"/language:x", "", 0, 1, 1, 0},
    {"/language:12", "", 0, 1, 1, 12},
    {"/language:4 /path:c:\\suite", "c:\\suite", 0, 1, 1, 4},
    {"/path:c:\\suite /language:5", "c:\\suite", 0, 1, 1, 5},
    {"/path:\"c:\\my suite\"/language:6", "c:\\my suite", 0, 1, 1, 6},
    // What stands in a quoted value is a name, never a switch.
    {"/log:\"c:\\logs\\x/silent/noshort.log\" /nostart", "", 0, 1, 0, -1},
    {"/log: \"c:\\x /path:c:\\y\" /path:c:\\z", "c:\\z", 0, 1, 1, -1},
    {"\"/silent\"", "", 1, 1, 1, -1},
    // Quoted as a whole, as tools that quote each argument pass it.
    {"\"/path:C:\\My Tools\\Vexlo\" \"/log:c:\\x /noshort.log\" /silent", "c:\\my tools\\vexlo", 1, 1, 1, -1},
};

} // namespace

TEST(CommandLine, SwitchesFolderAndLanguage)
{
    for (const Case& c : Cases) {
        ResetInstallContext();
        std::string tail = c.tail;
        // A copy, so the last check in the loop can tell whether the reader wrote into the text it
        // was given.
        EXPECT_EQ(ReadCommandLine(tail.c_str()), CommandLineResult::Read) << c.tail;
        EXPECT_STREQ(InstallContext.installDir.c_str(), c.folder) << c.tail;
        EXPECT_EQ(InstallContext.silent, c.silent) << c.tail;
        EXPECT_EQ(InstallContext.createShortcuts, c.createShortcuts) << c.tail;
        EXPECT_EQ(InstallContext.startTools, c.startTools) << c.tail;
        EXPECT_EQ(InstallContext.languageNumber, c.languageNumber) << c.tail;
        EXPECT_EQ(tail, c.tail) << "the caller's text must stay as it was";
    }
}

TEST(CommandLine, OnlyAFullPathBelowADriveOrShareIsTaken)
{
    // Windows drops trailing blanks and dots: such a name is another folder.
    for (const char* refused : {"relfolder", "c:relfolder", "c:\\", "\"\\\\server\\share\"", "c:\\suite\\..\\x",
                                "c:/suite", "\\\\?\\c:\\suite", "\\\\.\\c:\\suite", "\"c:\\tools\\vexlo \"",
                                "c:\\tools\\vexlo.", "\"c:\\tools. \\vexlo\"", "\"c:\\x/silent\""}) {
        ResetInstallContext();
        EXPECT_EQ(ReadCommandLine((std::string("/silent /path:") + refused).c_str()),
                  CommandLineResult::FolderNotUsable)
            << refused;
        // A refused folder leaves installDir empty rather than partly set.
        EXPECT_TRUE(InstallContext.installDir.empty()) << refused;
    }
    ResetInstallContext();
    // The same text without a leading /silent: silent stays 0, so the /silent inside the quotes
    // was never read as a switch.
    EXPECT_EQ(ReadCommandLine("/path:\"c:\\x/silent\""), CommandLineResult::FolderNotUsable);
    EXPECT_EQ(InstallContext.silent, 0);
    ResetInstallContext();
    // A folder below a share is taken, unlike the bare share refused above.
    EXPECT_EQ(ReadCommandLine("/path:\"\\\\server\\share\\vexlo\""), CommandLineResult::Read);
    EXPECT_STREQ(InstallContext.installDir.c_str(), "\\\\server\\share\\vexlo");
}

// Their files are not the suite's to clean up at its uninstall; the folders
// below them that are not Windows' are where programs go.
TEST(CommandLine, FoldersOfWindowsOfTheUserAndOfOtherProgramsAreRefused)
{
    // Asks the shell for a folder by CSIDL; a failure fails the test for that number and yields an
    // empty string.
    auto shellFolder = [](int csidl) {
        char path[MAX_PATH] = "";
        EXPECT_EQ(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path), S_OK) << csidl;
        return std::string(path);
    };
    const std::string programs = shellFolder(CSIDL_PROGRAM_FILES);
    const std::string profile = shellFolder(CSIDL_PROFILE);
    // The parent of the profile, e.g. C:\Users from C:\Users\a.
    const std::string users = profile.substr(0, profile.rfind('\\'));
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    char shortPrograms[MAX_PATH] = "";
    // The short-name form of the programs folder must be refused as well, since it names the same
    // folder.
    GetShortPathNameA(programs.c_str(), shortPrograms, MAX_PATH);
    wchar_t* downloadsPath = nullptr;
    // Downloads has no CSIDL, so it is asked for by known folder ID and turned into ANSI; the wide
    // string is freed with CoTaskMemFree.
    ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &downloadsPath), S_OK);
    char downloads[MAX_PATH] = "";
    WideCharToMultiByte(CP_ACP, 0, downloadsPath, -1, downloads, MAX_PATH, nullptr, nullptr);
    CoTaskMemFree(downloadsPath);

    for (const std::string& refused :
         {shellFolder(CSIDL_WINDOWS), shellFolder(CSIDL_WINDOWS) + "\\Help\\Vexlo", programs,
          std::string(shortPrograms), shellFolder(CSIDL_PROGRAM_FILES_COMMON), shellFolder(CSIDL_COMMON_APPDATA),
          users, profile, users + "\\Public", shellFolder(CSIDL_DESKTOPDIRECTORY), shellFolder(CSIDL_PERSONAL),
          shellFolder(CSIDL_APPDATA), shellFolder(CSIDL_LOCAL_APPDATA), std::string(temp), std::string(downloads),
          shellFolder(CSIDL_MYMUSIC), shellFolder(CSIDL_MYPICTURES), shellFolder(CSIDL_MYVIDEO),
          shellFolder(CSIDL_STARTUP)}) {
        ResetInstallContext();
        EXPECT_EQ(ReadCommandLine(("/path:\"" + refused + "\"").c_str()), CommandLineResult::FolderOfOthers) << refused;
        EXPECT_TRUE(InstallContext.installDir.empty()) << refused;
    }
    // Another way to the Windows folder, here through Wine's drive of the whole
    // file system, leads there all the same.
    std::string windows = shellFolder(CSIDL_WINDOWS);
    // With WINEPREFIX /p and Windows in C:\windows, this builds Z:/p/drive_c\windows\vexlo, and
    // once the slashes are turned it becomes Z:\p\drive_c\windows\vexlo.
    std::string otherWay = "Z:" + std::string(getenv("WINEPREFIX") ? getenv("WINEPREFIX") : "") + "/drive_c" +
                           windows.substr(2) + "\\vexlo";
    std::replace(otherWay.begin(), otherWay.end(), '/', '\\');
    ResetInstallContext();
    EXPECT_EQ(ReadCommandLine(("/path:\"" + otherWay + "\"").c_str()), CommandLineResult::FolderOfOthers) << otherWay;

    // Folders below the refused ones are taken; the temp path already ends in a backslash, and
    // c:\windows-tools only shares its start with the Windows folder.
    for (const std::string& allowed : {programs + "\\Vexlo", shellFolder(CSIDL_COMMON_APPDATA) + "\\Vexlo",
                                       profile + "\\Tools", shellFolder(CSIDL_APPDATA) + "\\Vexlo",
                                       std::string(temp) + "Vexlo", std::string(downloads) + "\\Vexlo",
                                       std::string("c:\\windows-tools")}) {
        ResetInstallContext();
        EXPECT_EQ(ReadCommandLine(("/path:\"" + allowed + "\"").c_str()), CommandLineResult::Read) << allowed;
    }
}

TEST(CommandLine, AFolderThatDoesNotFitIsRefusedNotCut)
{
    std::string longest = "c:\\" + std::string(MAX_PATH - 4, 'a');
    ResetInstallContext();
    EXPECT_EQ(ReadCommandLine(("/silent /path:" + longest).c_str()), CommandLineResult::Read);
    EXPECT_EQ(InstallContext.installDir.length(), static_cast<unsigned>(MAX_PATH - 1));

    ResetInstallContext();
    // One more character makes 260, and the folder is refused whole rather than cut; /silent after
    // it is still read.
    EXPECT_EQ(ReadCommandLine(("/path:" + longest + "b /silent").c_str()), CommandLineResult::FolderTooLong);
    EXPECT_TRUE(InstallContext.installDir.empty());
    EXPECT_EQ(InstallContext.silent, 1);

    ResetInstallContext();
    // In quotes, the blank and the b make 261, which is refused as well.
    EXPECT_EQ(ReadCommandLine(("/path:\"" + longest + " b\"").c_str()), CommandLineResult::FolderTooLong);
    EXPECT_TRUE(InstallContext.installDir.empty());
}

// The entry hands the code to msiexec.exe: anything but a product code's shape is dropped.
TEST(CommandLine, OnlyAProductCodeIsTakenAsThePackage)
{
    // A lower-case code is taken and turned upper case, with or without quotes; a shortened code,
    // added text, missing braces or a non-hex digit leave packageCode empty.
    const std::pair<const char*, const char*> cases[] = {
        {"/silent /msiproduct:{5b0e3c4a-2d7f-4b8e-9c1a-6f2e8d4b7a10}", "{5B0E3C4A-2D7F-4B8E-9C1A-6F2E8D4B7A10}"},
        {"/msiproduct:\"{5B0E3C4A-2D7F-4B8E-9C1A-6F2E8D4B7A10}\" /silent", "{5B0E3C4A-2D7F-4B8E-9C1A-6F2E8D4B7A10}"},
        {"/msiproduct:\"{5B0E3C4A-2D7F-4B8E-9C1A-6F2E8D4B7A1} & x\"", ""},
        {"/msiproduct:{5B0E3C4A-2D7F-4B8E-9C1A-6F2E8D4B7A10}&x", ""},
        {"/msiproduct:5B0E3C4A-2D7F-4B8E-9C1A-6F2E8D4B7A1000", ""},
        {"/msiproduct:{5B0E3C4A-2D7F-4B8E-9C1A-6F2E8D4B7A1G}", ""},
    };
    for (const auto& [tail, code] : cases) {
        ResetInstallContext();
        // Dropping the code does not make the reading itself fail.
        EXPECT_EQ(ReadCommandLine(tail), CommandLineResult::Read) << tail;
        EXPECT_STREQ(InstallContext.packageCode.c_str(), code) << tail;
    }
}
