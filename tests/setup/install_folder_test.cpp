/*
 * Checks how setup settles on the folder it installs into and how it makes that folder. A folder
 * already in the install context is kept; otherwise an earlier InstallPath from the suite's key is
 * used unchanged if it passes the rules, then the system's ProgramFilesDir with "\Vexlo" added,
 * then the fixed C:\Program Files\Vexlo. Because a chosen folder stays chosen, cases reset the
 * install context before choosing again. The rights test swaps the platform's folder-creation call
 * for a recorder that keeps the rights each request asks for and refuses every request after the
 * first.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "setup/driver/install_folder.h"
#include "setup/state/install_context.h"
#include "suite/catalogue/suite_identity.h"
#include "suite/run/platform_calls.h"
#include "suite/system/program_folder.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/test_files.h"

namespace {

const char* const SuiteKey = "Software\\ZERV Software\\Vexlets";
const char* const WindowsKey = "Software\\Microsoft\\Windows\\CurrentVersion";

class DefaultFolder : public testing::Test {
protected:
    void SetUp() override
    {
        InitialiseRuntimeLibrary(GetModuleHandleA(nullptr), SuiteProgram::Setup);
        ResetInstallContext();
    }

    // Returns what the choice left in the shared install context; a folder already there is kept,
    // so cases reset the context between choices.
    std::string Choose()
    {
        ChooseDefaultInstallFolder();
        return InstallContext.installDir.c_str();
    }

    RegistrySandbox sandbox{"install-folder"};
};

} // namespace

TEST_F(DefaultFolder, AnEarlierFolderThatBreaksTheRulesCountsAsNoEarlierInstall)
{
    WriteString(HKEY_LOCAL_MACHINE, WindowsKey, "ProgramFilesDir", "E:\\Programs");
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, MAX_PATH);
    const std::string file = FreshFolder("default-folder-file") + "\\vexlo";
    WriteWholeFile(file, "a file, not a folder");
    // The cast makes every element const char*; the array windows alone would deduce char* and the
    // list's element type would clash.
    for (const char* earlier :
         {"relfolder", "D:", "D:\\", "D:\\Vexlo ", static_cast<const char*>(windows), file.c_str()}) {
        WriteString(HKEY_LOCAL_MACHINE, SuiteKey, "InstallPath", earlier);
        // Without this reset the first case's E:\Programs\Vexlo would stay chosen and later cases
        // would pass unchecked.
        ResetInstallContext();
        EXPECT_EQ(Choose(), "E:\\Programs\\Vexlo") << earlier;
    }
}

TEST_F(DefaultFolder, EarlierInstallWinsUnchanged)
{
    WriteString(HKEY_LOCAL_MACHINE, SuiteKey, "InstallPath", "D:\\Apps\\Vexlo Suite");
    WriteString(HKEY_LOCAL_MACHINE, WindowsKey, "ProgramFilesDir", "E:\\Programs");
    EXPECT_EQ(Choose(), "D:\\Apps\\Vexlo Suite");
}

TEST_F(DefaultFolder, TrailingBackslashOfEarlierInstallGoesBeforeTheFirstStage)
{
    WriteString(HKEY_LOCAL_MACHINE, SuiteKey, "InstallPath", "D:\\Apps\\Vexlo\\");
    EXPECT_EQ(Choose(), "D:\\Apps\\Vexlo\\");
    RemoveInstallFolderTrailingBackslash();
    EXPECT_STREQ(InstallContext.installDir.c_str(), "D:\\Apps\\Vexlo");
    // A second call leaves the path as it is.
    RemoveInstallFolderTrailingBackslash();
    EXPECT_STREQ(InstallContext.installDir.c_str(), "D:\\Apps\\Vexlo");
}

TEST_F(DefaultFolder, ProgramFolderOfTheSystemGetsVexloAppended)
{
    WriteString(HKEY_LOCAL_MACHINE, WindowsKey, "ProgramFilesDir", "C:\\Program Files");
    EXPECT_EQ(Choose(), "C:\\Program Files\\Vexlo");
    ResetInstallContext();
    // A trailing backslash on the program folder gives no doubled separator.
    WriteString(HKEY_LOCAL_MACHINE, WindowsKey, "ProgramFilesDir", "E:\\Progs\\");
    EXPECT_EQ(Choose(), "E:\\Progs\\Vexlo");
}

TEST_F(DefaultFolder, FallsBackWhenNothingUsableIsRecorded)
{
    EXPECT_EQ(Choose(), "C:\\Program Files\\Vexlo");

    // An empty earlier install folder would point every stage at the drive's root.
    ResetInstallContext();
    WriteString(HKEY_LOCAL_MACHINE, SuiteKey, "InstallPath", "");
    WriteString(HKEY_LOCAL_MACHINE, WindowsKey, "ProgramFilesDir", "");
    EXPECT_EQ(Choose(), "C:\\Program Files\\Vexlo");

    // No room for "\Vexlo" after the program folder: the fixed default, never a cut path.
    ResetInstallContext();
    // 3 + 254 = 257 characters; with "\Vexlo" it would be 263, past MAX_PATH's 260.
    WriteString(HKEY_LOCAL_MACHINE, WindowsKey, "ProgramFilesDir", "C:\\" + std::string(254, 'p'));
    EXPECT_EQ(Choose(), "C:\\Program Files\\Vexlo");
}

TEST_F(DefaultFolder, FolderFromTheCommandLineIsKept)
{
    WriteString(HKEY_LOCAL_MACHINE, SuiteKey, "InstallPath", "D:\\Earlier");
    EXPECT_TRUE(InstallContext.installDir.assign("c:\\chosen"));
    EXPECT_EQ(Choose(), "c:\\chosen");
}

namespace {

// Wine keeps no folder's access list: what setup asks for is seen on its way.
std::vector<std::string> madeFolders; // "path|rights"

// Records the path and the DACL of the requested rights as SDDL, then creates only the first
// folder asked for; every later call returns FALSE without touching the disk, as && stops before
// CreateDirectoryA.
BOOL WINAPI RecordFolder(LPCSTR path, LPSECURITY_ATTRIBUTES attributes)
{
    char* rights = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorA(attributes->lpSecurityDescriptor, SDDL_REVISION_1,
                                                         DACL_SECURITY_INFORMATION, &rights, nullptr);
    madeFolders.push_back(std::string(path) + "|" + (rights ? rights : ""));
    LocalFree(rights);
    return madeFolders.size() == 1 && CreateDirectoryA(path, attributes);
}

} // namespace

// Outside the program-files folders a new folder would take its parent's
// rights, which often let every user plant files and links in it.
TEST(FolderRights, AFolderSetupMakesGetsTheRightsOfAProgramFolder)
{
    Platform.createFolder = RecordFolder;
    const std::string root = FreshFolder("folder-rights");
    // Only root\tools is recorded: it is the first missing folder below an existing one, and
    // neither the folders beneath it nor the one in the program files go through the hook.
    EXPECT_TRUE(MakeProgramFolder((root + "\\tools\\suite\\Vexlo\\").c_str()));
    // An existing folder keeps its own; one in the program files inherits theirs.
    EXPECT_TRUE(MakeProgramFolder((root + "\\tools").c_str()));
    char programs[MAX_PATH] = "";
    SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, programs);
    const std::string programFolder = std::string(programs) + "\\vexlo-rights-test";
    EXPECT_TRUE(MakeProgramFolder((programFolder + "\\Vexlo").c_str()));
    RemoveTree(programFolder);
    // The list asked for is protected, so nothing comes from the parent; SYSTEM and Administrators
    // get full access, Users only the 0x1200a9 mask, each inherited by files and subfolders.
    EXPECT_EQ(madeFolders, std::vector<std::string>{
                               root + "\\tools|D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)"});

    // Without those rights (the recorder refuses from now on) a silent run installs nothing.
    ResetInstallContext();
    InstallContext.silent = 1;
    ASSERT_TRUE(InstallContext.installDir.assign((root + "\\refused\\Vexlo").c_str()));
    PathBuffer installDir;
    // The hook now refuses, so the choice reports NotMade and nothing under root\refused is made.
    EXPECT_EQ(ChooseInstallFolder(nullptr, CommandLineResult::Read, installDir), FolderChoice::NotMade);
    EXPECT_FALSE(FolderExists(root + "\\refused"));
    // Restores the real call so later tests create folders normally.
    Platform.createFolder = CreateDirectoryA;
}
