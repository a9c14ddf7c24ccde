#include "setup/install/copy_engine.h"

#include <windows.h>
#include <shlobj.h>

#include "setup/state/distribution_check.h"
#include "setup/state/distribution_folder.h"
#include "setup/state/install_context.h"
#include "suite/catalogue/component_table.h"
#include "suite/catalogue/install_subfolders.h"
#include "suite/catalogue/suite_identity.h"
#include "suite/catalogue/waits.h"
#include "suite/run/platform_calls.h"
#include "suite/run/run_log.h"
#include "suite/run/running_tools.h"
#include "suite/system/delete_with_retry.h"
#include "suite/system/folder_pin.h"
#include "suite/system/folder_walk.h"
#include "suite/system/install_journal.h"
#include "suite/system/install_record.h"
#include "suite/text/path_text.h"
#include "suite/vexlo.h"

namespace {

// The backup tool's notifier may hold its own file; it lets go when the
// tool is released.
void ReleaseNotifier(const char* source)
{
    if (TextContains(source, "nknotify"))
        ReleaseBackupTool(Waits::SetupReleasesBackupTool);
}

bool InUse(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_USER_MAPPED_FILE;
}

// A silent run has the staged file put in place at the next restart, before
// anything can hold the old one. False where that cannot be arranged (no
// right to write the Session Manager's list).
bool ReplaceAtRestart(const PathBuffer& staged, const PathBuffer& target)
{
    if (!Platform.moveFileEx(staged.c_str(), target.c_str(), MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING))
        return false;
    LogLine("%s replaces %s at the next restart", staged.c_str(), target.c_str());
    return true;
}

enum class Copied { Now, AtRestart, No };

// One step of one file, tried again while something holds the file: the copy
// to its staged name, or the rename that puts it in place.
struct FileStep {
    const char* installDir; // null: the copy
    const char* entry;      // the place, relative to the install folder
    const PathBuffer& source;
    const PathBuffer& staged;
    const PathBuffer& target;
    mutable bool replaced = false; // the rename moved an older file to its backup

    bool once() const
    {
        return installDir ? PlaceStagedFile(installDir, entry, replaced)
                          : Platform.copyFile(source.c_str(), staged.c_str(), FALSE) != FALSE;
    }
};

class CopyWalk {
public:
    CopyResult result;
    bool explorerClosed = false;

    // False when the file was given up.
    bool run(const FileStep& step, const char* name)
    {
        made_ = 1;
        const char* what = step.installDir ? "placed" : "copied";
        if (step.once()) {
            LogLine("%s %s (attempts: 1)", what, step.target.c_str());
            return true;
        }
        // Waiting helps only a file that something holds. A silent run has no
        // one to ask about anything else (a full disk, a folder it may not
        // write to) and gives such a file up at once.
        DWORD error = GetLastError();
        Copied copied = InstallContext.silent && !InUse(error) ? Copied::No : retry(step, name);
        if (copied == Copied::No) {
            ++result.givenUp;
            LogLine("gave up %s (attempts: %d, error %lu)", step.target.c_str(), made_, error);
            return false;
        }
        if (copied == Copied::AtRestart) {
            ++result.scheduled;
            LogLine("scheduled %s (attempts: %d)", step.target.c_str(), made_);
        } else {
            LogLine("%s %s (attempts: %d)", what, step.target.c_str(), made_);
        }
        return true;
    }

private:
    int made_ = 0;

    bool attempts(const FileStep& step, const Retries& retries, bool closeExplorer)
    {
        for (int attempt = 0; attempt < retries.attempts; ++attempt) {
            ++made_;
            if (step.once())
                return true;
            ReleaseNotifier(step.source.c_str());
            if (closeExplorer) {
                VxCloseExplorerWindows();
                explorerClosed = true;
            }
            Platform.sleep(retries.pause);
        }
        return false;
    }

