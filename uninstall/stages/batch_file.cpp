#include "uninstall/stages/batch_file.h"

#include <windows.h>

#include "suite/run/run_log.h"
#include "suite/system/system_folder.h"
#include "suite/text/path_text.h"

namespace {

// The copies cannot go while the second stage still runs from them. The
// loop waits about a second between rounds (ping is the pause that every
// Windows and Wine have) and gives up after about a minute. Every program is
// named by its full path: the command interpreter looks in the current
// folder first and then along PATH, both of which may hold another's.
const char* const BatchLines[] = {
    "",
    "@echo off",
    "set vexloRound=0",
    ":myLabel",
    "if %vexloRound% GTR 60 goto myEnd",
    "if not %vexloRound%==0 \"{system}\\ping.exe\" -n 2 127.0.0.1 > nul",
    "set /a vexloRound=vexloRound+1",
    "del \"{folder}\\uninstall.exe\"",
    "del \"{folder}\\Vexlo.dll\"",
    "if exist \"{folder}\\uninstall.exe\" goto myLabel",
    "if exist \"{folder}\\Vexlo.dll\" goto myLabel",
    ":myEnd",
    // On one line: Windows' command interpreter reads each line from the
    // file anew, which is gone after the first half. No /s: the folder goes
    // only when it holds nothing more.
    "del \"{batch}\" & rd \"{folder}\"",
};

struct Placeholder {
    const char* name;
    const char* value;
};

bool StartsWith(const char* text, const char* start)
{
    while (*start)
        if (*text++ != *start++)
            return false;
    return true;
}

// Inside quotes, and with delayed expansion off, only the percent sign is
// still special in a batch line.
bool AppendPath(BatchText& text, const char* path)
{
    for (const char* c = path; *c;) {
        const char* next = CharNextA(c);
        if (*c == '%' && !text.append('%'))
            return false;
        for (; c < next; ++c)
            if (!text.append(*c))
                return false;
    }
    return true;
}

bool AppendLine(BatchText& text, const char* line, const Placeholder (&placeholders)[3])
{
    for (const char* c = line; *c;) {
        const Placeholder* found = nullptr;
        for (const Placeholder& placeholder : placeholders)
            if (StartsWith(c, placeholder.name))
                found = &placeholder;
        if (found) {
            if (!AppendPath(text, found->value))
                return false;
            c += lstrlenA(found->name);
        } else if (!text.append(*c++)) {
            return false;
        }
    }
    return text.append("\r\n");
}

bool WriteBatchFile(const char* folder, PathBuffer& batch, const char* systemFolder)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int n = 1; n <= 200 && file == INVALID_HANDLE_VALUE; ++n) {
        char name[32];
        wsprintfA(name, "delme%i.bat", n);
        if (!JoinPath(batch, folder, name))
            return false;
        file = CreateFileA(batch.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BatchText text;
    DWORD written = 0;
    bool whole = BuildBatchText(folder, batch.c_str(), systemFolder, text) &&
                 WriteFile(file, text.c_str(), text.length(), &written, nullptr) && written == text.length();
    CloseHandle(file);
    if (!whole)
        DeleteFileA(batch.c_str());
    return whole;
}

} // namespace

bool BuildBatchText(const char* folder, const char* batch, const char* systemFolder, BatchText& text)
{
    const Placeholder placeholders[] = {{"{folder}", folder}, {"{batch}", batch}, {"{system}", systemFolder}};
    text.clear();
    for (const char* line : BatchLines)
        if (!AppendLine(text, line, placeholders))
            return false;
    return true;
}

void WriteSelfDeletingBatch(const char* runFolder)
{
    PathBuffer folder;
    PathBuffer systemFolder;
    PathBuffer interpreter;
    PathBuffer batch;
    // A root would make "rd" name the drive's current folder.
    if (!folder.assign(runFolder) || ShapeOfFolder(folder.c_str()) != FolderShape::Usable) {
        LogLine("no batch file for \"%s\"", runFolder);
        return;
    }
    RemoveTrailingBackslash(folder);
    if (!SystemFolderPath(systemFolder) || !JoinPath(interpreter, systemFolder.c_str(), "cmd.exe") ||
        !WriteBatchFile(folder.c_str(), batch, systemFolder.c_str())) {
        LogLine("cannot write the batch file in %s", folder.c_str());
        return;
    }

    // No AutoRun commands, and the extensions on and delayed expansion off
    // whatever the registry makes the default: the loop needs the one, and
    // an exclamation mark in a path would be taken by the other. The paths
    // reach the command line through the environment, which the interpreter
    // expands once and never again: a percent sign in them stays. The
    // trailing "rd" is for an interpreter that keeps the batch file open
    // until it ends (Wine's): at the batch file's last line the folder still
    // holds it.
    FixedString<MAX_PATH + 80> commandLine;
    if (!commandLine.assign("\"") || !commandLine.append(interpreter.c_str()) ||
        !commandLine.append("\" /d /e:on /v:off /s /c \"\"%vexloBatch%\" & rd \"%vexloFolder%\"\"") ||
        !SetEnvironmentVariableA("vexloBatch", batch.c_str()) ||
        !SetEnvironmentVariableA("vexloFolder", folder.c_str())) {
        DeleteFileA(batch.c_str());
        return;
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    // Started in the system folder: a current folder of the copies' own
    // could not be removed, and one of another's offers its programs first.
    if (!CreateProcessA(interpreter.c_str(), commandLine.buffer(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, systemFolder.c_str(), &startup, &process)) {
        LogLine("cannot start the batch file %s", batch.c_str());
        DeleteFileA(batch.c_str());
        return;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}
