#include "setup/state/distribution_check.h"

#include <windows.h>

#include "setup/state/digest_workers.h"
#include "setup/state/file_digest.h"
#include "suite/catalogue/component_table.h"
#include "suite/catalogue/install_subfolders.h"
#include "suite/catalogue/removed_files.h"
#include "suite/catalogue/suite_identity.h"
#include "suite/run/run_log.h"
#include "suite/system/system_folder.h"
#include "suite/text/path_text.h"

namespace {

// What every install needs beside the tools' files: the suite's help file and
// each user's part of an install for all users. The sounds and the files the
// uninstaller runs from come from their own tables.
const char* const SuiteFiles[] = {Suite::HelpFile, Suite::UserProgram};

constexpr unsigned HexDigits = Sha256Size * 2;
// The digits, two separating characters and a name that fits beside a folder.
using ListLine = FixedString<HexDigits + 2 + MAX_PATH - 1>;

// A file of the folder itself, opened for reading without letting anyone
// write to it meanwhile. Another account may write the distribution folder,
// so a link there counts as missing (it could lead anywhere), and so do a
// folder and a device under a file's name.
class PlainFile {
public:
    PlainFile() = default;
    PlainFile(const char* folder, const char* name) { open(folder, name); }
    ~PlainFile() { close(); }
    PlainFile(const PlainFile&) = delete;
    PlainFile& operator=(const PlainFile&) = delete;

    void open(const char* folder, const char* name)
    {
        close();
        PathBuffer path;
        // No folder at all would make the names relative to the current drive's root.
        if (!*folder || !JoinPath(path, folder, name))
            return;
        handle_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        DWORD attributes = 0;
        if (handle_ == INVALID_HANDLE_VALUE || GetFileType(handle_) != FILE_TYPE_DISK ||
            !ReadAttributes(handle_, attributes) ||
            (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
            close();
            return;
        }
        DWORD high = 0;
        DWORD low = GetFileSize(handle_, &high);
        if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
            close();
            return;
        }
        size_ = static_cast<ULONGLONG>(high) << 32 | low;
    }
    void close()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        size_ = 0;
    }

    bool opened() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool empty() const { return size_ == 0; }
    ULONGLONG size() const { return size_; }
    HANDLE handle() const { return handle_; }

private:
    // The narrower query where Windows has it: the check asks it of every
    // file, and the whole record of GetFileInformationByHandle can cost a
    // lookup of the file's name besides.
    static bool ReadAttributes(HANDLE file, DWORD& attributes)
    {
        using Query = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, void*, DWORD);
        auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(KernelFunction("GetFileInformationByHandleEx")));
        if (query) {
            FILE_BASIC_INFO basic;
            if (!query(file, FileBasicInfo, &basic, sizeof basic))
                return false;
            attributes = basic.FileAttributes;
            return true;
        }
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(file, &info))
            return false;
        attributes = info.dwFileAttributes;
        return true;
    }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    ULONGLONG size_ = 0;
};

// The names the check found in the list and matching, non-empty, for the
// folder it checked: the tables' check and the copy ask for each file, and
// opening it again, or reading the list anew each time, made the walks slow
// (quadratic in the list's length). It also keeps the copy to what was
// checked, whatever the list says by then.
class CheckedNames {
public:
    void begin(const char* folder)
    {
        valid_ = false;
        count_ = 0;
        if (!folder_.assign(folder))
            folder_.clear();
    }
    // False once the list has more names than there is room for: then the
    // list is read again for each question.
    void add(const char* name)
    {
        if (count_ < MostNames && names_[count_].assign(name))
            ++count_;
        else
            overflowed_ = true;
    }
    void complete() { valid_ = !overflowed_ && !folder_.empty(); }
    void forget()
    {
        valid_ = false;
        overflowed_ = false;
    }

    // Whether the answer for `folder` is known, and then in `listed`.
    bool knows(const char* folder, const char* name, bool& listed) const
    {
        if (!valid_ || lstrcmpiA(folder, folder_.c_str()) != 0)
            return false;
        listed = false;
        for (int i = 0; i < count_ && !listed; ++i)
            listed = lstrcmpiA(names_[i].c_str(), name) == 0;
        return true;
    }

private:
    static constexpr int MostNames = 256;
    bool valid_ = false;
    bool overflowed_ = false;
    int count_ = 0;
    PathBuffer folder_;
    PathBuffer names_[MostNames];
};
CheckedNames checkedNames;

