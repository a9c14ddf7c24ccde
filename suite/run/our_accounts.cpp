/*
 * Decides whether an object's owner is one of the accounts our runs work as, checking the
 * well-known SIDs before it opens the process token.
 */
#include "suite/run/our_accounts.h"

namespace {

bool IsOwnAccount(PSID sid)
{
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    // One buffer serves both queries; the TokenOwner query overwrites it only when the user's SID
    // could not be read or did not match.
    union {
        TOKEN_USER user;
        TOKEN_OWNER owner;
        BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } info;
    DWORD size = 0;
    bool same = (GetTokenInformation(token, TokenUser, &info, sizeof(info), &size) && EqualSid(sid, info.user.User.Sid)) ||
                (GetTokenInformation(token, TokenOwner, &info, sizeof(info), &size) && EqualSid(sid, info.owner.Owner));
    CloseHandle(token);
    return same;
}

} // namespace

bool IsOneOfOurAccounts(PSID owner)
{
    return !owner || IsWellKnownSid(owner, WinBuiltinAdministratorsSid) || IsWellKnownSid(owner, WinLocalSystemSid) ||
           IsOwnAccount(owner);
}
