#include "uninstall/stages/second_stage.h"

#include <windows.h>

#include "suite/catalogue/suite_keys.h"
#include "suite/catalogue/waits.h"
#include "suite/run/platform_calls.h"
#include "suite/run/run_log.h"
#include "suite/system/folders_of_others.h"
#include "suite/system/install_journal.h"
#include "suite/system/install_path.h"
#include "suite/system/registry_keys.h"
#include "suite/system/private_folder.h"
#include "suite/text/fixed_string.h"
#include "suite/text/path_text.h"
#include "suite/vexlo.h"
#include "uninstall/removal/file_removal.h"
#include "uninstall/removal/package_removal.h"
#include "uninstall/removal/registry_cleanup.h"
#include "uninstall/removal/shortcut_removal.h"
#include "uninstall/removal/suite_folder.h"
#include "uninstall/stages/batch_file.h"
#include "uninstall/stages/stage_result.h"

namespace {

bool HasInstallPath()
{
    PathBuffer folder;
    return ReadInstallPath(folder);
}

// Both kinds of second stage begin with these.
void RemoveShortcutsAndRegistry()
{
    {
        LoggedStage stage("removing shortcuts");
        RemoveShortcuts();
    }
    LoggedStage stage("cleaning the registry");
    CleanRegistry();
}

void WriteBatch()
{
    LoggedStage stage("writing the batch file");
    // The batch file removes the copies beside the running program and then
    // their folder: never the neighbours of a program that runs elsewhere.
    if (!RunsFromPrivateFolder()) {
        LogLine("not running as the copy: no batch file");
        return;
    }
    PathBuffer folder;
    DWORD length = GetModuleFileNameA(nullptr, folder.buffer(), folder.bufferSize());
    if (length == 0 || length >= folder.bufferSize())
        return;
    folder.settle();
    if (CutAtLastBackslash(folder))
        WriteSelfDeletingBatch(folder.c_str());
}

UninstallExit ResultOf(const Leftovers& leftovers)
{
    if (leftovers.failed > 0)
        return UninstallExit::Incomplete;
    return leftovers.scheduled > 0 ? UninstallExit::RestartNeeded : UninstallExit::Removed;
}

// The MSI package goes once the suite has, however the suite was removed.
PackageRemoval RemovePackages(const UninstallRun& run)
{
    LoggedStage stage("removing the suite's MSI packages");
    return RemoveSuitePackages(run.package);
}

// Before the first file goes: the version (deployment tools then see the
// suite as not installed), and what a setup cut off in the folder left half done.
void BeginRemoval(const PathBuffer& folder)
{
    RemoveEntryVersion();
    if (!folder.empty() && FinishCutRun(folder.c_str()))
        LogLine("finished the setup that was cut off in %s", folder.c_str());
}

UninstallExit SilentSecondStage(const UninstallRun& run)
{
    StageResult result;
    // Without the report channel no first stage waits: the removing still goes on.
    if (!result.adopt(run.commandLine))
        LogLine("no first stage waits for the result");

    Leftovers leftovers;
    PathBuffer folder;
    // Looked at before anything goes: the silent first stage leaves the entry to us.
    bool registered = KeyExists(HKEY_LOCAL_MACHINE, SuiteKeys::UninstallEntry) || HasInstallPath();
    bool found = ReadSuiteFolder(folder);
    if (!found)
        ++leftovers.failed;
    BeginRemoval(folder);
    RemoveShortcutsAndRegistry();
    // Left behind, it would have Windows run a program that is gone at every new user's logon.
    if (KeyExists(HKEY_LOCAL_MACHINE, SuiteKeys::ActiveSetupComponent, KEY_WOW64_64KEY))
        ++leftovers.failed;
    if (found) {
        LoggedStage stage("removing files");
        RemoveInstalledFilesSilently(folder.c_str(), leftovers);
    }
    UninstallExit exitCode = ResultOf(leftovers);
    // "InstallPath" and the entry go once all is removed, or when no folder
    // was found, which a second run could not find either. After any other
    // failure the deployment tool's next attempt finds the uninstaller and its folder.
    if ((exitCode != UninstallExit::Incomplete || !found) && !RemoveInstallAnchor())
        exitCode = UninstallExit::Incomplete;
    if (exitCode == UninstallExit::Incomplete && found) {
        VxWriteSuiteValue(HKEY_LOCAL_MACHINE, SuiteKeys::InstallPath, folder.c_str());
        LogLine("kept InstallPath %s for the next attempt", folder.c_str());
    }
    if (exitCode == UninstallExit::Incomplete && !registered) {
        LogLine("nothing of the suite was registered");
        exitCode = UninstallExit::NotRegistered;
    }
    bool suiteGone = exitCode == UninstallExit::Removed || exitCode == UninstallExit::RestartNeeded;
    // Also when nothing of the suite was left: an earlier run may have left the package.
    if (suiteGone || exitCode == UninstallExit::NotRegistered) {
        PackageRemoval packages = RemovePackages(run);
        if (packages == PackageRemoval::RestartNeeded && exitCode == UninstallExit::Removed)
            exitCode = UninstallExit::RestartNeeded;
        if (packages == PackageRemoval::Left && suiteGone)
            exitCode = UninstallExit::Incomplete;
    }
    LogLine("reporting %d to the first stage", ExitCodeOf(run, exitCode));
    result.report(static_cast<int>(exitCode));
    // Its last lines first: two programs appending to one file at once may
    // lose a line of either where the file system does not append atomically.
    bool firstStageEnded = result.waitForFirstStage(Waits::FirstStageEndLimit);

    if (found && suiteGone) {
        LoggedStage stage("removing the first stage's program and library");
        if (!firstStageEnded)
            LogLine("the first stage has not ended");
        // Reported already: what stays now is at least scheduled, and the
        // folder with it.
        RemoveFirstStageFiles(folder.c_str(), leftovers);
    }
    WriteBatch();
    return exitCode;
}

void InteractiveSecondStage(const UninstallRun& run)
{
    PathBuffer folder;
    if (!ReadSuiteFolder(folder))
        ShowMessage("Cannot find install path to remove files.", MB_OK);
    BeginRemoval(folder);
    RemoveShortcutsAndRegistry();
    bool whole = true;
    if (!folder.empty()) {
        LoggedStage stage("removing files");
        whole = RemoveInstalledFiles(folder.c_str());
    }
    // While files of the suite are left, the list of programs still offers
    // the uninstaller that can remove them.
    if (whole && RemoveInstallAnchor())
        RemovePackages(run);
    else if (!whole)
        LogLine("kept InstallPath and the uninstall entry: files of the suite are left");
    WriteBatch();
}

} // namespace

bool RunsFromPrivateFolder()
{
    PathBuffer program;
    DWORD length = GetModuleFileNameA(nullptr, program.buffer(), program.bufferSize());
    if (length == 0 || length >= program.bufferSize())
        return false;
    program.settle();
    return CutAtLastBackslash(program) && IsPrivateFolder(program.c_str());
}

UninstallExit SecondStage(const UninstallRun& run)
{
    if (run.silent)
        return SilentSecondStage(run);
    InteractiveSecondStage(run);
    return UninstallExit::Ended;
}
