// Walking the entries of a folder that match a search pattern.
#pragma once

#include <windows.h>

#include "suite/text/fixed_string.h"
#include "suite/text/path_text.h"

// Calls visit(const WIN32_FIND_DATAA&) for every entry that FindFirstFileA
// and FindNextFileA report for `pattern` ("C:\Folder\*.*"), "." and ".."
// included; the search is closed afterwards.
template <typename Visit>
void ForEachEntry(const char* pattern, Visit visit)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
        visit(found);
    while (FindNextFileA(search, &found));
    FindClose(search);
}

// What a path names, read without following a link at its end: a link (a
// symbolic link or a junction, which another account may have planted to
// lead us into folders of its choosing) is never entered, only removed as
// itself where the suite's lists name it.
enum class EntryKind { Missing, File, Folder, Link };

inline EntryKind KindOf(DWORD attributes)
{
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return EntryKind::Missing;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return EntryKind::Link;
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? EntryKind::Folder : EntryKind::File;
}

inline EntryKind KindOf(const char* path)
{
    return KindOf(GetFileAttributesA(path));
}

inline EntryKind KindOf(const WIN32_FIND_DATAA& found)
{
    return KindOf(found.dwFileAttributes);
}

// A link goes as itself: RemoveDirectoryA takes one to a folder, DeleteFileA
// one to a file, and neither touches what it leads to.
inline bool RemoveLinkItself(const char* path)
{
    return RemoveDirectoryA(path) || DeleteFileA(path);
}

// folder\name as `path`, where `name` may lead through one subfolder
// ("Languages\x"): false when it does not fit, or when that subfolder is
// missing or a link, which would lead a delete into whatever folder it names.
inline bool JoinThroughFolder(PathBuffer& path, const char* folder, const char* name)
{
    if (!JoinPath(path, folder, name))
        return false;
    if (LastBackslash(name) < 0)
        return true;
    PathBuffer subfolder = path;
    subfolder.truncate(static_cast<unsigned>(LastBackslash(path.c_str())));
    return KindOf(subfolder.c_str()) == EntryKind::Folder;
}

// "." and "..", which every search of a folder reports.
inline bool IsDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Whether `name` contains any of the `count` parts (case-sensitive).
inline bool ContainsAny(const char* name, const char* const* parts, int count)
{
    for (int i = 0; i < count; ++i)
        if (parts[i] && TextContains(name, parts[i]))
            return true;
    return false;
}
