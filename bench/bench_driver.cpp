// The benchmark's driver, run under Wine in a fresh prefix by scripts/bench.
// It times each case from inside the prefix, so that no Wine start of the
// host's counts, in turn for ROUNDS rounds, and prints "case round ms" lines.
//   bench_driver.exe DIST BIG_DIST WORK ROUNDS [BEFORE BIG_BEFORE]
// DIST is the distribution folder, BIG_DIST the same with 200 MB of extra
// files, WORK a folder for installs, copies and logs (made here); BEFORE and
// BIG_BEFORE the same with an earlier build's programs, whose installs are
// timed in the same rounds ("setup-before", ...).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double Now()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::string SystemFolder()
{
    char path[MAX_PATH] = "";
    GetSystemDirectoryA(path, MAX_PATH);
    return path;
}

std::string OwnFolder()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.rfind('\\'));
}

PROCESS_INFORMATION Start(const std::string& program, const std::string& arguments)
{
    std::string command = "\"" + program + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "bench: cannot start %s (error %lu)\n", program.c_str(), GetLastError());
        std::exit(1);
    }
    return process;
}

void End(PROCESS_INFORMATION& process)
{
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// The time from the start to the program's end.
double Run(const std::string& program, const std::string& arguments)
{
    double start = Now();
    PROCESS_INFORMATION process = Start(program, arguments);
    WaitForSingleObject(process.hProcess, INFINITE);
    double took = Now() - start;
    End(process);
    return took;
}

struct Search {
    DWORD process;
    bool shown;
};

BOOL CALLBACK FindShown(HWND window, LPARAM parameter)
{
    Search* search = reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process && IsWindowVisible(window))
        search->shown = true;
    return !search->shown;
}

// The time from the start until a window of the program is on screen; the
// program is then ended.
double UntilShown(const std::string& program, const std::string& arguments)
{
    double start = Now();
    PROCESS_INFORMATION process = Start(program, arguments);
    Search search = {process.dwProcessId, false};
    while (!search.shown && WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT)
        EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
    double took = Now() - start;
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, INFINITE);
    End(process);
    return search.shown ? took : -1;
}

// The uninstaller's copy has ended once its batch file removed its folder.
void WaitForTheCopy()
{
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    for (int wait = 0; wait < 600; ++wait) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((std::string(temp) + "VexloUninstall-*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return;
        FindClose(search);
        Sleep(100);
    }
}

void Report(const char* name, int round, double ms)
{
    std::printf("%s %d %.1f\n", name, round, ms);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 7) {
        std::fprintf(stderr, "usage: bench_driver DIST BIG_DIST WORK ROUNDS [BEFORE BIG_BEFORE]\n");
        return 2;
    }
    const bool before = argc == 7;
    const std::string dist = argv[1], big = argv[2], work = argv[3];
    const int rounds = std::atoi(argv[4]);
    const std::string cmd = SystemFolder() + "\\cmd.exe", xcopy = SystemFolder() + "\\xcopy.exe";
    const std::string suite = work + "\\Suite";
    CreateDirectoryA(work.c_str(), nullptr);
    CreateDirectoryA((work + "\\logs").c_str(), nullptr);
    auto log = [&](const char* name, int round) {
        return " /log:\"" + work + "\\logs\\" + name + "-" + std::to_string(round) + ".log\"";
    };
    auto removeSuite = [&] {
        Run(suite + "\\uninstall.exe", "/silent");
        WaitForTheCopy();
    };
    for (int round = 1; round <= rounds; ++round) {
        Report("console", round, Run(cmd, "/c exit"));
        Report("gui", round, Run(OwnFolder() + "\\bench_gui.exe", ""));
        for (const auto& [name, folder] : {std::pair<const char*, std::string>{"xcopy", dist}, {"xcopy-200mb", big}}) {
            std::string target = work + "\\" + name + "-" + std::to_string(round);
            Report(name, round, Run(xcopy, "\"" + folder + "\" \"" + target + "\" /e /i /q /y"));
        }
        const std::string quiet = " /silent /nostart /noshort /path:\"" + suite + "\"";
        const std::string deploy = " /silent /allusers /msicodes /path:\"" + suite + "\"";
        Report("setup", round, Run(dist + "\\setup.exe", quiet + log("setup", round)));
        double removal = Run(suite + "\\uninstall.exe", "/silent" + log("uninstall", round));
        WaitForTheCopy();
        Report("uninstall", round, removal);
        Report("setup-200mb", round, Run(big + "\\setup.exe", quiet + log("setup-200mb", round)));
        removeSuite();
        Report("deployment", round, Run(dist + "\\setup.exe", deploy + log("deployment", round)));
        removeSuite();
        if (before) {
            const std::string earlier = argv[5], bigEarlier = argv[6];
            Report("setup-before", round, Run(earlier + "\\setup.exe", quiet + log("setup-before", round)));
            removeSuite();
            Report("setup-200mb-before", round,
                   Run(bigEarlier + "\\setup.exe", quiet + log("setup-200mb-before", round)));
            removeSuite();
            Report("deployment-before", round,
                   Run(earlier + "\\setup.exe", deploy + log("deployment-before", round)));
            removeSuite();
        }
        Report("dialog", round, UntilShown(dist + "\\setup.exe", "/path:\"" + suite + "\""));
    }
    return 0;
}
