/*
 * Helpers that run and end the suite's programs the way deployment tools do, all by polling with
 * short sleeps. CutAt starts a program with a log, watches that log for a given line and then
 * terminates every process of the program's name. WaitForTheCopy and ClearCutCopies deal with the
 * uninstaller copies left in the temporary folder as VexloUninstall-* folders, either waiting for
 * them to vanish or removing them by force.
 */
#include "tests/support/suite_runs.h"

#include "tests/support/process_runner.h"
#include "tests/support/test_files.h"

bool WaitForTheCopy(const std::string& temp)
{
    // waited counts milliseconds in steps of 200, so false comes after 300 sleeps (60 s at
    // SuiteRunLimit 60000); no matching folder on the first look returns true at once.
    for (DWORD waited = 0;; waited += 200) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((temp + "\\VexloUninstall-*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return true;
        FindClose(search);
        if (waited >= SuiteRunLimit)
            return false;
        Sleep(200);
    }
}

std::string FinishedLog(const std::string& path, const std::string& lastLine)
{
    std::string log;
    // Rereads the whole file every 100 ms, up to 300 times (30 s); the assignment inside the
    // condition keeps the last read, so a timeout returns the log as it last stood.
    for (int wait = 0; wait < 300 && (log = ReadWholeFile(path)).find(lastLine) == std::string::npos; ++wait)
        Sleep(100);
    return log;
}

bool CutAt(const std::string& program, const std::string& arguments, const std::string& log, const std::string& line)
{
    // Deleting the old log first keeps a line left by an earlier run from ending the wait at once.
    DeleteFileA(log.c_str());
    StartedProcess run = StartProgram(program, arguments + " /log:\"" + log + "\"");
    // Only the file name after the last backslash, so EndProcessesNamed also reaches a copy run
    // from another folder.
    std::string name = program.substr(program.rfind('\\') + 1);
    // waited counts loop turns, each at least a 1 ms wait plus a full log read, so the real limit
    // is SuiteRunLimit ms or more.
    for (DWORD waited = 0; waited < SuiteRunLimit; ++waited) {
        // Looked at once more after the program ended: its copy may write on.
        bool ended = WaitForSingleObject(run.process, 1) == WAIT_OBJECT_0;
        if (ReadWholeFile(log).find(line) != std::string::npos) {
            EndProcessesNamed(name.c_str());
            WaitForExit(run, 5000);
            return true;
        }
        if (ended)
            break;
    }
    WaitForExit(run, 0);
    return false;
}

void ClearCutCopies()
{
    // Each turn removes the first match and searches again, at most 50 times; a folder still held
    // stays and is met again after the 100 ms sleep.
    for (int attempt = 0; attempt < 50; ++attempt) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((TempFolder() + "\\VexloUninstall-*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return;
        FindClose(search);
        RemoveTree(TempFolder() + "\\" + found.cFileName);
        Sleep(100);
    }
}
