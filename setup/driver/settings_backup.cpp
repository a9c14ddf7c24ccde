#include "setup/driver/settings_backup.h"

#include "suite/run/our_accounts.h"
#include "suite/run/platform_calls.h"
#include "suite/run/run_log.h"
#include "suite/system/folder_walk.h"
#include "suite/system/temp_folder.h"
#include "suite/vexlo.h"

namespace {

constexpr char BackupPrefix[] = "Vexlo Settings before Setup ";
constexpr unsigned PrefixLength = sizeof(BackupPrefix) - 1;

// "20261207-131850.123": the stamp's digits in their places and nothing after.
bool IsBackupName(const char* name)
{
    static constexpr char shape[] = "########-######.###";
    for (unsigned i = 0; i < PrefixLength; ++i)
        if (name[i] != BackupPrefix[i])
            return false;
    const char* stamp = name + PrefixLength;
    for (unsigned i = 0; i < sizeof(shape) - 1; ++i)
        if (shape[i] == '#' ? stamp[i] < '0' || stamp[i] > '9' : stamp[i] != shape[i])
            return false;
    return stamp[sizeof(shape) - 1] == 0;
}

// Whether the file's owner is one of the accounts our runs work as; an owner
// that cannot be read counts as ours, as nothing else could be pruned then.
bool MadeByOneOfUs(const PathBuffer& folder, const char* name)
{
    PathBuffer path;
    if (!JoinPath(path, folder.c_str(), name))
        return false;
    HANDLE file = CreateFileA(path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    bool ours = Platform.securityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                      nullptr, &descriptor) != ERROR_SUCCESS ||
                IsOneOfOurAccounts(owner);
    LocalFree(descriptor);
    CloseHandle(file);
    return ours;
}

// Fixed-width stamps: the later backup has the greater name.
using BackupName = FixedString<64>;

void PruneSettingsBackups(const PathBuffer& folder, const char* newest)
{
    PathBuffer pattern;
    if (!JoinPath(pattern, folder.c_str(), "Vexlo Settings before Setup *"))
        return;
    // The newest earlier ones beside the one just made. Another account may
    // write this folder (the system account's is the Windows folder's Temp):
    // a name dated after this run's, or a file that account owns, is none of
    // ours and is left alone, so that planted names never take the places of
    // real backups.
    BackupName kept[KeptSettingsBackups - 1];
    int keptCount = 0;
    auto isBackup = [&](const WIN32_FIND_DATAA& found) {
        return KindOf(found) == EntryKind::File && IsBackupName(found.cFileName) &&
               lstrcmpA(found.cFileName, newest) < 0 && MadeByOneOfUs(folder, found.cFileName);
    };
    ForEachEntry(pattern.c_str(), [&](const WIN32_FIND_DATAA& found) {
        if (!isBackup(found))
            return;
        constexpr int room = KeptSettingsBackups - 1;
        int at = keptCount;
        if (at == room) {
            if (lstrcmpA(found.cFileName, kept[room - 1].c_str()) <= 0)
                return;
            at = room - 1;
        } else {
            ++keptCount;
        }
        for (; at > 0 && lstrcmpA(kept[at - 1].c_str(), found.cFileName) < 0; --at)
            kept[at] = kept[at - 1];
        if (!kept[at].assign(found.cFileName)) // a backup's name always fits
            kept[at].clear();
    });
    ForEachEntry(pattern.c_str(), [&](const WIN32_FIND_DATAA& found) {
        if (!isBackup(found))
            return;
        for (int i = 0; i < keptCount; ++i)
            if (lstrcmpA(kept[i].c_str(), found.cFileName) == 0)
                return;
        PathBuffer old;
        if (JoinPath(old, folder.c_str(), found.cFileName))
            LogLine(DeleteFileA(old.c_str()) ? "removed older backup %s" : "could not remove older backup %s",
                    old.c_str());
    });
}

} // namespace

bool BuildBackupFilePath(const SYSTEMTIME& localTime, PathBuffer& path)
{
    if (!TempFolderPath(path))
        return false;

    // Seven WORD fields of at most five digits each: far below wsprintfA's limit.
    char stamp[64];
    wsprintfA(stamp, "%04i%02i%02i-%02i%02i%02i.%03i", localTime.wYear, localTime.wMonth, localTime.wDay,
              localTime.wHour, localTime.wMinute, localTime.wSecond, localTime.wMilliseconds);
    // A second backslash after the temporary folder's own: Windows reads the
    // pair as one, and the backups of every earlier release were named so.
    return path.append("\\Vexlo Settings before Setup ") && path.append(stamp);
}

void BackupUserSettings()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    PathBuffer path;
    if (!BuildBackupFilePath(now, path))
        return;
    VxSaveRegistryBranch(0, SettingsBranch, path.c_str());
    if (KindOf(path.c_str()) != EntryKind::File)
        return;
    PathBuffer folder = path;
    int cut = LastBackslash(folder.c_str());
    folder.truncate(static_cast<unsigned>(cut));
    PruneSettingsBackups(folder, path.c_str() + cut + 1);
}
