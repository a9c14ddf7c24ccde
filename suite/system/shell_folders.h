// The user's shell folders (Startup, Start menu, Programs, Desktop).
#pragma once

#include "suite/text/fixed_string.h"

// The special folder joined with `name`; false when the folder is unknown,
// cannot be spelled in the ANSI code page (SpellableFolder) or the path would
// not fit.
bool SpecialFolderPath(int csidl, const char* name, PathBuffer& path);

// Deletes `name` in the special folder and tells the shell, when it was there.
void DeleteSpecialFolderFile(int csidl, const char* name);

// The shell's folders of one stage, each asked of the shell once: a stage
// that works through a list of names would otherwise ask the shell, and
// check the answer's spelling, again for every name.
class ShellFolders {
public:
    // As SpecialFolderPath.
    bool join(int csidl, const char* name, PathBuffer& path);
    // As DeleteSpecialFolderFile.
    void deleteFile(int csidl, const char* name);

private:
    struct Known {
        int csidl;
        bool spelled;
        PathBuffer folder;
    };
    static constexpr int MostFolders = 8;
    Known known_[MostFolders];
    int count_ = 0;
};
