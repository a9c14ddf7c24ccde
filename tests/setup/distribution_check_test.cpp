// The distribution folder is checked before setup changes anything: each way
// a file can be missing or damaged names that file.
#include <gtest/gtest.h>

#include <string>

#include "setup/state/distribution_check.h"
#include "tests/support/test_files.h"

namespace {

class DistributionCheck : public testing::Test {
protected:
    // A copy of the build's distribution folder, its list included.
    void SetUp() override
    {
        folder = FreshFolder("distribution-check");
        for (const std::string& name : FilesMatching(DistFolder(), "*"))
            ASSERT_TRUE(CopyFileA((DistFolder() + "\\" + name).c_str(), (folder + "\\" + name).c_str(), FALSE));
    }

    // The name the check reports, or "" for a complete folder.
    std::string Missing() const
    {
        PathBuffer missing;
        bool complete = DistributionIsComplete(folder.c_str(), missing);
        EXPECT_EQ(complete, missing.empty());
        return missing.c_str();
    }

    std::string List() const { return folder + "\\" + DistributionListName; }

    // Waits until Wine sees what a Unix program did to `name`: the program's
    // end does not reach the Windows side.
    void WaitForFolderState(const std::string& name, bool folderThere)
    {
        std::string path = folder + "\\" + name;
        for (int wait = 0; wait < 50 && FolderExists(path) != folderThere; ++wait)
            Sleep(100);
        ASSERT_EQ(FolderExists(path), folderThere) << name;
    }

    // Takes `name` away and checks that it is what the check reports.
    void ExpectReported(const std::string& name, const std::string& damage)
    {
        std::string path = folder + "\\" + name;
        std::string copy = path + ".kept";
        ASSERT_TRUE(MoveFileA(path.c_str(), copy.c_str())) << name;
        std::string link = "\"" + UnixPath(folder) + "/" + name + "\"";
        if (damage == "empty") {
            WriteWholeFile(path, "");
        } else if (damage == "folder") {
            CreateDirectoryA(path.c_str(), nullptr);
        } else if (damage == "link") {
            // Planted by another account, to a folder of its own: to Wine a
            // Unix symlink to a folder is a reparse point, as a junction is to
            // Windows. (Wine shows a link to a file as a plain file.)
            RunUnix("ln -s \"" + UnixPath(FreshFolder("distribution-check-planted")) + "\" " + link);
            WaitForFolderState(name, true);
        }
        EXPECT_EQ(Missing(), name) << damage;
        if (damage == "link") {
            RunUnix("rm -f " + link);
            WaitForFolderState(name, false);
        } else if (damage == "folder") {
            RemoveDirectoryA(path.c_str());
        } else {
            DeleteFileA(path.c_str());
        }
        ASSERT_TRUE(MoveFileA(copy.c_str(), path.c_str())) << name;
    }

    std::string folder;
};

} // namespace

TEST_F(DistributionCheck, TheBuildsFolderIsCompleteWithItsListAndWithout)
{
    EXPECT_TRUE(FileExists(DistFolder() + "\\" + DistributionListName));
    PathBuffer missing;
    EXPECT_TRUE(DistributionIsComplete((DistFolder() + "\\").c_str(), missing)) << missing.c_str();
    EXPECT_EQ(Missing(), "");
    ASSERT_TRUE(DeleteFileA(List().c_str()));
    EXPECT_EQ(Missing(), "");
}

TEST_F(DistributionCheck, ATableFileMissingEmptyOrNoPlainFileIsReported)
{
    // Without the list, only the suite's tables can tell.
    ASSERT_TRUE(DeleteFileA(List().c_str()));
    ExpectReported("uninstall.exe", "gone");
    ExpectReported("Vexlo.dll", "gone");
    ExpectReported("vexlo-user.exe", "gone");
    ExpectReported("Pondry_Lang.txt", "gone");
    ExpectReported("vxlumio.exe", "empty");
    ExpectReported("Vexlo.hlp", "folder");
    ExpectReported("gnoop.wav", "link");
    ExpectReported("vxnkmenu.dll", "link");
    EXPECT_EQ(Missing(), "");
}

TEST_F(DistributionCheck, AFileThatDiffersFromTheListIsReported)
{
    // One changed byte, the size unchanged: a damaged download.
    std::string program = ReadWholeFile(folder + "\\vxtovin.exe");
    std::string damaged = program;
    damaged[damaged.size() / 2] ^= 1;
    WriteWholeFile(folder + "\\vxtovin.exe", damaged);
    EXPECT_EQ(Missing(), "vxtovin.exe");
    WriteWholeFile(folder + "\\vxtovin.exe", program);

    // A file only the list names, and setup.exe, which no table names.
    std::string list = ReadWholeFile(List());
    WriteWholeFile(List(), list + std::string(64, 'a') + "  Extras.txt\r\n");
    EXPECT_EQ(Missing(), "Extras.txt");
    WriteWholeFile(List(), list);
    ExpectReported("setup.exe", "gone");

    // sha256sum's other forms: LF only, capital digits, "*" for binary files.
    std::string unix;
    for (char c : list)
        if (c != '\r')
            unix += c;
    std::string upper = unix;
    CharUpperBuffA(&upper[0], 64);
    upper[65] = '*';
    WriteWholeFile(List(), upper);
    EXPECT_EQ(Missing(), "");

    // A list that another account could have written to lead the check
    // elsewhere, or that is cut or empty, is itself damaged.
    for (const std::string& line : {std::string(64, '0') + "  ..\\setup.exe", std::string(64, '0') + "  C:x",
                                    std::string(64, '0') + " setup.exe", std::string(63, '0') + "  setup.exe",
                                    std::string(64, 'g') + "  setup.exe"}) {
        WriteWholeFile(List(), unix + line + "\n");
        EXPECT_EQ(Missing(), DistributionListName) << line;
    }
    WriteWholeFile(List(), "");
    EXPECT_EQ(Missing(), DistributionListName);
    WriteWholeFile(List(), std::string(5000, 'x'));
    EXPECT_EQ(Missing(), DistributionListName);
}
