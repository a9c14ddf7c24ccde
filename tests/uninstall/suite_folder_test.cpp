// Which install folder the uninstaller may clean.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/registry_sandbox.h"
#include "tests/support/test_files.h"
#include "uninstall/removal/suite_folder.h"

// Many products ship an "uninstall.exe": without the suite's library beside
// it, only the maker in its version block tells ours.
TEST(SuiteFolder, WithoutTheLibraryOnlyTheSuitesOwnUninstallerMakesItTheSuites)
{
    RegistrySandbox sandbox("suite-folder");
    std::string folder = FreshFolder("suite folder") + "\\Vexlo";
    CreateDirectoryA(folder.c_str(), nullptr);
    WriteString(HKEY_LOCAL_MACHINE, "Software\\ZERV Software\\Vexlets", "InstallPath", folder);
    char testProgram[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, testProgram, MAX_PATH);
    PathBuffer found;

    ASSERT_TRUE(CopyFileA(testProgram, (folder + "\\uninstall.exe").c_str(), FALSE));
    EXPECT_FALSE(ReadSuiteFolder(found));

    ASSERT_TRUE(CopyFileA((DistFolder() + "\\uninstall.exe").c_str(), (folder + "\\uninstall.exe").c_str(), FALSE));
    EXPECT_TRUE(ReadSuiteFolder(found));
    EXPECT_EQ(std::string(found.c_str()), folder);
}
