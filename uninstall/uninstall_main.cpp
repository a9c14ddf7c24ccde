/*
 * Restricts library search to the system folder, then runs the uninstall on the command line.
 */
#include <windows.h>

#include "suite/system/system_folder.h"
#include "uninstall/stages/uninstall_sequence.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    RestrictLibrarySearchToSystem();
    return RunUninstall(instance, GetCommandLineA());
}
