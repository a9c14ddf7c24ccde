// Setup's record of the files it installed (InstallRecordFile in the install
// folder): names relative to that folder, each directly in it or in one of
// the subfolders setup sorts into. A user's own file with a suite-like name
// is not in it, so neither the next setup nor the uninstaller touches it.
#pragma once

#include "suite/text/fixed_string.h"
#include "suite/text/path_text.h"

class InstallRecord {
public:
    static constexpr unsigned Capacity = 32767; // bytes of the file's text
    // Reads the record of `folder`. False, and an empty record, when there is
    // none or it is no file of ours (a link, or larger than a record grows).
    // A line that names anything outside the install folder and its three
    // subfolders is left out and logged.
    bool read(const char* folder);

    bool empty() const { return text_.empty(); }
    void clear() { text_.clear(); }
    // The file's text: "name\r\n" for each entry.
    const char* text() const { return text_.c_str(); }
    unsigned length() const { return text_.length(); }
    // Each line of `text` (cut into lines in place) that names a file of the install folder.
    void addLines(char* text);
    bool has(const char* entry) const;
    // False when `entry` is no name a record holds, or the record is full.
    bool add(const char* entry);

    // visit(const char* entry) for each entry, in the record's order.
    template <typename Visit>
    void forEach(Visit visit) const;

    // Written beside the record first and then put in its place, so that a
    // run cut off leaves the old record or the new one, never half of one.
    bool write(const char* folder) const;

private:
    FixedString<Capacity> text_; // the file's text: "name\r\n" for each entry
};

// The whole of a small file (at most `capacity` bytes) into `text`, zero
// ended. False for a link, a larger file, or one that cannot be read.
bool ReadSmallFile(const char* path, char* text, unsigned capacity);

// Written beside `path` first, flushed to the disk, then moved into place:
// a run cut off leaves the old file or the new one, never half of one.
bool WriteFileThrough(const char* path, const char* text, unsigned length);

// Which of InstallSubfolder::All the entry lies in ("Help\\x.hlp": 2), or -1
// for one directly in the install folder or in no subfolder of the suite's.
int SubfolderIndex(const char* entry);

// Whether `entry` names a file directly in the install folder or in one of
// its subfolders ("Help\Vexlo.hlp"), and nothing else: no drive, no "..", no
// other folder.
bool IsRecordableEntry(const char* entry);

// Whether `folder` holds an install of the suite: its record, or, from a
// release before the record, the suite's runtime library in the folder
// "InstallPath" names.
bool HoldsSuiteInstall(const char* folder);

template <typename Visit>
void InstallRecord::forEach(Visit visit) const
{
    const char* line = text_.c_str();
    while (*line) {
        const char* end = line;
        while (*end && *end != '\r')
            ++end;
        PathBuffer entry;
        if (entry.assign(line, static_cast<unsigned>(end - line)))
            visit(entry.c_str());
        line = *end ? end + 2 : end;
    }
}
