/*
 * Reads a run's switches from its command line into an UninstallRun, and turns each UninstallExit
 * into the process's exit code through a table with one row per way a run ends. The first four
 * enum values are the results a silent copy reports to its first stage as a plain int, and
 * IsReport accepts exactly that range, so any other number, such as the -1 of a wait without a
 * report, counts as none.
 */
#include "uninstall/stages/uninstall_run.h"

#include "suite/run/exit_codes.h"
#include "suite/text/command_switches.h"

namespace {

// Each way a run ends, in the uninstaller's own codes and in Windows Installer's.
constexpr ExitCodeRow<UninstallExit> ExitCodes[] = {
    {UninstallExit::Removed, 1, InstallerCode::Success},
    {UninstallExit::RestartNeeded, 3010, InstallerCode::RestartNeeded},
    {UninstallExit::Incomplete, 2, InstallerCode::Failed},
    {UninstallExit::NotRegistered, 2, InstallerCode::NotInstalled},
    {UninstallExit::NothingRemoved, 3, InstallerCode::Failed},
    {UninstallExit::AnotherRunInProgress, 3, InstallerCode::AnotherRunInProgress},
    {UninstallExit::Ended, 1, InstallerCode::Success},
    {UninstallExit::Cancelled, 1, InstallerCode::Cancelled},
    {UninstallExit::EndedUnfinished, 1, InstallerCode::Failed},
    {UninstallExit::AnotherRunAnnounced, 1, InstallerCode::AnotherRunInProgress},
};
static_assert(HasOneRowPerExit(ExitCodes), "one row for each way a run of the uninstaller ends");

} // namespace

// IsReport tests a range, so these four must stay 0 to 3 and together; a new result inserted among
// them would be taken for a report.
static_assert(static_cast<int>(UninstallExit::Removed) == 0 && static_cast<int>(UninstallExit::RestartNeeded) == 1 &&
                  static_cast<int>(UninstallExit::Incomplete) == 2 &&
                  static_cast<int>(UninstallExit::NotRegistered) == 3,
              "a silent copy's results come first");
bool IsReport(int reported)
{
    return reported >= static_cast<int>(UninstallExit::Removed) &&
           reported <= static_cast<int>(UninstallExit::NotRegistered);
}

UninstallRun ReadUninstallRun(const char* commandLine)
{
    UninstallRun run = {commandLine, FindSwitch(commandLine, "/internally", LetterCase::Exact) != nullptr,
                        FindSwitch(commandLine, "/silent") != nullptr, FindSwitch(commandLine, "/msicodes") != nullptr,
                        {}};
    PathBuffer package;
    // Unless the value is read, the package keeps its empty start.
    if (ReadSwitchValue(commandLine, "/msiproduct:", package) == SwitchValue::Read)
        ReadProductCode(package.c_str(), package.length(), run.package);
    return run;
}

int ExitCodeOf(const UninstallRun& run, UninstallExit exit)
{
    // With installerCodes the row's InstallerCode is returned, otherwise its own number:
    // Incomplete gives 2.
    return ExitCodeOf(ExitCodes, exit, run.installerCodes);
}
