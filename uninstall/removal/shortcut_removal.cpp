/*
 * Deletes the suite's shortcuts from the user's Startup, Start menu, Programs and desktop folders,
 * then its Start-menu group for this user and, where one is there, for all users.
 */
#include "uninstall/removal/shortcut_removal.h"

#include <windows.h>
#include <shlobj.h>

#include "suite/catalogue/suite_identity.h"
#include "suite/run/run_log.h"
#include "suite/system/shell_folders.h"
#include "suite/vexlo.h"

namespace {

const int ShortcutFolders[] = {CSIDL_STARTUP, CSIDL_STARTMENU, CSIDL_PROGRAMS, CSIDL_DESKTOPDIRECTORY};

const char* const Shortcuts[] = {
    "Vexlo Norrik.lnk", "Vexlo Ovalle.lnk",  "Vexlo Yessa.lnk",  "Vexlo Fennet.lnk", "Vexlo Pondry.lnk",
    "Vexlo Dewlit.lnk", "Vexlo Glimmet.lnk", "Vexlo Caddel.lnk", "Vexlo Orvex.lnk",
};

} // namespace

void RemoveShortcuts()
{
    ShellFolders folders;
    for (int csidl : ShortcutFolders)
        VxClearSpecialFolder(csidl);
    // Each of the nine names is tried in each of the four folders, 36 deletes in all.
    for (int csidl : ShortcutFolders)
        for (const char* shortcut : Shortcuts)
            folders.deleteFile(csidl, shortcut);
    PathBuffer group;
    if (folders.join(CSIDL_STARTMENU, Suite::ProductName, group))
        VxRemoveFolder(group.c_str(), 1);
    // An install for all users put its group in every user's Start menu.
    if (folders.join(CSIDL_COMMON_STARTMENU, Suite::ProductName, group) &&
        GetFileAttributesA(group.c_str()) != INVALID_FILE_ATTRIBUTES) {
        VxRemoveFolder(group.c_str(), 1);
        LogLine("removed the common Start-menu group %s", group.c_str());
    }
}
