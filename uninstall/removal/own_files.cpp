#include "uninstall/removal/own_files.h"

#include <windows.h>

#include "suite/run/run_log.h"
#include "suite/text/path_text.h"

namespace {

// The long name where the file is there: the install folder is compared as
// setup wrote it, never by a short name.
bool TakeLongName(PathBuffer& file, const char* path)
{
    if (!file.assign(path))
        return false;
    PathBuffer longName;
    DWORD length = GetLongPathNameA(path, longName.buffer(), longName.bufferSize());
    if (length > 0 && length < longName.bufferSize()) {
        longName.settle();
        file = longName;
    }
    return true;
}

bool SameText(const char* one, const char* other, int length)
{
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, one, length, other, length) == CSTR_EQUAL;
}

} // namespace

void OwnFiles::take()
{
    count_ = 0;
    PathBuffer program;
    DWORD length = GetModuleFileNameA(nullptr, program.buffer(), program.bufferSize());
    if (length > 0 && length < program.bufferSize()) {
        program.settle();
        if (TakeLongName(files_[count_], program.c_str()))
            ++count_;
        if (CutAtLastBackslash(program) && program.append("\\Vexlo.dll") &&
            TakeLongName(files_[count_], program.c_str()))
            ++count_;
    }
    if (*RunLogPath() && TakeLongName(files_[count_], RunLogPath()))
        ++count_;
}

bool OwnFiles::isOrHolds(const char* path) const
{
    PathBuffer folder;
    if (!folder.assign(path))
        return false;
    RemoveTrailingBackslash(folder);
    int length = static_cast<int>(folder.length());
    for (int i = 0; i < count_; ++i) {
        const char* own = files_[i].c_str();
        int ownLength = static_cast<int>(files_[i].length());
        // The folder's text is a whole path of its own, so a backslash right
        // after it starts the next name, whatever the code page.
        if (ownLength >= length && SameText(own, folder.c_str(), length) &&
            (ownLength == length || own[length] == '\\'))
            return true;
    }
    return false;
}
