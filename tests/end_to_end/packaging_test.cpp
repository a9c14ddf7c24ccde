// What the release ships besides the zip, under Wine in a prefix of its own:
// programs signed with a throwaway certificate, and the MSI package, from what
// tests/packaging/make_packages.py made of this build.
#include <gtest/gtest.h>

#include <windows.h>

#include <msi.h>

#include <string>
#include <vector>

#include "tests/support/pe_file.h"
#include "tests/support/process_runner.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/suite_runs.h"
#include "tests/support/test_files.h"

namespace {

const char* const UninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string EntryKey = std::string(UninstallKey) + "\\ZervVexlets";
const char* const Programs[] = {"setup.exe", "uninstall.exe", "vexlo-user.exe"};

std::string SystemFolder()
{
    char path[MAX_PATH] = "";
    GetSystemDirectoryA(path, MAX_PATH);
    return path;
}

std::string ProgramFiles()
{
    char path[MAX_PATH] = "";
    GetEnvironmentVariableA("ProgramFiles", path, MAX_PATH);
    return path;
}

// The entries of the list of programs that show "Vexlo": the keys without
// "SystemComponent", which Windows' list leaves out.
std::vector<std::string> VisibleEntries()
{
    std::vector<std::string> shown;
    HKEY list;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, UninstallKey, 0, KEY_READ, &list) != ERROR_SUCCESS)
        return shown;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof(name);
        if (RegEnumKeyExA(list, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        std::string key = std::string(UninstallKey) + "\\" + name;
        if (ReadString(HKEY_LOCAL_MACHINE, key, "DisplayName") == "Vexlo" &&
            ReadValue(HKEY_LOCAL_MACHINE, key, "SystemComponent").bytes != std::string("\1\0\0\0", 4))
            shown.push_back(name);
    }
    RegCloseKey(list);
    return shown;
}

// The product code of the package installed now (Windows Installer's own entry, hidden), or "".
std::string InstalledPackage()
{
    char code[39];
    for (DWORD i = 0; MsiEnumProductsA(i, code) == ERROR_SUCCESS; ++i) {
        char name[64];
        DWORD size = sizeof(name);
        if (MsiGetProductInfoA(code, INSTALLPROPERTY_PRODUCTNAME, name, &size) == ERROR_SUCCESS &&
            std::string(name) == "Vexlo")
            return code;
    }
    return "";
}

std::string PackageCommand(const std::string& code, const char* switches)
{
    return "\"" + SystemFolder() + "\\msiexec.exe\" /x " + code + switches + '\0';
}

} // namespace

// Signing rewrites the headers: the signed programs still import what they
// did, keep their version, install and uninstall, and the uninstaller's copy
// in the temporary folder is the signed file.
TEST(Signing, SignedProgramsInstallAndUninstallAndTheCopyStaysSigned)
{
    const std::string dist = PackagesFolder() + "\\dist";
    for (const char* program : Programs) {
        PeFile signedFile(dist + "\\" + program);
        PeFile built(DistFolder() + "\\..\\bin\\" + program);
        ASSERT_TRUE(signedFile.valid()) << program;
        EXPECT_TRUE(signedFile.carriesSignature()) << program;
        EXPECT_FALSE(built.carriesSignature()) << program;
        EXPECT_EQ(signedFile.importedLibraries(), built.importedLibraries()) << program;
        std::string path = dist + "\\" + program;
        std::vector<char> version(GetFileVersionInfoSizeA(path.c_str(), nullptr));
        ASSERT_FALSE(version.empty()) << program;
        ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, version.size(), version.data()));
        char* text = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(version.data(), "\\StringFileInfo\\040904B0\\ProductVersion",
                                   reinterpret_cast<void**>(&text), &length))
            << program;
        EXPECT_STREQ(text, "1.0.0.0");
    }

    const std::string installDir = FreshFolder("signed") + "\\vexlo";
    ASSERT_EQ(RunProgram(dist + "\\setup.exe", "/silent /allusers /msicodes /path:" + installDir, SuiteRunLimit), 0);
    for (const char* program : {"uninstall.exe", "vexlo-user.exe"})
        EXPECT_EQ(ReadWholeFile(installDir + "\\" + program), ReadWholeFile(dist + "\\" + program)) << program;

    const std::string log = FreshFolder("signed-log") + "\\uninstall.log";
    ASSERT_TRUE(CutAt(installDir + "\\uninstall.exe", "/silent /msicodes", log, "uninstall (copy)"));
    std::vector<std::string> copies;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((TempFolder() + "\\VexloUninstall-*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        copies.push_back(TempFolder() + "\\" + found.cFileName + "\\uninstall.exe");
        FindClose(search);
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadWholeFile(copies[0]), ReadWholeFile(dist + "\\uninstall.exe"));
    EXPECT_TRUE(PeFile(copies[0]).carriesSignature());
    ClearCutCopies();

    EXPECT_EQ(RunProgram(installDir + "\\uninstall.exe", "/silent /msicodes", SuiteRunLimit), 0);
    EXPECT_TRUE(WaitForTheCopy(TempFolder()));
    EXPECT_FALSE(FolderExists(installDir));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, EntryKey));
}

