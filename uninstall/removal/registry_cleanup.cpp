/*
 * Carries out the catalogue's table of registry removals: each row names a root, a key and how it
 * goes, and Remove dispatches on that kind to the helpers below. CleanRegistry runs every row but
 * the anchor rows; RemoveInstallAnchor runs only those, checks that each key is gone, and only
 * then deletes the uninstall entry. RemoveEntryVersion and RemoveUninstallEntry act on the single
 * uninstall-entry row.
 */
#include "uninstall/removal/registry_cleanup.h"

#include <windows.h>
#include <shlobj.h>

#include "suite/catalogue/removed_registry.h"
#include "suite/run/platform_calls.h"
#include "suite/run/run_log.h"
#include "suite/system/registry_keys.h"
#include "suite/text/fixed_string.h"
#include "suite/text/path_text.h"
#include "suite/vexlo.h"

namespace {

// The class and every handler key; one that would not fit was never written.
void RemoveExtension(const ShellExtension& extension)
{
    PathBuffer key;
    // A key that ClassKey or HandlerKey cannot build is skipped, and the other keys still go.
    if (ClassKey(extension, key))
        DeleteKeyTree(HKEY_CLASSES_ROOT, key.c_str(), KeyTreeMode::WholeKey);
    for (int kind = 0; kind < extension.kindCount; ++kind)
        if (HandlerKey(extension, kind, key))
            DeleteKeyTree(HKEY_CLASSES_ROOT, key.c_str(), KeyTreeMode::WholeKey);
}

// Splits "A\B\C" into the key "A\B" and the name "C"; false without a backslash.
bool SplitKey(const char* path, PathBuffer& parent, const char*& name)
{
    int last = LastBackslash(path);
    if (last < 0 || !parent.assign(path, static_cast<unsigned>(last)))
        return false;
    // A path ending in a backslash gives an empty name here.
    name = path + last + 1;
    return true;
}

// Under HKLM nothing is emptied first: the key goes only if the system
// deletes it with whatever it holds. The parent goes once no other product
// keeps a key in it, whatever values it holds.
void RemoveKeyAndParent(HKEY root, const char* path)
{
    PathBuffer parentPath;
    const char* name;
    HKEY parent;
    if (!SplitKey(path, parentPath, name) ||
        RegOpenKeyExA(root, parentPath.c_str(), 0, KEY_ALL_ACCESS, &parent) != ERROR_SUCCESS)
        return;
    // RegDeleteKeyA deletes only a key without subkeys, so a key that still holds any stays.
    if (RegDeleteKeyA(parent, name) == ERROR_SUCCESS)
        LogLine("removed %s\\%s", RootName(root), path);
    // Starts at 1 so that a failed RegQueryInfoKeyA keeps the parent; only a count of zero taken
    // from the key deletes it.
    DWORD subkeys = 1;
    RegQueryInfoKeyA(parent, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr);
    RegCloseKey(parent);
    PathBuffer grandparentPath;
    const char* parentName;
    HKEY grandparent;
    // Only one level up: the grandparent stays even when this leaves it empty.
    if (subkeys == 0 && SplitKey(parentPath.c_str(), grandparentPath, parentName) &&
        RegOpenKeyExA(root, grandparentPath.c_str(), 0, KEY_ALL_ACCESS, &grandparent) == ERROR_SUCCESS) {
        if (RegDeleteKeyA(grandparent, parentName) == ERROR_SUCCESS)
            LogLine("removed %s\\%s", RootName(root), parentPath.c_str());
        RegCloseKey(grandparent);
    }
}

LONG RemoveKey(const RegistryRemoval& row)
{
    // row.view selects the registry view; like RegDeleteKeyA this removes only a key without
    // subkeys, and ERROR_FILE_NOT_FOUND means it was not there.
    return RegDeleteKeyExA(row.root, row.key, row.view, 0);
}

void RemoveValues(const RegistryRemoval& row)
{
    HKEY key;
    if (RegOpenKeyExA(row.root, row.key, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    // Results are not checked, so a missing or protected name does not stop the rest.
    for (int i = 0; i < row.nameCount; ++i)
        RegDeleteValueA(key, row.names[i]);
    RegCloseKey(key);
}

void RemoveTreeWhileNaming(const RegistryRemoval& row)
{
    char type[280] = {};
    VxReadRegistryValue(row.root, row.key, nullptr, type, 260);
    // The tree goes only while the key's default value still names row.names[0], compared without
    // case; a key pointed at another type stays.
    if (lstrcmpiA(type, row.names[0]) == 0)
        DeleteKeyTree(row.root, row.key, KeyTreeMode::WholeKey);
}

void Remove(const RegistryRemoval& row)
{
    switch (row.removal) {
    case KeyRemoval::Subkeys:
        DeleteKeyTree(row.root, row.key, KeyTreeMode::SubkeysOnly);
        break;
    case KeyRemoval::Tree:
        DeleteKeyTree(row.root, row.key, KeyTreeMode::WholeKey);
        break;
    case KeyRemoval::KeyAndParent:
        RemoveKeyAndParent(row.root, row.key);
        break;
    case KeyRemoval::Key:
        if (LONG result = RemoveKey(row); result == ERROR_SUCCESS)
            LogLine("removed %s\\%s", RootName(row.root), row.key);
        else if (result != ERROR_FILE_NOT_FOUND)
            LogLine("could not remove %s\\%s (error %ld)", RootName(row.root), row.key, result);
        break;
    case KeyRemoval::Values:
        RemoveValues(row);
        break;
    case KeyRemoval::Extension:
        RemoveExtension(*row.extension);
        break;
    case KeyRemoval::TreeWhileNaming:
        RemoveTreeWhileNaming(row);
        break;
    }
    // The SHCNF_FLUSH call returns only once pending notifications have been delivered, so the
    // shell has heard of the change before the next row.
    if (row.thenFileTypesChanged) {
        Platform.changeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
        Platform.changeNotify(0, SHCNF_FLUSH, nullptr, nullptr);
    }
}

} // namespace

void CleanRegistry()
{
    // Anchor rows wait for RemoveInstallAnchor, so that an interrupted removal can still find the
    // folder.
    for (const RegistryRemoval& row : RegistryRemovals)
        if (!row.anchor)
            Remove(row);
}

bool RemoveInstallAnchor()
{
    for (const RegistryRemoval& row : RegistryRemovals)
        if (row.anchor) {
            Remove(row);
            // Remove reports nothing, so presence is checked afterwards; the first anchor still
            // there stops the rest and keeps the uninstall entry.
            if (KeyExists(row.root, row.key, row.view)) {
                LogLine("could not remove %s\\%s", RootName(row.root), row.key);
                return false;
            }
        }
    return RemoveUninstallEntry();
}

void RemoveEntryVersion()
{
    HKEY entry;
    // Deleting values needs only KEY_SET_VALUE; without the entry there is nothing to remove.
    if (RegOpenKeyExA(UninstallEntryRemoval.root, UninstallEntryRemoval.key, 0, KEY_SET_VALUE, &entry) != ERROR_SUCCESS)
        return;
    if (RegDeleteValueA(entry, "DisplayVersion") == ERROR_SUCCESS)
        LogLine("removed DisplayVersion: the suite counts as not installed from here on");
    // Its result is not checked: the size may never have been written.
    RegDeleteValueA(entry, "EstimatedSize");
    RegCloseKey(entry);
}

bool RemoveUninstallEntry()
{
    LONG result = RemoveKey(UninstallEntryRemoval);
    LogLine("%s %s\\%s",
            result == ERROR_SUCCESS ? "removed" : result == ERROR_FILE_NOT_FOUND ? "there was no" : "could not remove",
            RootName(UninstallEntryRemoval.root), UninstallEntryRemoval.key);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}
