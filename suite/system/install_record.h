// Setup's record of the files it installed (InstallRecordFile in the install
// folder): names relative to that folder, each directly in it or in one of
// the subfolders setup sorts into. A user's own file with a suite-like name
// is not in it, so neither the next setup nor the uninstaller touches it.
#pragma once

#include "suite/text/fixed_string.h"
#include "suite/text/path_text.h"

class InstallRecord {
public:
    // Reads the record of `folder`. False, and an empty record, when there is
    // none or it is no file of ours (a link, or larger than a record grows).
    // A line that names anything outside the install folder and its three
    // subfolders is left out and logged.
    bool read(const char* folder);

    bool empty() const { return text_.empty(); }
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
    FixedString<32767> text_; // the file's text: "name\r\n" for each entry
};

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