    Copied retry(const FileStep& step, const char* name)
    {
        Platform.sleep(Waits::CopyFirstPause);
        if (attempts(step, Waits::CopyBeforeAsking, false))
            return Copied::Now;
        // A silent run cannot ask: it has the file replaced at the next
        // restart, or where it may not, keeps trying a while, then gives it up.
        if (InstallContext.silent && step.installDir && ReplaceAtRestart(step.staged, step.target))
            return Copied::AtRestart;
        PathBuffer lower = step.source;
        CharLowerA(lower.buffer());
        bool library = TextContains(lower.c_str(), ".dll");
        if (InstallContext.silent)
            return attempts(step, Waits::SilentCopy, library) ? Copied::Now : Copied::No;

        // Room for the longest translation and a whole file name: nothing is cut.
        char cannotCopy[1024];
        wsprintfA(cannotCopy, VxTranslate("Cannot copy %s.", 0), name);
        for (;;) {
            MessageText message;
            ComposeMessage(message, cannotCopy, "\r\n\r\n",
                           library ? VxTranslate("Click OK to let setup close all Explorer windows and try copying "
                                                 "again. ::If this doesn't help, try installing into a different folder.",
                                                 0)
                                   : VxTranslate("Please close the application using it. Or, install into a different "
                                                 "folder. ::::Press OK to try copying again.",
                                                 0));
            if (ShowMessage(message.c_str(), MB_OKCANCEL | (library ? MB_ICONQUESTION : MB_ICONERROR)) != IDOK)
                return Copied::No;
            if (library) {
                VxCloseExplorerWindows();
                explorerClosed = true;
            }
            if (attempts(step, Waits::CopyAfterOk, false))
                return Copied::Now;
        }
    }
};

// A link where a file of ours goes: copied or moved onto, it would have the
// file land wherever it leads.
void RemoveLink(const char* path)
{
    if (RemoveLinkItself(path))
        LogLine("removed the link %s", path);
}

// The row of the subfolder the sorting puts a file of that name in, or null.
const SortedSubfolder* SubfolderOf(const char* name)
{
    for (const SortedSubfolder& subfolder : SortedSubfolders)
        if (ContainsAny(name, subfolder.patterns, subfolder.patternCount))
            return &subfolder;
    return nullptr;
}

// Where a file of the distribution lies once sorted, relative to the install
// folder ("Sounds\gnoop.wav"); false when that does not fit.
bool PlaceOf(const char* name, PathBuffer& place)
{
    const SortedSubfolder* subfolder = SubfolderOf(name);
    return subfolder ? JoinPath(place, subfolder->name, name) : place.assign(name);
}

// The subfolder as a folder of ours: made when missing. A file or a link in
// its place would have the sorted files land elsewhere, or nowhere.
bool MakeSubfolder(const PathBuffer& prefix, const SortedSubfolder& subfolder, PathBuffer& folder)
{
    if (!JoinPath(folder, prefix.c_str(), subfolder.name))
        return false;
    // A link by the subfolder's name goes as itself; should it stay, it is in the way.
    if (KindOf(folder.c_str()) == EntryKind::Link)
        RemoveLink(folder.c_str());
    if (CreateDirectoryA(folder.c_str(), nullptr))
        Platform.changeNotify(SHCNE_MKDIR, SHCNF_PATHA, folder.c_str(), nullptr);
    else if (KindOf(folder.c_str()) != EntryKind::Folder) {
        LogLine("%s is in the way of the subfolder setup needs", folder.c_str());
        return false;
    }
    return true;
}

// Every file of the distribution folder that setup installs (all but itself
// and what is no file of the suite's), with its path there and whether that fits.
template <typename Visit>
void ForEachSuiteFile(Visit visit)
{
    if (DistributionFolder.empty())
        SetDistributionFolder(nullptr);
    const char* sourceFolder = DistributionFolder.c_str();
    PathBuffer pattern;
    if (JoinPath(pattern, sourceFolder, "*.*"))
        ForEachEntry(pattern.c_str(), [&](const WIN32_FIND_DATAA& found) {
            const char* name = found.cFileName;
            // A link in the distribution folder could lead to any file of the machine.
            if (lstrcmpiA(name, "setup.exe") == 0 || lstrcmpiA(name, InstallRecordFile) == 0 ||
                lstrcmpiA(name, DistributionListName) == 0 || KindOf(found) != EntryKind::File ||
                !DistributionOffers(sourceFolder, name))
                return;
            PathBuffer source;
            bool fits = JoinPath(source, sourceFolder, name);
            visit(found, source, fits);
        });
}

// A file of a tool the selection left out: never copied, and its earlier
// copies go once the run has committed.
bool IsLeftOut(const char* name)
{
    for (const Component& component : ComponentTable) {
        if (component.selected)
            continue;
        const char* cursor = component.files.c_str();
        FixedString<99> file;
        while (NextFileName(cursor, file))
            if (lstrcmpiA(file.c_str(), name) == 0)
                return true;
    }
    return false;
}

const char* NameOf(const char* entry)
{
    int last = LastBackslash(entry);
    return last < 0 ? entry : entry + last + 1;
}

// Every file of the distribution this run installs, with where it goes
// relative to the install folder and whether that fits.
template <typename Visit>
void ForEachInstalledFile(const PathBuffer& prefix, Visit visit)
{
    ForEachSuiteFile([&](const WIN32_FIND_DATAA& found, PathBuffer& source, bool fits) {
        const char* name = found.cFileName;
        if (IsLeftOut(name))
            return;
        PathBuffer place;
        PathBuffer target;
        bool placed = fits && PlaceOf(name, place) && JoinPath(target, prefix.c_str(), place.c_str());
        // An earlier install for all users still has it run for new users: it is kept new.
        if (!InstallContext.allUsers && lstrcmpiA(name, Suite::UserProgram) == 0 &&
            (!placed || KindOf(target.c_str()) == EntryKind::Missing))
            return;
        visit(found, source, place, placed);
    });
}

bool PrefixOf(const PathBuffer& installDir, PathBuffer& prefix)
{
    return prefix.assign(installDir.c_str()) && AppendBackslashIfMissing(prefix);
}

// Held from the first copy or rename to the last: renamed away meanwhile and
// a link put in its place, it would have the suite's files land elsewhere.
bool HoldInstallFolder(const PathBuffer& installDir, PathBuffer& prefix, FolderPin& folder)
{
    if (!PrefixOf(installDir, prefix))
        return false;
    if (!folder.hold(installDir.c_str()))
        LogLine("could not hold %s against being renamed meanwhile", installDir.c_str());
    return true;
}

// A read-only source leaves a read-only copy, which would not go otherwise.
void DropStaged(const PathBuffer& staged)
{
    SetFileAttributesA(staged.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(staged.c_str());
}

} // namespace

ULONGLONG SelectedSuiteBytes(const PathBuffer& installDir)
{
    PathBuffer prefix;
    ULONGLONG bytes = 0;
    if (PrefixOf(installDir, prefix))
        ForEachInstalledFile(prefix, [&](const WIN32_FIND_DATAA& found, PathBuffer&, PathBuffer&, bool) {
            bytes += (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        });
    return bytes;
}

bool HasRoomForSuite(const PathBuffer& installDir)
{
    // The new files stand beside the ones they replace until the run ends.
    ULONGLONG needed = SelectedSuiteBytes(installDir);
    // The folder a dialog's user typed may not be there yet: its drive is.
    PathBuffer folder = installDir;
    while (KindOf(folder.c_str()) != EntryKind::Folder && CutAtLastBackslash(folder)) {
    }
    ULARGE_INTEGER available;
    ULARGE_INTEGER total;
    ULARGE_INTEGER free;
    if (!Platform.diskFreeSpace(folder.c_str(), &available, &total, &free)) {
        LogLine("could not ask the free space of %s (error %lu)", folder.c_str(), GetLastError());
        return true;
    }
    if (available.QuadPart >= needed)
        return true;
    LogLine("not enough space on the drive of %s: %lu KiB needed, %lu KiB available", installDir.c_str(),
            static_cast<unsigned long>((needed + 1023) / 1024), static_cast<unsigned long>(available.QuadPart / 1024));
    return false;
}

void PlanSuiteFiles(const PathBuffer& installDir, InstallJournal& journal)
{
    journal.entries.clear();
    journal.subfoldersMade = 0;
    PathBuffer prefix;
    if (!PrefixOf(installDir, prefix))
        return;
    for (unsigned i = 0; i < sizeof(InstallSubfolder::All) / sizeof(InstallSubfolder::All[0]); ++i) {
        PathBuffer path;
        if (JoinPath(path, prefix.c_str(), InstallSubfolder::All[i]) && KindOf(path.c_str()) != EntryKind::Folder)
            journal.subfoldersMade |= 1u << i;
    }
    ForEachInstalledFile(prefix, [&](const WIN32_FIND_DATAA&, PathBuffer&, PathBuffer& place, bool placed) {
        if (placed && !journal.entries.add(place.c_str()))
            LogLine("could not note %s in the journal", place.c_str());
    });
}

CopyResult StageSuiteFiles(const PathBuffer& installDir, const InstallJournal& journal)
{
    PathBuffer prefix;
    FolderPin folder;
    if (!HoldInstallFolder(installDir, prefix, folder))
        return {};
    FolderPin pins[sizeof(SortedSubfolders) / sizeof(SortedSubfolders[0])];
    bool ready[sizeof(SortedSubfolders) / sizeof(SortedSubfolders[0])] = {};
    for (unsigned i = 0; i < sizeof(SortedSubfolders) / sizeof(SortedSubfolders[0]); ++i) {
        PathBuffer path;
        ready[i] = MakeSubfolder(prefix, SortedSubfolders[i], path) && pins[i].hold(path.c_str());
    }
    CopyWalk walk;
    ForEachInstalledFile(prefix, [&](const WIN32_FIND_DATAA& found, PathBuffer& source, PathBuffer& place,
                                     bool placed) {
        const char* name = found.cFileName;
        const SortedSubfolder* subfolder = SubfolderOf(name);
        PathBuffer staged;
        PathBuffer target;
        // A name that does not fit beside the folder cannot be copied there whole.
        if (!placed || !journal.entries.has(place.c_str()) ||
            !BesidePath(prefix.c_str(), place.c_str(), StagedSuffix, staged) ||
            !JoinPath(target, prefix.c_str(), place.c_str()) || (subfolder && !ready[subfolder - SortedSubfolders])) {
            ++walk.result.givenUp;
            LogLine("gave up %s: its place in the install folder cannot be reached", name);
            return;
        }
        // Copied onto, a link or a hard link would have the file written
        // wherever it leads, and an earlier run's read-only leftover refuses it.
        if (KindOf(staged.c_str()) == EntryKind::Link)
            RemoveLink(staged.c_str());
        else if (KindOf(staged.c_str()) == EntryKind::File)
            DropStaged(staged);
        if (!walk.run(FileStep{nullptr, place.c_str(), source, staged, target}, name)) {
            DropStaged(staged);
        }
    });
    if (walk.explorerClosed)
        VxRestoreExplorer();
    return walk.result;
}

CopyResult CommitSuiteFiles(const PathBuffer& installDir, const InstallJournal& journal, PlacedFiles& placed)
{
    PathBuffer prefix;
    FolderPin folder;
    if (!HoldInstallFolder(installDir, prefix, folder))
        return {};
    FolderPin pins[sizeof(InstallSubfolder::All) / sizeof(InstallSubfolder::All[0])];
    for (unsigned i = 0; i < sizeof(pins) / sizeof(pins[0]); ++i) {
        PathBuffer path;
        if (JoinPath(path, prefix.c_str(), InstallSubfolder::All[i]))
            pins[i].hold(path.c_str());
    }
    CopyWalk walk;
    journal.entries.forEach([&](const char* entry) {
        PathBuffer staged;
        PathBuffer target;
        // What the staging gave up keeps its older file.
        if (!BesidePath(prefix.c_str(), entry, StagedSuffix, staged) || KindOf(staged.c_str()) != EntryKind::File ||
            !JoinPath(target, prefix.c_str(), entry))
            return;
        bool older = KindOf(target.c_str()) == EntryKind::File;
        // A read-only older copy in a subfolder stays, as it always has.
        if (older && LastBackslash(entry) >= 0 && (GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_READONLY)) {
            DropStaged(staged);
            if (InstallContext.silent) {
                ++walk.result.givenUp;
                LogLine("gave up %s: the older copy is read-only", target.c_str());
            }
            return;
        }
        FileStep step{prefix.c_str(), entry, staged, staged, target};
        if (!walk.run(step, NameOf(entry)))
            DropStaged(staged);
        else if (KindOf(staged.c_str()) == EntryKind::Missing &&
                 !(step.replaced ? placed.replaced : placed.fresh).add(entry))
            LogLine("could not note %s as placed", entry);
    });
    if (walk.explorerClosed)
        VxRestoreExplorer();
    return walk.result;
}

bool RecordSuiteFiles(const PathBuffer& installDir, const InstallRecord& earlier)
{
    PathBuffer prefix;
    if (!PrefixOf(installDir, prefix))
        return false;
    // What the earlier record named and is still there, and every file of
    // this distribution where it now lies: the next setup and the uninstaller
    // act on this list alone. The left-out tools' files go at the run's end,
    // and are named until then: a run cut off before leaves them to the uninstaller.
    InstallRecord record;
    auto keep = [&](const char* entry) {
        PathBuffer path;
        if (JoinPath(path, prefix.c_str(), entry) && KindOf(path.c_str()) == EntryKind::File && !record.add(entry))
            LogLine("could not record %s", entry);
    };
    earlier.forEach(keep);
    ForEachInstalledFile(prefix, [&](const WIN32_FIND_DATAA&, PathBuffer&, PathBuffer& place, bool placed) {
        if (placed)
            keep(place.c_str());
    });
    // Without it the uninstaller would fall back to the suite's lists, which
    // in a shared folder may name the user's files.
    if (record.write(prefix.c_str()))
        return true;
    LogLine("could not write the record of the installed files");
    return false;
}

DWORD InstalledSuiteKiB(const PathBuffer& installDir)
{
    // The suite's files where the sorting put them; other programs' files in
    // a shared folder are not the suite's size.
    ULONGLONG bytes = 0;
    PathBuffer prefix;
    if (!PrefixOf(installDir, prefix))
        return 0;
    ForEachInstalledFile(prefix, [&](const WIN32_FIND_DATAA&, PathBuffer&, PathBuffer& place, bool placed) {
        PathBuffer path;
        WIN32_FILE_ATTRIBUTE_DATA file;
        if (placed && JoinPath(path, prefix.c_str(), place.c_str()) &&
            GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &file) &&
            KindOf(file.dwFileAttributes) == EntryKind::File)
            bytes += (static_cast<ULONGLONG>(file.nFileSizeHigh) << 32) | file.nFileSizeLow;
    });
    // And the record of them, which goes with them.
    PathBuffer record;
    WIN32_FILE_ATTRIBUTE_DATA file;
    if (JoinPath(record, prefix.c_str(), InstallRecordFile) &&
        GetFileAttributesExA(record.c_str(), GetFileExInfoStandard, &file))
        bytes += file.nFileSizeLow;
    return static_cast<DWORD>((bytes + 1023) / 1024);
}

void RemoveDeselectedFiles(const PathBuffer& installDir)
{
    PathBuffer prefix;
    if (!prefix.assign(installDir.c_str()) || !AppendBackslashIfMissing(prefix))
        return;
    PathBuffer languages;
    PathBuffer help;
    // Never through a link, nor through a folder swapped for one meanwhile:
    // it would lead the deletes into another folder.
    FolderPin languagesPin;
    FolderPin helpPin;
    bool haveLanguages =
        JoinPath(languages, prefix.c_str(), InstallSubfolder::Languages) && languagesPin.hold(languages.c_str());
    bool haveHelp = JoinPath(help, prefix.c_str(), InstallSubfolder::Help) && helpPin.hold(help.c_str());
    for (const Component& component : ComponentTable) {
        if (component.selected)
            continue;
        const char* cursor = component.files.c_str();
        FixedString<99> name;
        while (NextFileName(cursor, name)) {
            DeleteFileWithRetry(prefix.c_str(), name.c_str());
            if (haveLanguages)
                DeleteFileWithRetry(languages.c_str(), name.c_str());
            if (haveHelp)
                DeleteFileWithRetry(help.c_str(), name.c_str());
        }
    }
}
