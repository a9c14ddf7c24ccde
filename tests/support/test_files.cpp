#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <fstream>
#include <sstream>

#include "tests/support/process_runner.h"

namespace {

// Turns every slash into a backslash and puts Z: in front, the drive Wine shows the Unix root
// under by default: "/src/dist" becomes "Z:\src\dist".
std::string WinePath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return "Z:" + path;
}

} // namespace

std::string DistFolder()
{
    return WinePath(VEXLO_DIST_UNIX_PATH);
}

std::string PackagesFolder()
{
    // The literal is joined to VEXLO_BUILD_UNIX_PATH at compile time, so that macro must itself be
    // a string literal.
    return WinePath(VEXLO_BUILD_UNIX_PATH "/packaging");
}

std::string SourceFolder()
{
    return WinePath(VEXLO_SOURCE_UNIX_PATH);
}

void RemoveTree(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // Files and reparse points are removed as themselves and never entered, so a link to a folder
    // elsewhere leaves that folder's content alone. Clearing attributes lets a read-only file go;
    // a folder link fails DeleteFileA and falls through to RemoveDirectoryA.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileA(path.c_str()))
            RemoveDirectoryA(path.c_str());
        return;
    }
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // The short name reaches what the code page cannot spell ("Łódź").
            std::string name = found.cAlternateFileName[0] ? found.cAlternateFileName : found.cFileName;
            // Skipping "." and ".." keeps the recursion from climbing to the parent or calling
            // itself on the same folder forever.
            if (name != "." && name != "..")
                RemoveTree(path + "\\" + name);
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    // Runs whether or not every child went; a folder that still holds something simply stays, with
    // nothing reported.
    RemoveDirectoryA(path.c_str());
}

std::string FreshFolder(const std::string& name)
{
    // The same fixed path for the same name on every run. The parent is created in case it is
    // missing, and a CreateDirectoryA that fails because the folder exists is ignored, so whatever
    // RemoveTree could not remove is still there.
    std::string path = "C:\\vexlo-tests\\" + name;
    RemoveTree(path);
    CreateDirectoryA("C:\\vexlo-tests", nullptr);
    CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

bool FileExists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A missing path gives INVALID_FILE_ATTRIBUTES, which has every bit set, the directory bit
    // included, so that case must be tested first.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadWholeFile(const std::string& path)
{
    // A missing or unopenable file yields an empty string with no error, because nothing can be
    // copied out of the unopened buffer.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteWholeFile(const std::string& path, const std::string& content)
{
    // Binary mode writes "\r\n" exactly as given, which the journal and list tests compare byte
    // for byte; trunc drops any earlier content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::vector<std::string> FilesMatching(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\" + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        // Only "nothing there" is an empty list: a folder that something is
        // still removing (sharing violation) would otherwise read as empty.
        DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_NO_MORE_FILES)
            ADD_FAILURE() << "cannot list " << folder << "\\" << pattern << " (error " << error << ")";
        return names;
    }
    do {
        // Subfolders are left out, so the pattern "*" lists plain files only, in whatever order
        // the file system returns them.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
}

std::string TempFolder()
{
    char path[MAX_PATH];
    // The returned length excludes the terminator; the usual trailing backslash is dropped so
    // callers add their own, and a zero return gives an empty string.
    DWORD length = GetTempPathA(sizeof(path), path);
    std::string folder(path, length);
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

std::string UnixPath(const std::string& path)
{
    using UnixName = char*(CDECL*)(const WCHAR*);
    // Looked up at run time in kernel32, where only Wine exports it; elsewhere the function is
    // null and the result is empty.
    auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
    if (!unixName)
        return "";
    std::wstring wide(path.begin(), path.end());
    char* name = unixName(wide.c_str());
    std::string result = name ? name : "";
    // The name is allocated on the process heap, so it is released with HeapFree once it has been
    // copied into result.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

void RunUnix(const std::string& commandLine)
{
    // The first word names a program in Z:\bin and everything after the first space becomes its
    // arguments: "ln -s a b" runs Z:\bin\ln with "-s a b", with a limit of 10000.
    std::string program = commandLine.substr(0, commandLine.find(' '));
    RunProgram("Z:\\bin\\" + program, commandLine.substr(program.size() + 1), 10000);
}

MappedDrive::MappedDrive(char letter, const std::string& folder)
{
    std::string drives = UnixPath("C:\\");
    if (drives.size() > 3)
        drives.erase(drives.size() - 3); // "c:/"
    link_ = drives + letter + ":";
    // -sfn replaces an existing link for that letter instead of creating a new link inside the
    // folder it points to.
    RunUnix("ln -sfn \"" + UnixPath(folder) + "\" \"" + link_ + "\"");
    std::string root = std::string(1, letter) + ":\\";
    // Waits up to 5 s (50 × 100 ms) for Wine to show the new drive, and returns either way.
    for (int wait = 0; wait < 50 && GetFileAttributesA(root.c_str()) == INVALID_FILE_ATTRIBUTES; ++wait)
        Sleep(100);
}

MappedDrive::~MappedDrive()
{
    // -f keeps an already missing link from being an error.
    RunUnix("rm -f \"" + link_ + "\"");
}

Shortcut ReadShortcut(const std::string& path)
{
    Shortcut fields;
    IShellLinkA* link = nullptr;
    // Any failure returns the fields empty instead of failing the test.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return fields;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        std::wstring widePath(path.begin(), path.end());
        if (SUCCEEDED(file->Load(widePath.c_str(), STGM_READ))) {
            char text[MAX_PATH * 2] = "";
            // One buffer is reused for all three fields, each copied out before the next call
            // overwrites it; SLGP_RAWPATH gives the target as stored, with environment variables
            // unexpanded.
            link->GetPath(text, sizeof(text), nullptr, SLGP_RAWPATH);
            fields.target = text;
            link->GetArguments(text, sizeof(text));
            fields.arguments = text;
            link->GetWorkingDirectory(text, sizeof(text));
            fields.workingFolder = text;
        }
        file->Release();
    }
    link->Release();
    return fields;
}
