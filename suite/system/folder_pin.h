// A folder held open while a run deletes, copies or moves through its path.
// Another account that may write its parent could otherwise rename it away
// between two attempts and put a link in its place, and the next attempt
// would act on whatever folder the link names. Opened without sharing delete,
// the folder can be neither renamed nor removed until the run lets go.
#pragma once

#include <windows.h>

class FolderPin {
public:
    FolderPin() = default;
    ~FolderPin() { release(); }
    FolderPin(const FolderPin&) = delete;
    FolderPin& operator=(const FolderPin&) = delete;

    // False, holding nothing, when `folder` is no real folder (missing, a
    // file, a link) or cannot be held.
    bool hold(const char* folder);
    // Before the run removes the folder itself.
    void release();

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};
