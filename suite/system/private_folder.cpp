/*
 * Makes and recognises a run's own folder in a temporary folder. MakePrivateFolder builds an
 * access list from the running account's SID. It then tries up to 100 names, each the prefix plus
 * eight hex digits, and creates the folder with that list; a name already taken moves on to the
 * next, and any other failure stops. IsPrivateFolder checks the name's shape, that the path is a
 * real folder, and that its parent is the user's temporary folder or the Windows folder's Temp.
 */
#include "suite/system/private_folder.h"

#include <windows.h>
#include <sddl.h>

#include "suite/run/run_log.h"
#include "suite/system/folder_walk.h"
#include "suite/system/folders_of_others.h"
#include "suite/system/temp_folder.h"
#include "suite/text/path_text.h"

namespace {

const char* const NamePrefix = "VexloUninstall-";
const int NameDigits = 8;

// The system and the administrators, and the account that runs us, and
// nothing of what the temporary folder would hand down.
bool MakeRights(PSECURITY_DESCRIPTOR& rights)
{
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    // The union gives TOKEN_USER room for the SID bytes that its User.Sid points into.
    union {
        TOKEN_USER user;
        BYTE room[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)];
    } account;
    DWORD size = 0;
    char* sid = nullptr;
    bool known = GetTokenInformation(token, TokenUser, &account, sizeof(account), &size) &&
                 ConvertSidToStringSidA(account.user.User.Sid, &sid);
    CloseHandle(token);
    if (!known)
        return false;
    FixedString<255> text;
    // The "P" after "D:" keeps inherited entries out; the account's SID closes the third entry.
    // The string SID is freed whether or not the descriptor was made.
    bool made = text.assign("D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;") && text.append(sid) &&
                text.append(")") &&
                ConvertStringSecurityDescriptorToSecurityDescriptorA(text.c_str(), SDDL_REVISION_1, &rights, nullptr);
    LocalFree(sid);
    return made;
}

// A name nobody can have guessed before us; should one be there all the
// same, the next is tried.
unsigned NextName(unsigned previous)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Each call mixes the previous number with the performance counter, the process id and the
    // tick count, so tries differ even within one tick.
    return (previous * 2654435761u) ^ now.LowPart ^ (GetCurrentProcessId() << 16) ^ GetTickCount();
}

bool HasPrivateName(const char* name)
{
    int prefix = lstrlenA(NamePrefix);
    if (lstrlenA(name) != prefix + NameDigits ||
        CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name, prefix, NamePrefix, prefix) != CSTR_EQUAL)
        return false;
    // Only digits and upper-case A to F pass, as %08X writes them; a lower-case hex name is not
    // one of ours.
    for (const char* c = name + prefix; *c; ++c)
        if (!((*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'F')))
            return false;
    return true;
}

} // namespace

bool MakePrivateFolder(const char* parent, PathBuffer& folder)
{
    folder.clear();
    PSECURITY_DESCRIPTOR rights = nullptr;
    if (!MakeRights(rights)) {
        LogLine("could not describe the rights of a folder of our own (error %lu)", GetLastError());
        return false;
    }
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), rights, FALSE};
    unsigned number = 0;
    bool made = false;
    for (int attempt = 0; attempt < 100 && !made; ++attempt) {
        number = NextName(number);
        char name[32];
        wsprintfA(name, "%s%08X", NamePrefix, number);
        // A path too long to join stops at once: every later name has the same length.
        if (!JoinPath(folder, parent, name))
            break;
        // Made now, or not at all: whatever was there by that name is not ours.
        made = CreateDirectoryA(folder.c_str(), &attributes) != FALSE;
        // Any error but a name already taken ends the tries.
        if (!made && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    LocalFree(rights);
    if (!made) {
        LogLine("could not make a folder of our own in %s (error %lu)", parent, GetLastError());
        // Cleared so that a caller never sees the last name tried.
        folder.clear();
    }
    return made;
}

bool IsPrivateFolder(const char* folder)
{
    PathBuffer parent;
    if (!parent.assign(folder))
        return false;
    // Without the trailing backslash, the last backslash separates the folder's name from its
    // parent.
    RemoveTrailingBackslash(parent);
    int name = LastBackslash(parent.c_str());
    if (name < 0 || !HasPrivateName(parent.c_str() + name + 1) || KindOf(parent.c_str()) != EntryKind::Folder)
        return false;
    // What is left is the parent, to be compared with the two temporary folders.
    parent.truncate(static_cast<unsigned>(name));
    PathBuffer temp;
    return (TempFolderPath(temp) && IsSameFolder(parent.c_str(), temp.c_str())) ||
           (WindowsTempFolder(temp) && IsSameFolder(parent.c_str(), temp.c_str()));
}
