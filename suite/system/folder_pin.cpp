#include "suite/system/folder_pin.h"

bool FolderPin::hold(const char* folder)
{
    release();
    // Read access, so that the sharing counts; the link itself, never its target.
    handle_ = CreateFileA(folder, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // The path's own attributes too, read once it can no longer be renamed:
    // some systems open a link's target even when asked for the link.
    BY_HANDLE_FILE_INFORMATION info;
    DWORD attributes = handle_ == INVALID_HANDLE_VALUE ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(folder);
    auto isFolder = [](DWORD kind) {
        return kind != INVALID_FILE_ATTRIBUTES && (kind & FILE_ATTRIBUTE_DIRECTORY) &&
               !(kind & FILE_ATTRIBUTE_REPARSE_POINT);
    };
    if (isFolder(attributes) && GetFileInformationByHandle(handle_, &info) && isFolder(info.dwFileAttributes))
        return true;
    release();
    return false;
}

void FolderPin::release()
{
    if (handle_ != INVALID_HANDLE_VALUE)
        CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}
