#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>

#include "setup/driver/settings_backup.h"
#include "suite/catalogue/suite_identity.h"
#include "tests/support/platform_recorder.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/test_files.h"

namespace {

// Points GetTempPathA at a folder of the test's own for the object's lifetime.
class TemporaryFolderOverride {
public:
    explicit TemporaryFolderOverride(const std::string& folder)
    {
        char old[MAX_PATH] = {};
        hadOld_ = GetEnvironmentVariableA("TMP", old, sizeof(old)) > 0;
        old_ = old;
        SetEnvironmentVariableA("TMP", folder.c_str());
    }
    ~TemporaryFolderOverride() { SetEnvironmentVariableA("TMP", hadOld_ ? old_.c_str() : nullptr); }

private:
    bool hadOld_;
    std::string old_;
};

DWORD WINAPI OwnedByUsersWhenPlanted(HANDLE file, SE_OBJECT_TYPE, SECURITY_INFORMATION, PSID* owner, PSID*, PACL*,
                                     PACL*, PSECURITY_DESCRIPTOR* descriptor)
{
    char path[MAX_PATH] = "";
    GetFinalPathNameByHandleA(file, path, sizeof(path), 0);
    const char* account = strstr(path, "20180101") ? "O:BU" : "O:BA";
    BOOL defaulted;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(account, SDDL_REVISION_1, descriptor, nullptr) ||
        !GetSecurityDescriptorOwner(*descriptor, owner, &defaulted))
        return ERROR_INVALID_PARAMETER;
    return ERROR_SUCCESS;
}

} // namespace

TEST(SettingsBackup, FileNameCarriesTheLocalTimeStamp)
{
    std::string temp = FreshFolder("backup-name");
    TemporaryFolderOverride tmp(temp);
    SYSTEMTIME time = {};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = 7;
    time.wHour = 13;
    time.wMinute = 18;
    time.wSecond = 50;
    time.wMilliseconds = 123;
    PathBuffer path;
    ASSERT_TRUE(BuildBackupFilePath(time, path));
    // The temporary folder exactly as the platform gives it, trailing backslash included.
    EXPECT_EQ(std::string(path.c_str()), temp + "\\\\Vexlo Settings before Setup 20261207-131850.123");

    time.wMonth = 1;
    time.wHour = 0;
    time.wMilliseconds = 5;
    ASSERT_TRUE(BuildBackupFilePath(time, path));
    EXPECT_EQ(std::string(path.c_str()), temp + "\\\\Vexlo Settings before Setup 20260107-001850.005");
}

TEST(SettingsBackup, SavesTheUsersBranchIntoANewFileAndKeepsTheNewestFive)
{
    InitialiseRuntimeLibrary(GetModuleHandleA(nullptr), SuiteProgram::Setup);
    std::string temp = FreshFolder("backup-file");
    TemporaryFolderOverride tmp(temp);
    RegistrySandbox sandbox("backup");
    WriteString(HKEY_CURRENT_USER, "Software\\ZERV Software\\Norrik", "Target", "D:\\Backups");
    WriteDword(HKEY_CURRENT_USER, "Software\\ZERV Software\\Vexlets", "GeneralLanguage", 2);
    // Six earlier backups, listed out of date order, and names that only look
    // like one or are dated after this run.
    const char* earlier[] = {"20240105-100000.000", "20220101-000000.000", "20250301-080000.500",
                             "20240105-100000.001", "20230630-235959.999", "20250301-080000.499"};
    for (const char* stamp : earlier)
        WriteWholeFile(temp + "\\Vexlo Settings before Setup " + stamp, "REGEDIT4\r\n");
    const char* others[] = {"20200101-000000.000.txt", "2020010-000000.000", "notes", "99991231-235959.999"};
    for (const char* name : others)
        WriteWholeFile(temp + "\\Vexlo Settings before Setup " + name, "mine");
    CreateDirectoryA((temp + "\\Vexlo Settings before Setup 20190101-000000.000").c_str(), nullptr);
    // An old name that another account planted and owns (under Wine every
    // file is the user's own: its owner comes through the platform-call table).
    WriteWholeFile(temp + "\\Vexlo Settings before Setup 20180101-000000.000", "planted");
    PlatformRecorder platform;
    Platform.securityInfo = OwnedByUsersWhenPlanted;

    BackupUserSettings();

    // This run's backup is the one dated after every earlier one.
    std::vector<std::string> files = FilesMatching(temp, "Vexlo Settings before Setup 20*-*.*");
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    files = {files.back()};
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(Vexlo Settings before Setup \d{8}-\d{6}\.\d{3})")));
    std::vector<std::string> expected = {"20240105-100000.000", "20240105-100000.001", "20250301-080000.499", "20250301-080000.500",
                                         files[0].substr(28), "notes", "20200101-000000.000.txt",
                                         "2020010-000000.000", "99991231-235959.999", "20180101-000000.000"};
    for (std::string& name : expected)
        name = "Vexlo Settings before Setup " + name;
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> left = FilesMatching(temp, "*");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, expected);
    EXPECT_NE(GetFileAttributesA((temp + "\\Vexlo Settings before Setup 20190101-000000.000").c_str()),
              INVALID_FILE_ATTRIBUTES);
    std::string content = ReadWholeFile(temp + "\\" + files[0]);
    EXPECT_EQ(content.rfind("REGEDIT4\r\n", 0), 0u);
    EXPECT_NE(content.find("[HKEY_CURRENT_USER\\Software\\ZERV Software\\Norrik]\r\n\"Target\"=\"D:\\\\Backups\"\r\n"),
              std::string::npos)
        << content;
    EXPECT_NE(content.find("\"GeneralLanguage\"=dword:00000002"), std::string::npos) << content;
}

TEST(SettingsBackup, TemporaryFolderTooDeepForTheNameWritesNothing)
{
    std::string deep = FreshFolder("backup-deep");
    while (deep.size() < MAX_PATH - 40) {
        deep += "\\" + std::string(20, 'd');
        CreateDirectoryA(deep.c_str(), nullptr);
    }
    TemporaryFolderOverride tmp(deep);
    PathBuffer path;
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_FALSE(BuildBackupFilePath(now, path));
    BackupUserSettings();
    EXPECT_TRUE(FilesMatching(deep, "*").empty());
}
