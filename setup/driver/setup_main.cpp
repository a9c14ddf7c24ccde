/*
 * Windows entry point that runs the install and exits with its result code.
 */
#include <windows.h>

#include "setup/driver/install_sequence.h"
#include "suite/system/system_folder.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandTail, int)
{
    RestrictLibrarySearchToSystem();
    // No distribution folder is passed, so the files come from setup's own folder.
    return RunSetup(instance, commandTail);
}
