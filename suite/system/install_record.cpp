/*
 * Checks, stores and reads setup's record of installed files. Each line that enters the record
 * must pass IsRecordableEntry, which walks the entry character by character, allows one backslash
 * only after a known subfolder name, and refuses names Windows would resolve to another file. The
 * record's text is read whole through ReadSmallFile, then filtered line by line by addLines. It is
 * written through WriteFileThrough, which writes a ".new" file beside the target, flushes it and
 * renames it over the target. HoldsSuiteInstall takes the record file, or failing that an older
 * sign, as proof of an install.
 */
#include "suite/system/install_record.h"

#include <windows.h>

#include "suite/catalogue/install_subfolders.h"
#include "suite/run/run_log.h"
#include "suite/system/folder_walk.h"
#include "suite/system/folders_of_others.h"
#include "suite/system/install_path.h"

namespace {

// Characters no file name has, and the drive's colon.
bool IsForbidden(unsigned char c)
{
    for (const char* forbidden = "/:*?\"<>|"; *forbidden; ++forbidden)
        if (c == static_cast<unsigned char>(*forbidden))
            return true;
    return false;
}

// Windows drops a trailing blank or dot, and answers to a short name with a
// "~": such a line would name another of the suite's files than it spells.
bool IsUsableName(const char* name)
{
    int length = lstrlenA(name);
    return length > 0 && name[length - 1] != '.' && name[length - 1] != ' ' && !TextContains(name, "~") &&
           lstrcmpiA(name, InstallRecordFile) != 0;
}

} // namespace

int SubfolderIndex(const char* entry)
{
    // The text before the last backslash must equal a subfolder name in full, ignoring case: for
    // "help\x.hlp", last is 4 and matches a four-letter name. A deeper path puts more backslashes
    // into that prefix, so it matches no name.
    int last = LastBackslash(entry);
    if (last < 0)
        return -1;
    for (unsigned i = 0; i < sizeof(InstallSubfolder::All) / sizeof(InstallSubfolder::All[0]); ++i)
        if (lstrlenA(InstallSubfolder::All[i]) == last &&
            CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, entry, last, InstallSubfolder::All[i], last) == CSTR_EQUAL)
            return static_cast<int>(i);
    return -1;
}

bool IsRecordableEntry(const char* entry)
{
    // An empty entry, or one of MAX_PATH characters or more, is refused before the walk.
    if (!*entry || lstrlenA(entry) >= MAX_PATH)
        return false;
    const char* name = entry;
    // By character: in a double-byte code page a second byte may look like
    // a backslash or a bar.
    for (const char* c = entry; *c; c = CharNextA(c)) {
        // A lead byte is skipped, and CharNextA then steps over its trail byte, so neither of the
        // two is tested as a single character.
        if (IsDBCSLeadByte(static_cast<BYTE>(*c)))
            continue;
        unsigned char single = static_cast<unsigned char>(*c);
        if (single < 0x20 || IsForbidden(single))
            return false;
        if (single == '\\') {
            // `name` still equal to `entry` means no backslash has been seen yet; a second
            // backslash fails here because `name` has moved past the first.
            if (name != entry || SubfolderIndex(entry) < 0)
                return false;
            name = c + 1;
        }
    }
    // The part after the backslash, or the whole entry when there is none, must be a usable file
    // name.
    return IsUsableName(name);
}

bool InstallRecord::has(const char* entry) const
{
    bool found = false;
    // The comparison ignores case, so "HELP\A.HLP" counts as the entry "Help\a.hlp"; the walk goes
    // on to the end even after a match.
    forEach([&](const char* recorded) { found = found || lstrcmpiA(recorded, entry) == 0; });
    return found;
}

bool InstallRecord::add(const char* entry)
{
    if (!IsRecordableEntry(entry))
        return false;
    // A duplicate reports success without adding, so each entry stands in the record once.
    if (has(entry))
        return true;
    unsigned before = text_.length();
    if (text_.append(entry) && text_.append("\r\n"))
        return true;
    // When either append fails because the record is full, cutting back to `before` leaves no half
    // line behind.
    text_.truncate(before);
    return false;
}

bool ReadSmallFile(const char* path, char* text, unsigned capacity)
{
    if (KindOf(path) != EntryKind::File)
        return false;
    // Whoever else has it open: an unreadable record would send both programs
    // back to the suite's lists.
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD size = GetFileSize(file, nullptr);
    DWORD read = 0;
    // A file larger than `capacity` fails without being read; the caller's buffer needs capacity +
    // 1 bytes for the zero stored at text[read].
    bool whole = size <= capacity && ReadFile(file, text, size, &read, nullptr) && read == size;
    CloseHandle(file);
    if (!whole) {
        LogLine("could not read %s", path);
        return false;
    }
    text[read] = 0;
    return true;
}

bool WriteFileThrough(const char* path, const char* text, unsigned length)
{
    PathBuffer fresh;
    if (!fresh.assign(path) || !fresh.append(".new"))
        return false;
    // CREATE_ALWAYS empties any ".new" file a cut-off run left behind.
    HANDLE file = CreateFileA(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        LogLine("could not write %s (error %lu)", fresh.c_str(), GetLastError());
        return false;
    }
    DWORD written = 0;
    bool whole = WriteFile(file, text, length, &written, nullptr) && written == length && FlushFileBuffers(file);
    CloseHandle(file);
    // On an incomplete write or a failed move, the ".new" file is deleted and the file at `path`
    // stays as it was.
    if (!whole || !MoveFileExA(fresh.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        LogLine("could not write %s (error %lu)", path, GetLastError());
        DeleteFileA(fresh.c_str());
        return false;
    }
    return true;
}

void InstallRecord::addLines(char* text)
{
    for (char* line = text; *line;) {
        char* end = line;
        while (*end && *end != '\r' && *end != '\n')
            ++end;
        // The ending character is kept before it is overwritten, so the loop knows whether text
        // follows. After "\r\n", the '\n' yields an empty line, which the *line test skips.
        char next = *end;
        *end = 0;
        if (*line && !add(line))
            LogLine("left out \"%s\" of the record: no file of the install folder", line);
        line = next ? end + 1 : end;
    }
}

bool InstallRecord::read(const char* folder)
{
    // Cleared first, so that any failure below leaves an empty record.
    text_.clear();
    PathBuffer path;
    // One byte more than the record holds, for the terminating zero ReadSmallFile writes.
    char text[decltype(text_)::capacity + 1];
    if (!JoinPath(path, folder, InstallRecordFile) || !ReadSmallFile(path.c_str(), text, decltype(text_)::capacity))
        return false;
    addLines(text);
    return true;
}

bool InstallRecord::write(const char* folder) const
{
    PathBuffer path;
    return JoinPath(path, folder, InstallRecordFile) && WriteFileThrough(path.c_str(), text_.c_str(), text_.length());
}

bool HoldsSuiteInstall(const char* folder)
{
    PathBuffer path;
    if (JoinPath(path, folder, InstallRecordFile) && KindOf(path.c_str()) == EntryKind::File)
        return true;
    // A Vexlo.dll alone may be an unpacked distribution or a copy of the
    // user's: only the folder the suite was installed in is its install.
    PathBuffer installed;
    // Without a record, the runtime library must be present and the stored install path must name
    // this same folder.
    return JoinPath(path, folder, "Vexlo.dll") && KindOf(path.c_str()) == EntryKind::File &&
           ReadInstallPath(installed) && IsSameFolder(installed.c_str(), folder);
}
