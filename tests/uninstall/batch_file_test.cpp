// The self-deleting batch file, written and run for real.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_files.h"
#include "uninstall/stages/batch_file.h"

namespace {

class BatchFile : public testing::Test {
protected:
    bool WaitUntilGone(const std::string& path, DWORD timeoutMs)
    {
        for (DWORD waited = 0; (FileExists(path) || FolderExists(path)) && waited < timeoutMs; waited += 100)
            Sleep(100);
        return !FileExists(path) && !FolderExists(path);
    }

    // A "ping" where the command interpreter would find one by name: it
    // leaves the marker when it runs.
    void PlantPing(const std::string& folder)
    {
        WriteWholeFile(folder + "\\ping.bat", "@echo ran> \"" + marker + "\"\r\n");
    }

    std::string root = FreshFolder("batch file");
    std::string marker = root + "\\planted ping ran.txt";
};

} // namespace

TEST_F(BatchFile, TextNamesPingByItsFullPathAndKeepsPercentAndAmpersandLiteral)
{
    BatchText text;
    ASSERT_TRUE(BuildBatchText("C:\\50%off & more\\vx1.tmp", "C:\\50%off & more\\vx1.tmp\\delme1.bat",
                               "C:\\WINDOWS\\system32", text));
    EXPECT_EQ(std::string(text.c_str()),
              "\r\n"
              "@echo off\r\n"
              "set vexloRound=0\r\n"
              ":myLabel\r\n"
              "if %vexloRound% GTR 60 goto myEnd\r\n"
              "if not %vexloRound%==0 \"C:\\WINDOWS\\system32\\ping.exe\" -n 2 127.0.0.1 > nul\r\n"
              "set /a vexloRound=vexloRound+1\r\n"
              "del \"C:\\50%%off & more\\vx1.tmp\\uninstall.exe\"\r\n"
              "del \"C:\\50%%off & more\\vx1.tmp\\Vexlo.dll\"\r\n"
              "if exist \"C:\\50%%off & more\\vx1.tmp\\uninstall.exe\" goto myLabel\r\n"
              "if exist \"C:\\50%%off & more\\vx1.tmp\\Vexlo.dll\" goto myLabel\r\n"
              ":myEnd\r\n"
              "del \"C:\\50%%off & more\\vx1.tmp\\delme1.bat\" & rd \"C:\\50%%off & more\\vx1.tmp\"\r\n");
}

TEST_F(BatchFile, TakesTheNextFreeNumberAndDeletesTheCopiesAndItselfButNothingElse)
{
    std::string folder = root + "\\vx1.tmp";
    CreateDirectoryA(folder.c_str(), nullptr);
    WriteWholeFile(folder + "\\delme1.bat", "older");
    WriteWholeFile(folder + "\\delme2.bat", "older");
    PlantPing(folder);
    WriteWholeFile(folder + "\\uninstall.exe", "copy");
    // Held for a while, as by the second stage still ending.
    WriteWholeFile(folder + "\\vexlo.dll", "copy");
    HeldFile held(folder + "\\vexlo.dll");

    WriteSelfDeletingBatch((folder + "\\").c_str());
    std::string batch = folder + "\\delme3.bat";
    std::string written = ReadWholeFile(batch);
    EXPECT_EQ(written.substr(0, 12), "\r\n@echo off\r");
    EXPECT_NE(written.find("del \"" + batch + "\" & rd \"" + folder + "\"\r\n"), std::string::npos) << written;

    EXPECT_TRUE(WaitUntilGone(folder + "\\uninstall.exe", 10000));
    Sleep(1500);
    EXPECT_TRUE(FileExists(folder + "\\vexlo.dll"));
    EXPECT_TRUE(FileExists(batch));
    held.release();
    EXPECT_TRUE(WaitUntilGone(folder + "\\vexlo.dll", 10000));
    EXPECT_TRUE(WaitUntilGone(batch, 10000));
    // A folder that holds more stays, with all of it.
    Sleep(500);
    EXPECT_EQ(ReadWholeFile(folder + "\\delme1.bat"), "older");
    EXPECT_TRUE(FileExists(folder + "\\delme2.bat"));
    EXPECT_FALSE(FileExists(marker));
}

// The temporary folder is everyone's: what lies there, or on a PATH that
// names it, never runs, and a percent sign or ampersand in its name is no
// command.
TEST_F(BatchFile, RemovesItsFolderFromAStrangelyNamedTemporaryFolderAndRunsNothingFromThere)
{
    std::string temp = root + "\\50%off & Temp";
    std::string folder = temp + "\\vx1.tmp";
    CreateDirectoryA(temp.c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    PlantPing(temp);
    char path[4096] = "";
    GetEnvironmentVariableA("PATH", path, sizeof(path));
    SetEnvironmentVariableA("PATH", (temp + ";" + path).c_str());
    WriteWholeFile(folder + "\\uninstall.exe", "copy");
    WriteWholeFile(folder + "\\Vexlo.dll", "copy");
    HeldFile held(folder + "\\Vexlo.dll");

    WriteSelfDeletingBatch(folder.c_str());
    SetEnvironmentVariableA("PATH", path);
    Sleep(1500);
    held.release();

    EXPECT_TRUE(WaitUntilGone(folder, 10000));
    EXPECT_FALSE(FileExists(marker));
}
