#include "uninstall/removal/file_removal.h"

#include <windows.h>
#include <shlobj.h>

#include "suite/catalogue/install_subfolders.h"
#include "suite/catalogue/removed_files.h"
#include "suite/catalogue/waits.h"
#include "suite/run/platform_calls.h"
#include "suite/run/run_log.h"
#include "suite/system/delete_with_retry.h"
#include "suite/system/folder_pin.h"
#include "suite/system/folder_walk.h"
#include "suite/system/install_record.h"
#include "suite/system/pending_operations.h"
#include "suite/text/fixed_string.h"
#include "suite/text/path_text.h"
#include "suite/vexlo.h"

namespace {

template <typename Visit>
void ForEachRemoved(RemovedAs as, Visit visit)
{
    for (const RemovedFile& file : RemovedFiles)
        if (file.as == as)
            visit(file);
}

// What setup recorded is what goes; an install from before the record goes
// by the catalogue's lists. The record itself always goes, last.
struct Installed {
    InstallRecord record;
    bool recorded = false;

    void read(const char* folder)
    {
        recorded = record.read(folder);
        LogLine(recorded ? "removing what setup recorded in %s" : "no record of setup's in %s: removing by the suite's lists",
                folder);
    }
    bool removes(const char* name) const
    {
        return !recorded || record.has(name) || lstrcmpiA(name, InstallRecordFile) == 0;
    }
};

// The ones later steps take, each in its own way.
bool RemovedByLaterStep(const char* entry)
{
    for (const RemovedFile& file : RemovedFiles)
        if (file.as != RemovedAs::SuiteFile && lstrcmpiA(file.name, entry) == 0)
            return true;
    return false;
}

// WinHelp writes its index beside a help file it has shown.
void RemoveHelpIndex(RemovalWalk& walk, const char* folder, const char* entry)
{
    const char* const extensions[] = {".gid", ".GID"};
    int length = lstrlenA(entry);
    if (length < 4 || lstrcmpiA(entry + length - 4, ".hlp") != 0)
        return;
    for (const char* extension : extensions) {
        PathBuffer index;
        if (index.assign(entry, static_cast<unsigned>(length - 4)) && index.append(extension))
            walk.deleteFromFolder(folder, index.c_str());
    }
}

void RemoveSuiteFiles(RemovalWalk& walk, const char* folder, const Installed& installed)
{
    if (!installed.recorded) {
        ForEachRemoved(RemovedAs::SuiteFile,
                       [&](const RemovedFile& file) { walk.deleteFromFolder(folder, file.name); });
        return;
    }
    installed.record.forEach([&](const char* entry) {
        if (RemovedByLaterStep(entry))
            return;
        walk.deleteFromFolder(folder, entry);
        RemoveHelpIndex(walk, folder, entry);
        // A file a setup left staged or kept aside, when it could not finish.
        const char* const suffixes[] = {StagedSuffix, BackupSuffix};
        for (const char* suffix : suffixes) {
            PathBuffer beside;
            if (beside.assign(entry) && beside.append(suffix))
                walk.deleteFromFolder(folder, beside.c_str());
        }
    });
}

// Sounds and music that earlier releases left beside the programs. At the
// root of a drive or share the sounds there are the user's: only the suite's
// own go, by name (earlier releases could install at a root). A recorded
// install's sounds went by the record.
void RemoveSounds(RemovalWalk& walk, const char* folder, const Installed& installed)
{
    if (installed.recorded)
        return;
    if (ShapeOfFolder(folder) == FolderShape::Root) {
        for (const char* sound : SuiteSounds)
            walk.deleteFromFolder(folder, sound);
        return;
    }
    PathBuffer pattern;
    if (!JoinPath(pattern, folder, "*.*"))
        return;
    ForEachEntry(pattern.c_str(), [&](const WIN32_FIND_DATAA& found) {
        // A folder by a sound's name is nobody's sound.
        if (KindOf(found) != EntryKind::Folder && ContainsAny(found.cFileName, SoundPatterns, SoundPatternCount))
            walk.deleteFromFolder(folder, found.cFileName);
    });
}

// Explorer's context menus and running tools may hold a library; only the
// user can let us close Explorer to free it, and a silent run never asks.
void RemoveLibraries(RemovalWalk& walk, const char* folder, const Installed& installed)
{
    // Translated once, before the library can be closed with Explorer; a
    // translation too long for the message shows the English text.
    const char* const english = "To finish, Uninstall needs to close all Explorer windows.";
    MessageText question;
    if (!question.assign(VxTranslate(english, 0)) && !question.assign(english))
        question.clear();
    bool explorerClosed = false;
    ForEachRemoved(RemovedAs::HeldLibrary, [&](const RemovedFile& library) {
        PathBuffer path;
        // The first stage's own library waits until that stage has ended.
        if (!installed.removes(library.name) || !JoinPath(path, folder, library.name) ||
            (walk.silent() && library.firstStage) || walk.isOwn(path.c_str()))
            return;
        if (KindOf(path.c_str()) != EntryKind::File) {
            walk.deleteFromFolder(folder, library.name);
            return;
        }
        DeleteFileA(path.c_str());
        if (!PathExists(path.c_str()))
            return;
        if (!walk.silent() && ShowMessage(question.c_str(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
            VxCloseExplorerWindows();
            explorerClosed = true;
        }
        if (!DeleteWithRetry(path.c_str(), IfMissing::Attempt, ShellNotice::None, Waits::HeldLibrary))
            walk.leaveForRestart(path.c_str());
    });
    if (explorerClosed)
        VxRestoreExplorer();
}

void RemoveSubfolders(RemovalWalk& walk, const char* folder, const Installed& installed)
{
    // At a root ("C:", "C:\", a share) these folder names may well be the
    // user's own, and in a recorded install what is left in them is.
    bool emptyOnly = installed.recorded || ShapeOfFolder(folder) == FolderShape::Root;
    ForEachRemoved(RemovedAs::Subfolder, [&](const RemovedFile& subfolder) {
        PathBuffer path;
        if (!JoinPath(path, folder, subfolder.name))
            return;
        if (!emptyOnly) {
            walk.removeFolderWhole(path.c_str());
            return;
        }
        EntryKind kind = KindOf(path.c_str());
        if (kind == EntryKind::Link)
            walk.removeLink(path.c_str());
        if (kind != EntryKind::Folder || RemoveDirectoryA(path.c_str()))
            return;
        // Once what is scheduled in it has gone, so does the folder, unless
        // the user's own files keep it.
        if (walk.silent() && walk.scheduled() > 0)
            walk.leaveForRestart(path.c_str());
    });
}

// Whether `folder` holds nothing but the entry `name`.
bool HoldsOnly(const char* folder, const char* name)
{
    PathBuffer pattern;
    if (!JoinPath(pattern, folder, "*.*"))
        return false;
    bool others = false;
    ForEachEntry(pattern.c_str(), [&](const WIN32_FIND_DATAA& found) {
        others = others || (!IsDotEntry(found.cFileName) && lstrcmpiA(found.cFileName, name) != 0);
    });
    return !others;
}

// The folder, and the maker's folder with its last product, then the shell hears of it.
void RemoveInstallFolder(RemovalWalk& walk, const char* installDir)
{
    RemoveDirectoryA(installDir);
    bool scheduled = walk.silent() && walk.scheduled() > 0;
    if (scheduled)
        walk.leaveForRestart(installDir);

    // In any letter case: setup takes a "/path:" folder in lower case.
    PathBuffer parent;
    if (parent.assign(installDir) && CutAtLastBackslash(parent)) {
        PathBuffer lower = parent;
        CharLowerA(lower.buffer());
        if (TextContains(lower.c_str(), "\\zerv software")) {
            RemoveDirectoryA(parent.c_str());
            // Once the install folder goes at the restart, so does the maker's
            // folder that held nothing else.
            int name = LastBackslash(installDir);
            if (scheduled && HoldsOnly(parent.c_str(), installDir + name + 1))
                walk.leaveForRestart(parent.c_str());
        }
    }
    Platform.changeNotify(SHCNE_RMDIR, SHCNF_PATHA, installDir, nullptr);
    Platform.changeNotify(0, SHCNF_FLUSH, nullptr, nullptr);
}

// Everything but the install folder itself and, for a silent run, what the
// first stage runs from.
void RemoveSuiteFilesAndFolders(RemovalWalk& walk, const char* installDir, const Installed& installed)
{
    // Held while the deletes go through their paths, the subfolders let go
    // of before they go themselves.
    FolderPin folder;
    if (!folder.hold(installDir))
        LogLine("could not hold %s against being renamed meanwhile", installDir);
    {
        FolderPin subfolders[sizeof(InstallSubfolder::All) / sizeof(InstallSubfolder::All[0])];
        for (size_t i = 0; i < sizeof(subfolders) / sizeof(subfolders[0]); ++i) {
            PathBuffer path;
            if (JoinPath(path, installDir, InstallSubfolder::All[i]))
                subfolders[i].hold(path.c_str());
        }
        RemoveSuiteFiles(walk, installDir, installed);
        RemoveSounds(walk, installDir, installed);
        // The interactive first stage has ended: its program goes before the
        // library it needs, so that one cut in between is never left unable to start.
        if (!walk.silent())
            ForEachRemoved(RemovedAs::Uninstaller, [&](const RemovedFile& file) {
                if (file.firstStage && installed.removes(file.name))
                    walk.deleteFromFolder(installDir, file.name);
            });
        RemoveLibraries(walk, installDir, installed);
    }
    RemoveSubfolders(walk, installDir, installed);
}

} // namespace

// A silent setup's replacement at the next restart would bring a program back.
bool RemoveInstalledFiles(const char* installDir)
{
    ClearPendingOperations(installDir, PendingKinds::Replacements);
    Leftovers leftovers;
    RemovalWalk walk(RemovalMode::Interactive, leftovers);
    Installed installed;
    installed.read(installDir);
    RemoveSuiteFilesAndFolders(walk, installDir, installed);
    {
        FolderPin folder;
        folder.hold(installDir);
        ForEachRemoved(RemovedAs::Uninstaller, [&](const RemovedFile& file) {
            if (installed.removes(file.name))
                walk.deleteFromFolder(installDir, file.name);
        });
    }
    RemoveInstallFolder(walk, installDir);
    return leftovers.failed == 0;
}

void RemoveInstalledFilesSilently(const char* installDir, Leftovers& leftovers)
{
    ClearPendingOperations(installDir, PendingKinds::Replacements);
    RemovalWalk walk(RemovalMode::Silent, leftovers);
    Installed installed;
    installed.read(installDir);
    RemoveSuiteFilesAndFolders(walk, installDir, installed);
}

void RemoveFirstStageFiles(const char* installDir, Leftovers& leftovers)
{
    ClearPendingOperations(installDir, PendingKinds::Replacements);
    RemovalWalk walk(RemovalMode::Silent, leftovers);
    Installed installed;
    installed.read(installDir);
    {
        FolderPin folder;
        folder.hold(installDir);
        // The program before the library it loaded, and the record last.
        const RemovedAs steps[] = {RemovedAs::Uninstaller, RemovedAs::HeldLibrary};
        for (RemovedAs step : steps)
            ForEachRemoved(step, [&](const RemovedFile& file) {
                if (file.firstStage && installed.removes(file.name))
                    walk.deleteFromFolder(installDir, file.name);
            });
        walk.deleteFromFolder(installDir, InstallRecordFile);
    }
    RemoveInstallFolder(walk, installDir);
}