// The package as Group Policy or Intune runs it: a failed install rolled
// back, an install, an upgrade over the suite and a removal through the
// suite's entry that a restart finishes, a new install before that restart,
// and a removal by the suite's own uninstaller. One entry shows throughout,
// and each removal leaves nothing registered.
TEST(Package, InstallsUpgradesAndRemovesTheSuiteRegisteredOnce)
{
    const std::string msiexec = SystemFolder() + "\\msiexec.exe";
    const std::string packageA = PackagesFolder() + "\\Vexlo-A.msi";
    const std::string packageB = PackagesFolder() + "\\Vexlo-B.msi";
    ASSERT_EQ(InstalledPackage(), "");

    // A file that cannot be staged: setup gives it up and rolls back, and so
    // does the package. (First, since Wine's rollback of a package also drops
    // the earlier package's upgrade code, which Windows keeps.)
    const std::string installDir = ProgramFiles() + "\\Vexlo";
    const std::string blocked = installDir + "\\vxglimmet.exe.vxnew";
    CreateDirectoryA(installDir.c_str(), nullptr);
    CreateDirectoryA(blocked.c_str(), nullptr);
    WriteWholeFile(blocked + "\\in the way", "");
    EXPECT_EQ(RunProgram(msiexec, "/i \"" + packageA + "\" /qn /norestart", SuiteRunLimit), 1603);
    EXPECT_EQ(InstalledPackage(), "");
    EXPECT_TRUE(VisibleEntries().empty());
    EXPECT_FALSE(FolderExists(ProgramFiles() + "\\Vexlo Package"));
    RemoveTree(installDir);

    const std::string log = FreshFolder("package-log") + "\\vexlo.log";
    ASSERT_EQ(RunProgram(msiexec, "/i \"" + packageA + "\" /qn /norestart VEXLOLOG=\"" + log + "\"", SuiteRunLimit), 0);
    EXPECT_NE(FinishedLog(log, "setup  exit code 0").find("setup  exit code 0"), std::string::npos);
    const std::string codeA = InstalledPackage();
    ASSERT_NE(codeA, "");
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, "Software\\ZERV Software\\Vexlets", "InstallPath"), installDir);
    EXPECT_TRUE(FileExists(installDir + "\\uninstall.exe"));
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, EntryKey, "DisplayVersion"), "1.0.0.0");
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, EntryKey, "UninstallString").bytes, PackageCommand(codeA, ""));
    EXPECT_EQ(VisibleEntries(), std::vector<std::string>{"ZervVexlets"});
    // For every user of the PC, as the system account installs.
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE,
                          "Software\\Microsoft\\Active Setup\\Installed Components\\ZervVexlets"));

    // The upgrade runs setup over the suite without removing it first (the
    // uninstaller would take the account's settings), and a held file is left
    // to the restart.
    WriteString(HKEY_CURRENT_USER, "Software\\ZERV Software\\Norrik", "Target", "D:\\Backups");
    HeldFile held(installDir + "\\vxglimmet.exe");
    ASSERT_NE(held.handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(RunProgram(msiexec, "/i \"" + packageB + "\" /qn /norestart", SuiteRunLimit), 3010);
    held.release();
    const std::string codeB = InstalledPackage();
    EXPECT_NE(codeB, codeA);
    EXPECT_NE(codeB, "");
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, "Software\\ZERV Software\\Norrik", "Target"), "D:\\Backups");
    EXPECT_EQ(FilesMatching(installDir, "*.vxnew"), std::vector<std::string>{"vxglimmet.exe.vxnew"});
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, EntryKey, "DisplayVersion"), "1.0.0.0");
    EXPECT_EQ(VisibleEntries(), std::vector<std::string>{"ZervVexlets"});
    const std::string quiet = PackageCommand(codeB, " /qn /norestart");
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, EntryKey, "QuietUninstallString").bytes, quiet);
    // Each build's folder bears its product code: the earlier one went with its package.
    EXPECT_TRUE(FilesMatching(ProgramFiles() + "\\Vexlo Package", "*").empty()); // folders only
    EXPECT_FALSE(FolderExists(ProgramFiles() + "\\Vexlo Package\\" + codeA));
    EXPECT_TRUE(FolderExists(ProgramFiles() + "\\Vexlo Package\\" + codeB));

    // Removed as winget or Chocolatey remove it, the entry's quiet command,
    // with a file in use: the restart finishes the job.
    HeldFile inUse(installDir + "\\vxorvex.exe");
    EXPECT_EQ(RunProgram(msiexec, quiet.substr(quiet.find("/x"), quiet.size() - quiet.find("/x") - 1), SuiteRunLimit),
              3010);
    inUse.release();
    EXPECT_TRUE(WaitForTheCopy(TempFolder()));
    EXPECT_EQ(InstalledPackage(), "");
    EXPECT_TRUE(VisibleEntries().empty());
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, EntryKey));
    EXPECT_FALSE(FolderExists(ProgramFiles() + "\\Vexlo Package"));

    // Installed again before that restart, then removed by its own
    // uninstaller, as the Start menu's entry does: the package goes with it.
    ASSERT_EQ(RunProgram(msiexec, "/i \"" + packageA + "\" /qn /norestart", SuiteRunLimit), 0);
    EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, "Software\\ZERV Software\\Vexlets", "InstallPath"), installDir);
    EXPECT_NE(InstalledPackage(), "");
    EXPECT_EQ(RunProgram(installDir + "\\uninstall.exe", "/silent /msicodes", SuiteRunLimit), 0);
    EXPECT_TRUE(WaitForTheCopy(TempFolder()));
    EXPECT_EQ(InstalledPackage(), "");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, EntryKey));
    EXPECT_FALSE(FolderExists(installDir));
    EXPECT_FALSE(FolderExists(ProgramFiles() + "\\Vexlo Package"));
}
