#include "suite/system/install_journal.h"

#include <windows.h>
#include <shlobj.h>

#include "suite/catalogue/install_subfolders.h"
#include "suite/catalogue/suite_identity.h"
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

bool PlaceStagedFile(const char* installDir, const char* entry)
{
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
        if (IsFile(backup.c_str()))
            DeleteOurFile(backup.c_str());
        if (!MoveFileExA(target.c_str(), backup.c_str(), MOVEFILE_REPLACE_EXISTING))
            return false;
    }
    if (MoveFileA(staged.c_str(), target.c_str()))
        return true;
    DWORD error = GetLastError();
    if (older == EntryKind::File)
        MoveFileA(backup.c_str(), target.c_str());
    SetLastError(error);
    return false;
}

void RollBackFiles(const char* installDir, const InstallJournal& journal, const InstallRecord& placed)
{
    journal.entries.forEach([&](const char* entry) {
        PathBuffer target;
        PathBuffer staged;
        PathBuffer backup;
        if (!JoinPath(target, installDir, entry) || !BesidePath(installDir, entry, StagedSuffix, staged) ||
            !BesidePath(installDir, entry, BackupSuffix, backup))
            return;
        if (IsFile(staged.c_str()))
            DeleteOurFile(staged.c_str());
        if (IsFile(backup.c_str())) {
            if (IsFile(target.c_str()))
                DeleteOurFile(target.c_str());
            if (!MoveFileExA(backup.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
                LogLine("could not put %s back (error %lu)", target.c_str(), GetLastError());
        } else if (placed.has(entry) && IsFile(target.c_str())) {
            DeleteOurFile(target.c_str());
        }
    });
}

void FinishJournal(const char* installDir, const InstallJournal& journal)
{
    journal.entries.forEach([&](const char* entry) {
        PathBuffer backup;
        if (BesidePath(installDir, entry, BackupSuffix, backup) && IsFile(backup.c_str()))
            DeleteOurFile(backup.c_str());
    });
    FinishGroupSwap();
    PathBuffer path;
    if (JoinPath(path, installDir, InstallJournalFile))
        DeleteFileA(path.c_str());
    // Only where the run left them empty: what else is there stays, and so do they.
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
    {
        FolderPin folder;
        folder.hold(installDir);
        if (phase == JournalPhase::Commit) {
            LogLine("completing the commit of a setup cut off in %s", installDir);
            journal.entries.forEach([&](const char* entry) {
                PathBuffer staged;
                if (!BesidePath(installDir, entry, StagedSuffix, staged) || !IsFile(staged.c_str()))
                    return;
                if (!PlaceStagedFile(installDir, entry)) {
                    LogLine("could not put %s in place (error %lu)", staged.c_str(), GetLastError());
                    DeleteOurFile(staged.c_str());
                }
            });
        } else {
            LogLine("rolling back a setup cut off in %s", installDir);
            RollBackFiles(installDir, journal, InstallRecord());
        }
    }
    FinishJournal(installDir, journal);
    return true;
}
