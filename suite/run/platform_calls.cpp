/*
 * Fills the Platform table with the real Windows functions, which tests can replace, and holds the
 * message helpers: ShowMessage shows a box through that table and logs text and answer;
 * ComposeMessage builds a text within a fixed buffer.
 */
#include "suite/run/platform_calls.h"

#include <shellapi.h>
#include <shlobj.h>

#include "suite/catalogue/suite_identity.h"
#include "suite/run/run_log.h"

namespace {

const char* AnswerName(int answer)
{
    switch (answer) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    default:
        // MessageBoxA returns zero when no box could be shown.
        return "none (not shown)";
    }
}

} // namespace

PlatformCalls Platform = {MessageBoxA, Sleep, SHChangeNotify, ShellExecuteA, GetSecurityInfo, GetTokenInformation,
                           MoveFileExA, CreateDirectoryA, CopyFileA, GetDiskFreeSpaceExA};

int ShowMessage(const char* text, UINT style)
{
    int answer = Platform.messageBox(nullptr, text, Suite::ProductName, style);
    // One line of the log per message: its line breaks become blanks.
    MessageText line;
    // When assign fails, the log line carries an empty text.
    if (!line.assign(text))
        line.clear();
    for (unsigned i = 0; i < line.length(); ++i)
        if (line[i] == '\r' || line[i] == '\n')
            line.buffer()[i] = ' ';
    LogLine("message \"%s\", answered %s", line.c_str(), AnswerName(answer));
    return answer;
}

void ComposeMessage(MessageText& text, const char* heading, const char* separator, const char* body)
{
    if (text.assign(heading) && text.append(separator) && text.append(body))
        return;
    // A body that does not fit either leaves the text empty.
    if (!text.assign(body))
        text.clear();
}
