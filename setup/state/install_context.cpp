/*
 * Defines the run's global state and the options dialog's shared globals; ResetInstallContext sets
 * the run defaults, with shortcuts and tool start on and the language unset.
 */
#include "setup/state/install_context.h"

InstallContextData InstallContext;
HWND optionsWindow;
PathBuffer folderText;

void ResetInstallContext()
{
    InstallContext.instance = nullptr;
    InstallContext.installDir.clear();
    InstallContext.silent = false;
    InstallContext.createShortcuts = true;
    InstallContext.startTools = true;
    InstallContext.languageNumber = -1;
    InstallContext.allUsers = false;
    InstallContext.installerCodes = false;
    InstallContext.packageCode.clear();
}
