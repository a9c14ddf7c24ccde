// Runs of the suite's programs as deployment tools see them: ended from
// outside, and waited for until the uninstaller's copy is gone.
#pragma once

#include <windows.h>

#include <string>

// How long one run of setup or the uninstaller may take in a test.
constexpr DWORD SuiteRunLimit = 60000;

// Whether the uninstaller's copy ended (its batch file removed its folder in
// `temp`) within the limit.
bool WaitForTheCopy(const std::string& temp);

// The log at `path` once it holds `lastLine` (its writer's exit code), or as it
// is after 30 s.
std::string FinishedLog(const std::string& path, const std::string& lastLine);

// Ends `program` as a deployment tool's time limit or a power cut does
// (TerminateProcess), with every process of that name (an uninstaller's copy
// too), once its log holds `line`; it may have gone a few steps further.
// False when it ended before.
bool CutAt(const std::string& program, const std::string& arguments, const std::string& log, const std::string& line);

// Removes the copies a cut uninstall left in the temporary folder, with no
// batch file to remove them.
void ClearCutCopies();
