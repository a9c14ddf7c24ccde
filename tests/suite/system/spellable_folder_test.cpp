// Temporary and profile folders whose names the ANSI code page cannot spell:
// "Łódź" lacks two letters in Western European (1252), Wine's default.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <string>

#include "suite/system/shell_folders.h"
#include "suite/system/spellable_folder.h"
#include "suite/system/temp_folder.h"
#include "suite/system/user_values.h"
#include "tests/support/registry_sandbox.h"
#include "tests/support/test_files.h"

TEST(UnspellableFolders, AreReachedByTheirShortNameOrNotAtAll)
{
    RegistrySandbox sandbox{"spellable"};
    const std::string root = FreshFolder("spellable");
    const std::wstring folder = std::wstring(root.begin(), root.end()) + L"\\\u0141\u00F3d\u017A";
    const std::wstring gone = folder + L"\\gone";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    CloseHandle(CreateFileW((folder + L"\\mark.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));

    PathBuffer spelled;
    // Not "Lodz", as best fit would have it, which another user could own.
    ASSERT_TRUE(SpellableFolder(folder.c_str(), spelled));
    EXPECT_TRUE(FileExists(std::string(spelled.c_str()) + "\\mark.txt")) << spelled.c_str();
    ASSERT_TRUE(SpellableFolder(std::wstring(root.begin(), root.end()).c_str(), spelled));
    EXPECT_STREQ(spelled.c_str(), root.c_str()); // long parts and all
    EXPECT_FALSE(SpellableFolder(gone.c_str(), spelled)); // no short name
    EXPECT_TRUE(spelled.empty());

    SetEnvironmentVariableW(L"TMP", folder.c_str());
    ASSERT_TRUE(TempFolderPath(spelled));
    EXPECT_TRUE(FileExists(std::string(spelled.c_str()) + "mark.txt")) << spelled.c_str();
    SetEnvironmentVariableW(L"TMP", gone.c_str());
    EXPECT_FALSE(TempFolderPath(spelled));
    char windows[MAX_PATH] = "";
    GetSystemWindowsDirectoryA(windows, MAX_PATH);
    ASSERT_TRUE(WindowsTempFolder(spelled));
    EXPECT_STREQ(spelled.c_str(), (std::string(windows) + "\\Temp\\").c_str());

    // The application-data folder and the values and shortcuts placed there.
    const char* const Pondry = "Software\\ZERV Software\\Pondry";
    auto setAppData = [](const std::wstring& path) {
        const wchar_t* const shellFolders =
            L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
        HKEY key;
        RegCreateKeyExW(HKEY_CURRENT_USER, shellFolders, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
        RegSetValueExW(key, L"AppData", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    };
    setAppData(folder);
    EXPECT_TRUE(WriteUserValue(UserValue::AutosaveFolder, PathBuffer()));
    const std::string autosave = ReadString(HKEY_CURRENT_USER, Pondry, "PathToAutoPN");
    EXPECT_TRUE(GetFileAttributesW((folder + L"\\PNAutoSave").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(FolderExists(autosave)) << autosave;
    ASSERT_TRUE(SpecialFolderPath(CSIDL_APPDATA, "Vexlo.lnk", spelled));
    EXPECT_EQ(spelled.c_str(), autosave.substr(0, autosave.rfind('\\')) + "\\Vexlo.lnk");

    // Neither an application-data folder nor a usable temporary one: no
    // autosave folder rather than one that is not there.
    RemoveTree(autosave);
    DeleteTree(HKEY_CURRENT_USER, Pondry);
    setAppData(L"q:\\nowhere");
    EXPECT_FALSE(WriteUserValue(UserValue::AutosaveFolder, PathBuffer()));
    EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, Pondry, "PathToAutoPN").found);
    SetEnvironmentVariableW(L"TMP", nullptr);
}