bool Report(PathBuffer& missing, const char* name)
{
    if (!missing.assign(name))
        missing.clear();
    return false;
}

bool Present(const char* folder, const char* name, PathBuffer& missing)
{
    // Hashed a moment ago, as a plain non-empty file: not opened again.
    bool listed = false;
    if (checkedNames.knows(folder, name, listed) && listed)
        return true;
    PlainFile file(folder, name);
    return (file.opened() && !file.empty()) || Report(missing, name);
}

bool TablesFilesPresent(const char* folder, PathBuffer& missing)
{
    // Every tool, selected or not: the table is the suite, the selection comes later.
    FillComponentTable();
    for (const Component& component : ComponentTable) {
        const char* cursor = component.files.c_str();
        FixedString<99> name;
        while (NextFileName(cursor, name))
            if (!Present(folder, name.c_str(), missing))
                return false;
    }
    // The uninstaller's first stage runs from these: without them the suite
    // could not be removed.
    for (const RemovedFile& row : RemovedFiles)
        if (row.firstStage && !Present(folder, row.name, missing))
            return false;
    for (const char* name : SuiteFiles)
        if (!Present(folder, name, missing))
            return false;
    for (const char* name : SuiteSounds)
        if (!Present(folder, name, missing))
            return false;
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A name of the flat folder and nothing else: a list that another account
// edited must not lead the check out of it or onto a device.
bool IsPlainName(const char* name)
{
    if (!*name)
        return false;
    const char* last = name;
    for (const char* at = name; *at;) {
        const char* next = CharNextA(at);
        if (next == at + 1) {
            unsigned char c = static_cast<unsigned char>(*at);
            if (c < 0x20)
                return false;
            for (const char* refused = "\\/:*?\"<>|"; *refused; ++refused)
                if (c == static_cast<unsigned char>(*refused))
                    return false;
        }
        last = at;
        at = next;
    }
    // Windows drops a trailing dot or blank, and ".." is the folder above.
    return *last != '.' && *last != ' ';
}

// "<64 hex digits>  <name>", or " *" before the name as sha256sum writes it
// for binary files; false for anything else.
bool ParseListLine(const char* line, BYTE (&digest)[Sha256Size], const char*& name)
{
    for (unsigned i = 0; i < HexDigits; i += 2) {
        int high = HexValue(line[i]);
        int low = high < 0 ? -1 : HexValue(line[i + 1]);
        if (low < 0)
            return false;
        digest[i / 2] = static_cast<BYTE>(high * 16 + low);
    }
    if (line[HexDigits] != ' ' || (line[HexDigits + 1] != ' ' && line[HexDigits + 1] != '*'))
        return false;
    name = line + HexDigits + 2;
    return IsPlainName(name);
}

// Each listed file is opened here, in the list's order, and judged when the
// workers give back its digest.
class ListCheck {
public:
    ListCheck(const char* folder, PathBuffer& missing) : folder_(folder), missing_(missing) {}

    // False once a line is malformed or a file is missing or differs.
    bool line(ListLine& text)
    {
        if (text.length() && text[text.length() - 1] == '\r')
            text.truncate(text.length() - 1);
        if (text.empty())
            return true;
        BYTE listed[Sha256Size];
        const char* name = nullptr;
        if (!ParseListLine(text.c_str(), listed, name))
            return fail(DistributionListName);
        ++entries_;
        if (workers_.full() && !judgeOldest())
            return false;
        Pending& pending = pending_[workers_.nextSlot()];
        pending.file.open(folder_, name);
        if (!pending.file.opened())
            return fail(name);
        for (int i = 0; i < Sha256Size; ++i)
            pending.listed[i] = listed[i];
        // Fits: the line held it beside the digits.
        (void)pending.name.assign(name);
        workers_.hand(pending.file.handle(), pending.file.size());
        return true;
    }

    // Judges what is still being hashed; false when a file differs.
    bool finish()
    {
        while (!workers_.idle())
            if (!judgeOldest())
                return false;
        return true;
    }

    bool canHash() const { return workers_.available(); }
    int entries() const { return entries_; }

private:
    struct Pending {
        PlainFile file;
        BYTE listed[Sha256Size];
        PathBuffer name;
    };

    bool fail(const char* name) { return finish() && Report(missing_, name); }

    bool judgeOldest()
    {
        BYTE found[Sha256Size];
        int slot;
        bool hashed = workers_.collect(found, slot);
        Pending& pending = pending_[slot];
        bool same = hashed;
        for (int i = 0; i < Sha256Size && same; ++i)
            same = found[i] == pending.listed[i];
        bool empty = pending.file.empty();
        pending.file.close();
        if (!same)
            return Report(missing_, pending.name.c_str());
        if (!empty)
            checkedNames.add(pending.name.c_str());
        return true;
    }

    int entries_ = 0;
    const char* folder_;
    PathBuffer& missing_;
    // Declared before the workers, so destroyed after them: their end waits
    // for every file in flight, and no file is closed while a thread reads it.
    Pending pending_[DigestWorkers::Slots];
    DigestWorkers workers_;
};

enum class ListRead { Whole, Stopped, Unreadable };

// Each line of the list, CR LF or LF, to `line` (false stops the reading); a
// chunk at a time, as the list's size is whatever the folder holds.
template <typename Line>
ListRead ReadListLines(HANDLE list, Line line)
{
    char chunk[4096];
    ListLine text;
    DWORD read = 0;
    for (;;) {
        if (!ReadFile(list, chunk, sizeof chunk, &read, nullptr))
            return ListRead::Unreadable;
        if (read == 0)
            break;
        for (DWORD i = 0; i < read; ++i) {
            if (chunk[i] == '\n') {
                if (!line(text))
                    return ListRead::Stopped;
                text.clear();
            } else if (chunk[i] == 0 || !text.append(chunk[i])) {
                return ListRead::Unreadable;
            }
        }
    }
    return line(text) ? ListRead::Whole : ListRead::Stopped;
}

// The list is there when the folder has an entry of its name, whatever it
// is; only a plain file of it counts as a list.
bool HasList(const char* folder)
{
    PathBuffer path;
    WIN32_FIND_DATAA found;
    if (!JoinPath(path, folder, DistributionListName))
        return true;
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

bool ListedFilesMatch(const char* folder, PathBuffer& missing)
{
    if (!HasList(folder)) {
        LogLine("the distribution folder has no %s: its files are checked by name only", DistributionListName);
        return true;
    }

    PlainFile list(folder, DistributionListName);
    if (!list.opened() || list.empty())
        return Report(missing, DistributionListName);
    ListCheck check(folder, missing);
    checkedNames.begin(folder);
    if (!check.canHash()) {
        LogLine("Windows offers no SHA-256 here: the files of %s are checked by name only", DistributionListName);
        return true;
    }

    ListRead read = ReadListLines(list.handle(), [&](ListLine& text) { return check.line(text); });
    if (read == ListRead::Whole && !check.finish())
        return false;
    if (read == ListRead::Unreadable)
        return check.finish() && Report(missing, DistributionListName);
    if (!missing.empty())
        return false;
    if (check.entries() == 0)
        return Report(missing, DistributionListName);
    LogLine("%d files match the distribution's %s", check.entries(), DistributionListName);
    checkedNames.complete();
    return true;
}

} // namespace

bool DistributionIsComplete(const char* folder, PathBuffer& missing)
{
    missing.clear();
    checkedNames.forget();
    // The list first: the tables' files it names need no second look.
    return ListedFilesMatch(folder, missing) && TablesFilesPresent(folder, missing);
}

bool DistributionOffers(const char* folder, const char* name)
{
    bool listed = false;
    if (checkedNames.knows(folder, name, listed))
        return listed;
    if (!HasList(folder))
        return true;
    PlainFile list(folder, DistributionListName);
    if (list.opened())
        ReadListLines(list.handle(), [&](ListLine& text) {
            if (text.length() && text[text.length() - 1] == '\r')
                text.truncate(text.length() - 1);
            BYTE digest[Sha256Size];
            const char* listedName = nullptr;
            listed = ParseListLine(text.c_str(), digest, listedName) && lstrcmpiA(listedName, name) == 0;
            return !listed;
        });
    return listed;
}
