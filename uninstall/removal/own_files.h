// What this run works from and writes to: the program, the library beside it
// and the run's log. A removal deletes neither them nor the folders that lead
// to them, and none of them is a leftover.
#pragma once

#include "suite/text/fixed_string.h"

class OwnFiles {
public:
    // Taken at the start of each removal, each by its long name.
    void take();
    // Whether `path` is one of them or a folder that holds one, by its text:
    // a removal never enters a link, so only a path below it can lead to one
    // of them. Folder identities would take a planted link for a folder that
    // holds our files and have the walk empty whatever it leads to.
    bool isOrHolds(const char* path) const;

private:
    PathBuffer files_[3];
    int count_ = 0;
};
