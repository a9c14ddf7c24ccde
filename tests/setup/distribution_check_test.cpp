// The distribution folder is checked before setup changes anything: each way
// a file can be missing or damaged names that file.
#include <gtest/gtest.h>

#include <algorithm>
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

    // Takes `name` away and checks that it is what the check reports.
    void ExpectReported(const std::string& name, const std::string& damage)
    {
        std::string path = folder + "\\" + name;
        ASSERT_TRUE(MoveFileA(path.c_str(), (path + ".kept").c_str())) << name;
        if (damage == "empty")
            WriteWholeFile(path, "");
        else if (damage == "folder")
            CreateDirectoryA(path.c_str(), nullptr);
        EXPECT_EQ(Missing(), name) << damage;
        RemoveDirectoryA(path.c_str());
        DeleteFileA(path.c_str());
        ASSERT_TRUE(MoveFileA((path + ".kept").c_str(), path.c_str())) << name;
    }

    std::string folder;
};

} // namespace

TEST_F(DistributionCheck, ATableFileMissingEmptyOrNoPlainFileIsReported)
{
    EXPECT_TRUE(FileExists(List()));
    EXPECT_EQ(Missing(), "");
    // Without the list, only the suite's tables can tell.
    ASSERT_TRUE(DeleteFileA(List().c_str()));
    EXPECT_EQ(Missing(), "");
    ExpectReported("uninstall.exe", "gone");
    ExpectReported("gnoop.wav", "gone");
    ExpectReported("Pondry_Lang.txt", "gone");
    ExpectReported("vxlumio.exe", "empty");
    ExpectReported("Vexlo.hlp", "folder");
}

TEST_F(DistributionCheck, AFileThatDiffersFromTheListIsReported)
{
    // One changed byte, the size unchanged: a damaged download.
    std::string program = ReadWholeFile(folder + "\\vxtovin.exe");
    program[program.size() / 2] ^= 1;
    WriteWholeFile(folder + "\\vxtovin.exe", program);
    EXPECT_EQ(Missing(), "vxtovin.exe");
    CopyFileA((DistFolder() + "\\vxtovin.exe").c_str(), (folder + "\\vxtovin.exe").c_str(), FALSE);

    // A file only the list names, and setup.exe, which no table names.
    std::string list = ReadWholeFile(List());
    WriteWholeFile(List(), list + std::string(64, 'a') + "  Extras.txt\r\n");
    EXPECT_EQ(Missing(), "Extras.txt");
    WriteWholeFile(List(), list);
    ExpectReported("setup.exe", "gone");

    // A large file is hashed beside the reading of the list. One that matches
    // passes; with two faults at once the one the list names first is
    // reported, though the other, the next file and missing, is found first.
    const std::string large = folder + "\\Large.dat";
    const std::string zeros = "dae4d3dce1bb0a9414f61a65ee07622fa225ec01e6efe6df6e78f9ad5c58480d  Large.dat\r\n";
    std::string next = list.substr(66, list.find('\r') - 66);
    WriteWholeFile(large, std::string(320 * 1024, '\0'));
    WriteWholeFile(List(), zeros + list);
    EXPECT_EQ(Missing(), "");
    WriteWholeFile(large, std::string(320 * 1024, '\1'));
    ASSERT_TRUE(MoveFileA((folder + "\\" + next).c_str(), (folder + "\\" + next + ".kept").c_str())) << next;
    EXPECT_EQ(Missing(), "Large.dat") << next;
    WriteWholeFile(large, std::string(320 * 1024, '\0'));
    EXPECT_EQ(Missing(), next);
    ASSERT_TRUE(MoveFileA((folder + "\\" + next + ".kept").c_str(), (folder + "\\" + next).c_str()));
    WriteWholeFile(List(), list);

    // sha256sum's other forms: LF only, capital digits, "*" for binary files.
    std::string unix = list;
    unix.erase(std::remove(unix.begin(), unix.end(), '\r'), unix.end());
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
