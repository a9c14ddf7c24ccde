#include "suite/system/install_journal.h"

#include <windows.h>
#include <shlobj.h>

#include "suite/catalogue/install_subfolders.h"
#include "suite/catalogue/suite_identity.h"
#include "suite/catalogue/waits.h"
#include "suite/run/platform_calls.h"
#include "suite/run/run_log.h"
#include "suite/system/folder_pin.h"
#include "suite/system/folder_walk.h"
#include "suite/system/shell_folders.h"
#include "suite/text/path_text.h"
#include "suite/vexlo.h"

namespace {

const char* const Heading = "Vexlo journal";
const char* const PhaseNames[] = {"", "staging", "commit"};
const char* const Ending = "end";

using JournalText = FixedString<InstallRecord::Capacity + 256>;

// The next line of `cursor` (cut in place), or null at the end.
char* NextLine(char*& cursor)
{
    if (!*cursor)
        return nullptr;
    char* line = cursor;
    char* end = line;
    while (*end && *end != '\r' && *end != '\n')
        ++end;
    cursor = end;
    if (*cursor == '\r')
        ++cursor;
    if (*cursor == '\n')
        ++cursor;
    *end = 0;
    return line;
}

bool IsFile(const char* path)
{
    return KindOf(path) == EntryKind::File;
}

void DeleteOurFile(const char* path)
{
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileA(path))
        return;
    // A backup of a program still running: it goes when Windows restarts.
    if (Platform.moveFileEx(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
        LogLine("%s goes at the next restart", path);
    else
        LogLine("could not delete %s (error %lu)", path, GetLastError());
}

bool Beside(const char* path, const char* suffix, PathBuffer& beside)
{
    return beside.assign(path) && beside.append(suffix);
}

// The group a run builds under its staged name and swaps in: one cut off
// leaves the group that was there, never a half-built one. Only the shell's
// own group folders are looked at, never a path a journal names.
void FinishGroupSwap()
{
    const int groupFolders[] = {CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU};
    for (int csidl : groupFolders) {
        PathBuffer group;
        PathBuffer fresh;
        PathBuffer older;
        if (!SpecialFolderPath(csidl, Suite::ProductName, group) || !Beside(group.c_str(), StagedSuffix, fresh) ||
            !Beside(group.c_str(), BackupSuffix, older))
            continue;
        if (KindOf(fresh.c_str()) == EntryKind::Folder)
            VxRemoveFolder(fresh.c_str(), 1);
        if (KindOf(older.c_str()) != EntryKind::Folder)
            continue;
        if (KindOf(group.c_str()) == EntryKind::Missing && MoveFileA(older.c_str(), group.c_str()))
            LogLine("put the earlier group %s back", group.c_str());
        else
            VxRemoveFolder(older.c_str(), 1);
    }
}

// The backup's name taken by a file of an earlier run: deleted, or where it
// is still loaded (a library renamed while in use), moved out of this run's
// way to go at the next restart.
void SetAside(const PathBuffer& backup)
{
    EntryKind kind = KindOf(backup.c_str());
    if (kind == EntryKind::Link)
        RemoveLinkItself(backup.c_str());
    if (kind != EntryKind::File)
        return;
    SetFileAttributesA(backup.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileA(backup.c_str()))
        return;
    PathBuffer folder = backup;
    char aside[MAX_PATH];
    if (CutAtLastBackslash(folder) && GetTempFileNameA(folder.c_str(), "vxo", 0, aside) &&
        MoveFileExA(backup.c_str(), aside, MOVEFILE_REPLACE_EXISTING))
        DeleteOurFile(aside);
}

// The earlier file over the new one, tried again a while when something
// looks at the new file; never by deleting the new one first.
bool MoveBack(const PathBuffer& backup, const PathBuffer& target)
{
    for (int attempt = 0; attempt < Waits::Delete.attempts; ++attempt) {
        if (MoveFileExA(backup.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
            return true;
        Platform.sleep(Waits::Delete.pause);
    }
    return false;
}

} // namespace

bool InstallJournal::write(const char* installDir) const
{
    JournalText text;
    FixedString<15> made;
    wsprintfA(made.buffer(), "made %u", (folderMade ? 1u : 0u) | (subfoldersMade << 1));
    made.settle();
    PathBuffer path;
    bool fits = text.assign(Heading) && text.append("\r\n") && text.append(PhaseNames[static_cast<int>(phase)]) &&
                text.append("\r\n") && text.append(made.c_str()) && text.append("\r\n") &&
                text.append(entries.text()) && text.append(Ending) && text.append("\r\n");
    return fits && JoinPath(path, installDir, InstallJournalFile) &&
           WriteFileThrough(path.c_str(), text.c_str(), text.length());
}

JournalPhase InstallJournal::read(const char* installDir)
{
    phase = JournalPhase::None;
    folderMade = false;
    subfoldersMade = 0;
    entries.clear();
    PathBuffer path;
    if (!JoinPath(path, installDir, InstallJournalFile) || KindOf(path.c_str()) == EntryKind::Missing)
        return phase;
    phase = JournalPhase::Staging;
    char text[JournalText::capacity + 1];
    if (!ReadSmallFile(path.c_str(), text, JournalText::capacity)) {
        LogLine("the journal %s cannot be read: taken for a run to roll back", path.c_str());
        return phase;
    }
    char* cursor = text;
    char* heading = NextLine(cursor);
    char* phaseName = NextLine(cursor);
    char* made = NextLine(cursor);
    bool whole = heading && lstrcmpA(heading, Heading) == 0 && phaseName && made && made[0] == 'm' &&
                 lstrlenA(made) > 5;
    if (whole) {
        unsigned bits = 0;
        for (const char* digit = made + 5; *digit >= '0' && *digit <= '9'; ++digit)
            bits = bits * 10 + static_cast<unsigned>(*digit - '0');
        folderMade = bits & 1;
        subfoldersMade = (bits >> 1) & 7;
        whole = false;
        while (char* line = NextLine(cursor)) {
            if (lstrcmpA(line, Ending) == 0) {
                whole = true;
                break;
            }
            if (*line && !entries.add(line))
                LogLine("left out \"%s\" of the journal: no file of the install folder", line);
        }
    }
    // Only a journal written to its end may complete a commit.
    if (whole && lstrcmpA(phaseName, PhaseNames[static_cast<int>(JournalPhase::Commit)]) == 0)
        phase = JournalPhase::Commit;
    else if (!whole)
        LogLine("the journal %s is cut or damaged: taken for a run to roll back", path.c_str());
    return phase;
}

bool BesidePath(const char* installDir, const char* entry, const char* suffix, PathBuffer& path)
{
    return JoinPath(path, installDir, entry) && path.append(suffix);
}

bool PlaceStagedFile(const char* installDir, const char* entry, bool& replaced)
{
    replaced = false;
    PathBuffer target;
    PathBuffer staged;
    PathBuffer backup;
    if (!JoinPath(target, installDir, entry) || !BesidePath(installDir, entry, StagedSuffix, staged) ||
        !BesidePath(installDir, entry, BackupSuffix, backup)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    EntryKind older = KindOf(target.c_str());
    // A link in the file's place goes as itself; a folder there is somebody's.
    if (older == EntryKind::Link && RemoveLinkItself(target.c_str())) {
        LogLine("removed the link %s", target.c_str());
        older = EntryKind::Missing;
    }
    if (older == EntryKind::Folder || older == EntryKind::Link) {
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    if (older == EntryKind::File) {
        SetAside(backup);
        if (!MoveFileExA(target.c_str(), backup.c_str(), 0))
            return false;
    }
    if (MoveFileA(staged.c_str(), target.c_str())) {
        replaced = older == EntryKind::File;
        return true;
    }
    DWORD error = GetLastError();
    if (older == EntryKind::File)
        MoveFileA(backup.c_str(), target.c_str());
    SetLastError(error);
    return false;
}

int RollBackFiles(const char* installDir, const InstallJournal& journal, const PlacedFiles& placed)
{
    int kept = 0;
    journal.entries.forEach([&](const char* entry) {
        PathBuffer target;
        PathBuffer staged;
        PathBuffer backup;
        if (!JoinPath(target, installDir, entry) || !BesidePath(installDir, entry, StagedSuffix, staged) ||
            !BesidePath(installDir, entry, BackupSuffix, backup))
            return;
        if (IsFile(staged.c_str()))
            DeleteOurFile(staged.c_str());
        // Only what this run put in place: another run's backup is no older file of this one's.
        if (placed.replaced.has(entry) && IsFile(backup.c_str())) {
            SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!MoveBack(backup, target)) {
                ++kept;
                LogLine("could not put %s back (error %lu): the earlier file stays as %s", target.c_str(),
                        GetLastError(), backup.c_str());
            }
        } else if (placed.fresh.has(entry) && IsFile(target.c_str())) {
            DeleteOurFile(target.c_str());
        }
    });
    return kept;
}

void FinishJournal(const char* installDir, const InstallJournal& journal, JournalEnd end)
{
    if (end != JournalEnd::KeepingBackups)
        journal.entries.forEach([&](const char* entry) {
            PathBuffer backup;
            if (BesidePath(installDir, entry, BackupSuffix, backup) && IsFile(backup.c_str()))
                DeleteOurFile(backup.c_str());
        });
    FinishGroupSwap();
    PathBuffer path;
    if (JoinPath(path, installDir, InstallJournalFile))
        DeleteFileA(path.c_str());
    if (end == JournalEnd::Committed)
        return;
    // Only where the rollback left them empty: what else is there stays, and so do they.
    for (unsigned i = 0; i < sizeof(InstallSubfolder::All) / sizeof(InstallSubfolder::All[0]); ++i)
        if ((journal.subfoldersMade & (1u << i)) && JoinPath(path, installDir, InstallSubfolder::All[i]) &&
            KindOf(path.c_str()) == EntryKind::Folder)
            RemoveDirectoryA(path.c_str());
    if (journal.folderMade && RemoveDirectoryA(installDir))
        LogLine("removed the install folder %s, which the run had made", installDir);
}

bool FinishCutRun(const char* installDir)
{
    InstallJournal journal;
    JournalPhase phase = journal.read(installDir);
    if (phase == JournalPhase::None)
        return false;
    // Held, and the subfolders with it: a journal in a folder that others may
    // write could otherwise lead the renames through a link to anywhere.
    FolderPin folder;
    if (!folder.hold(installDir)) {
        LogLine("the journal's folder %s cannot be held: left as it is", installDir);
        return false;
    }
    FolderPin subfolders[sizeof(InstallSubfolder::All) / sizeof(InstallSubfolder::All[0])];
    bool held[sizeof(subfolders) / sizeof(subfolders[0])] = {};
    for (unsigned i = 0; i < sizeof(subfolders) / sizeof(subfolders[0]); ++i) {
        PathBuffer path;
        held[i] = JoinPath(path, installDir, InstallSubfolder::All[i]) && subfolders[i].hold(path.c_str());
    }
    InstallJournal reachable;
    reachable.phase = phase;
    reachable.folderMade = journal.folderMade;
    reachable.subfoldersMade = journal.subfoldersMade;
    journal.entries.forEach([&](const char* entry) {
        int subfolder = SubfolderIndex(entry);
        if ((subfolder < 0 || held[subfolder]) && !reachable.entries.add(entry))
            LogLine("could not take %s from the journal", entry);
    });
    if (phase == JournalPhase::Commit) {
        LogLine("completing the commit of a setup cut off in %s", installDir);
        // What it puts in place is the suite's: the record names it for the uninstaller.
        InstallRecord record;
        record.read(installDir);
        reachable.entries.forEach([&](const char* entry) {
            PathBuffer staged;
            PathBuffer target;
            bool replaced;
            if (BesidePath(installDir, entry, StagedSuffix, staged) && IsFile(staged.c_str()) &&
                !PlaceStagedFile(installDir, entry, replaced)) {
                LogLine("could not put %s in place (error %lu)", staged.c_str(), GetLastError());
                DeleteOurFile(staged.c_str());
            }
            if (JoinPath(target, installDir, entry) && IsFile(target.c_str()) && !record.add(entry))
                LogLine("could not record %s", entry);
        });
        record.write(installDir);
    } else {
        LogLine("rolling back a setup cut off in %s", installDir);
        RollBackFiles(installDir, reachable, PlacedFiles());
    }
    for (FolderPin& pin : subfolders)
        pin.release();
    folder.release();
    FinishJournal(installDir, reachable, phase == JournalPhase::Commit ? JournalEnd::Committed : JournalEnd::RolledBack);
    return true;
}
