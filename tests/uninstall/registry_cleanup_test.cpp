// Removing keys and values that setup registered, in a sandboxed registry.
#include <gtest/gtest.h>

#include <string>

#include "suite/system/registry_keys.h"
#include "tests/support/platform_recorder.h"
#include "tests/support/registry_sandbox.h"
#include "uninstall/removal/registry_cleanup.h"

namespace {

// Each test gets a registry sandbox named "registry-cleanup" and a recorder of platform calls.
class RegistryCleanup : public testing::Test {
protected:
    RegistrySandbox sandbox{"registry-cleanup"};
    PlatformRecorder platform;
};

} // namespace

TEST_F(RegistryCleanup, DeleteKeyTreeEmptiesDepthFirstOrTakesTheWholeKey)
{
    // This plants a tree with a branch four keys deep and two shorter ones, each with a value.
    for (const char* leaf : {"Tool\\A\\B\\C\\D", "Tool\\A\\B2", "Tool\\E"})
        WriteString(HKEY_CURRENT_USER, std::string("Software\\Deep\\") + leaf, "v", "x");
    WriteString(HKEY_CURRENT_USER, "Software\\Deep\\Tool", "kept", "value");

    // SubkeysOnly removes every subkey below Tool but keeps Tool and its own values.
    DeleteKeyTree(HKEY_CURRENT_USER, "Software\\Deep\\Tool", KeyTreeMode::SubkeysOnly);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Deep\\Tool"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Deep\\Tool\\A"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Deep\\Tool\\E"));
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, "Software\\Deep\\Tool", "kept"), "value");

    WriteString(HKEY_CURRENT_USER, "Software\\Deep\\Tool\\X\\Y", "v", "x");
    // WholeKey also removes Tool itself, while its parent stays.
    DeleteKeyTree(HKEY_CURRENT_USER, "Software\\Deep\\Tool", KeyTreeMode::WholeKey);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Deep\\Tool"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Deep"));

    // Directly below the root, and a key that is not there.
    WriteString(HKEY_CLASSES_ROOT, ".vxg\\ShellNew", "NullFile", "");
    DeleteKeyTree(HKEY_CLASSES_ROOT, ".vxg", KeyTreeMode::WholeKey);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".vxg"));
    // Nothing is checked after these calls: deleting missing keys, in either mode, only has to
    // return.
    DeleteKeyTree(HKEY_CLASSES_ROOT, "Missing\\Key", KeyTreeMode::WholeKey);
    DeleteKeyTree(HKEY_CLASSES_ROOT, "Missing", KeyTreeMode::SubkeysOnly);
}

// The .zip key goes for any letter case of the archive type, together with its ShellNew subkey.
// Another type, or an empty default, keeps it.
TEST_F(RegistryCleanup, ZipAssociationGoesOnlyWhenItNamesTheArchiveType)
{
    for (const char* type : {"zervbrolla", "ZERVBROLLA", "ZervBrolla"}) {
        WriteString(HKEY_CLASSES_ROOT, ".zip", nullptr, type);
        WriteString(HKEY_CLASSES_ROOT, ".zip\\ShellNew", "NullFile", "");
        CleanRegistry();
        EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".zip")) << type;
    }
    for (const char* type : {"CompressedFolder", ""}) {
        WriteString(HKEY_CLASSES_ROOT, ".zip", nullptr, type);
        CleanRegistry();
        EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, ".zip")) << type;
    }
}

// Maker keys go unless another product still needs one. The help value and the install anchor
// follow their own rules.
TEST_F(RegistryCleanup, MakerKeysGoUnlessAnotherProductKeepsOne)
{
    WriteString(HKEY_CURRENT_USER, "Software\\ZERV Software", "Registered", "yes");
    WriteString(HKEY_CURRENT_USER, "Software\\ZERV Software\\Pondry\\Layouts\\Desk 1", "x", "1");
    WriteString(HKEY_CURRENT_USER, "Software\\ZERV Software\\Vexlets\\Windows", "x", "1");
    WriteString(HKEY_LOCAL_MACHINE, "Software\\ZERV Software\\Vexlets", "InstallPath", "C:\\Vexlo");
    WriteString(HKEY_LOCAL_MACHINE, "Software\\ZERV Software\\Other Product", "InstallPath", "C:\\Other");
    WriteString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\Help", "Vexlo.hlp", "C:\\Vexlo\\Help");
    WriteString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\Help", "Other.hlp", "C:\\Other");
    WriteString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved",
                "{00000000-0001-5A45-5256-0020e48020af}", "Vexlo Ambro");

    CleanRegistry();
    // The second call finds nothing and changes nothing.
    CleanRegistry(); // a second run finds nothing and does no harm
    // The next attempt's way to the folder stays until the files are gone.
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\ZERV Software\\Vexlets"));
    // The anchor is the machine's Vexlets key, kept until RemoveInstallAnchor is called.
    EXPECT_TRUE(RemoveInstallAnchor());

    // The user's maker key goes whole, including the "Registered" value on the maker key itself.
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\ZERV Software"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\ZERV Software\\Vexlets"));
    // Another product's key keeps the machine's maker key.
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\ZERV Software\\Other Product"));
    // Only the suite's help value goes; Other.hlp stays.
    EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\Help", "Vexlo.hlp").found);
    EXPECT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\Help", "Other.hlp").found);
    EXPECT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved",
                          "{00000000-0001-5A45-5256-0020e48020af}")
                    .found);
    // Only the layout type tells the shell, once per run.
    EXPECT_EQ(platform.notificationsOf(SHCNE_ASSOCCHANGED), 2u);

    // Once the other product is gone, cleanup and anchor removal take the machine's maker key as
    // well.
    DeleteTree(HKEY_LOCAL_MACHINE, "Software\\ZERV Software\\Other Product");
    CleanRegistry();
    EXPECT_TRUE(RemoveInstallAnchor());
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\ZERV Software"));
}
