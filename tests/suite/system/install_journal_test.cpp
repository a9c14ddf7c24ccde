// The journal a cut-off setup leaves, as the next run reads and finishes it.
#include <gtest/gtest.h>

#include <string>

#include "suite/system/install_journal.h"
#include "tests/support/test_files.h"

namespace {

InstallJournal Journal(JournalPhase phase)
{
    InstallJournal journal;
    journal.phase = phase;
    journal.folderMade = true;
    journal.subfoldersMade = 4; // Help
    for (const char* entry : {"vxglimmet.exe", "Vexlo.dll", "Help\\Glimmet.hlp"})
        EXPECT_TRUE(journal.entries.add(entry));
    return journal;
}

// Release A in place, release B staged beside it with a help file A lacks;
// in a commit one program has already stepped aside.
void CutOff(const std::string& folder, JournalPhase phase)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "\\Help").c_str(), nullptr);
    WriteWholeFile(folder + (phase == JournalPhase::Commit ? "\\vxglimmet.exe.vxold" : "\\vxglimmet.exe"), "A");
    WriteWholeFile(folder + "\\vxglimmet.exe.vxnew", "B");
    WriteWholeFile(folder + "\\Vexlo.dll", "A");
    WriteWholeFile(folder + "\\Vexlo.dll.vxnew", "B");
    WriteWholeFile(folder + "\\Help\\Glimmet.hlp.vxnew", "B");
    ASSERT_TRUE(Journal(phase).write(folder.c_str()));
}

} // namespace

TEST(InstallJournal, ReadsWhatWasWrittenAndTakesACutJournalForARollback)
{
    const std::string folder = FreshFolder("journal-read");
    EXPECT_EQ(InstallJournal().read(folder.c_str()), JournalPhase::None);
    ASSERT_TRUE(Journal(JournalPhase::Commit).write(folder.c_str()));
    InstallJournal read;
    EXPECT_EQ(read.read(folder.c_str()), JournalPhase::Commit);
    EXPECT_TRUE(read.folderMade);
    EXPECT_EQ(read.subfoldersMade, 4u);
    EXPECT_STREQ(read.entries.text(), "vxglimmet.exe\r\nVexlo.dll\r\nHelp\\Glimmet.hlp\r\n");

    // Cut before its end, or naming what is no file of the folder: a commit is
    // completed only from a journal written whole.
    const std::string path = folder + "\\Vexlo Journal.txt";
    const std::string whole = ReadWholeFile(path);
    for (const std::string& damaged : {whole.substr(0, whole.size() - 5), whole.substr(0, 20), std::string(),
                                       std::string("Vexlo journal\r\ncommit\r\nmade 0\r\n..\\..\\boot.ini\r\n")}) {
        WriteWholeFile(path, damaged);
        EXPECT_EQ(read.read(folder.c_str()), JournalPhase::Staging) << damaged;
        EXPECT_FALSE(read.entries.has("..\\..\\boot.ini"));
    }
}

TEST(InstallJournal, ACutStagingRollsBackAndACutCommitIsCompleted)
{
    const std::string root = FreshFolder("journal-finish");
    const std::string staging = root + "\\staging";
    const std::string commit = root + "\\commit";
    CutOff(staging, JournalPhase::Staging);
    CutOff(commit, JournalPhase::Commit);
    // An earlier run's backup, still there: no older file of this run's.
    WriteWholeFile(staging + "\\Vexlo.dll.vxold", "older");

    EXPECT_TRUE(FinishCutRun(staging.c_str()));
    EXPECT_TRUE(FinishCutRun(commit.c_str()));
    EXPECT_FALSE(FinishCutRun(commit.c_str()));

    // Release A back, the folder the run made kept for what it holds.
    EXPECT_EQ(FilesMatching(staging, "*"), (std::vector<std::string>{"Vexlo.dll", "vxglimmet.exe"}));
    EXPECT_EQ(ReadWholeFile(staging + "\\vxglimmet.exe"), "A");
    EXPECT_EQ(ReadWholeFile(staging + "\\Vexlo.dll"), "A");
    EXPECT_FALSE(FolderExists(staging + "\\Help"));
    // Release B whole, nothing kept aside, and recorded for the uninstaller.
    EXPECT_EQ(FilesMatching(commit, "*"), (std::vector<std::string>{"Vexlo Files.txt", "Vexlo.dll", "vxglimmet.exe"}));
    EXPECT_EQ(ReadWholeFile(commit + "\\Vexlo Files.txt"), "vxglimmet.exe\r\nVexlo.dll\r\nHelp\\Glimmet.hlp\r\n");
    EXPECT_EQ(ReadWholeFile(commit + "\\vxglimmet.exe"), "B");
    EXPECT_EQ(ReadWholeFile(commit + "\\Vexlo.dll"), "B");
    EXPECT_EQ(FilesMatching(commit + "\\Help", "*"), std::vector<std::string>{"Glimmet.hlp"});
}
