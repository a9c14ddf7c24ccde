// A folder held while a run works through its path: nobody renames it away
// to put a link in its place, and a link is never held as a folder.
#include <gtest/gtest.h>

#include <string>

#include "suite/system/folder_pin.h"
#include "tests/support/test_files.h"

TEST(FolderPin, AHeldFolderCannotBeRenamedOrRemovedAndALinkIsNotHeld)
{
    const std::string root = FreshFolder("folder-pin");
    const std::string folder = root + "\\Help";
    CreateDirectoryA(folder.c_str(), nullptr);
    {
        FolderPin pin;
        ASSERT_TRUE(pin.hold(folder.c_str()));
        EXPECT_FALSE(MoveFileA(folder.c_str(), (root + "\\Moved").c_str()));
        EXPECT_FALSE(RemoveDirectoryA(folder.c_str()));
        // What is inside stays the run's to change.
        WriteWholeFile(folder + "\\x.txt", "x");
        EXPECT_TRUE(DeleteFileA((folder + "\\x.txt").c_str()));
    }
    EXPECT_TRUE(MoveFileA(folder.c_str(), (root + "\\Moved").c_str()));

    RunUnix("ln -s \"" + UnixPath(root + "\\Moved") + "\" \"" + UnixPath(folder) + "\"");
    FolderPin link;
    EXPECT_FALSE(link.hold(folder.c_str()));
    EXPECT_FALSE(link.hold((root + "\\missing").c_str()));
    RunUnix("rm \"" + UnixPath(folder) + "\"");
}
