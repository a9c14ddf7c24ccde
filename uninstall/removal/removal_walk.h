// The deletes of one file removal, around the files the run works from. An
// interactive run leaves what stays; a silent run schedules it for deletion at
// the next restart and counts what it could not even schedule. No delete
// follows a link: a link is removed as itself, and nothing below it is touched.
#pragma once

#include "uninstall/removal/own_files.h"

enum class RemovalMode { Interactive, Silent };

// What a silent removal could not delete at once.
struct Leftovers {
    int scheduled = 0; // deleted at the next restart
    int failed = 0;    // not even that
};

class RemovalWalk {
public:
    // Takes the run's own files; `leftovers` counts only in a silent removal.
    RemovalWalk(RemovalMode mode, Leftovers& leftovers);

    bool silent() const { return mode_ == RemovalMode::Silent; }
    bool isOwn(const char* path) const { return own_.isOrHolds(path); }
    int scheduled() const { return leftovers_.scheduled; }

    // folder\name with the retrying delete; `name` may lead through one
    // subfolder ("Languages\x"), which must be a real folder. A folder by that
    // name is not ours and stays; a link by that name goes as itself.
    void deleteFromFolder(const char* folder, const char* name);
    // A file, a link or an emptied folder that is still there goes at the
    // next restart; for an interactive run it counts as left.
    void leaveForRestart(const char* path);
    // A subfolder with everything in it, links as themselves, around the
    // run's own files; in a silent run whatever stays held is scheduled, the
    // files before the folders that hold them, so that the restart finishes it.
    void removeFolderWhole(const char* folder);
    // A link, never what it leads to.
    void removeLink(const char* path);

private:
    void removeEntry(const char* path, bool countAsRemoved);

    const RemovalMode mode_;
    Leftovers& leftovers_;
    OwnFiles own_;
};

// Whether anything is there by that name.
bool PathExists(const char* path);
