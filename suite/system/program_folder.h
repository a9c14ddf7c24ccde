// The install folder, made as a folder for programs that administrators run.
#pragma once

// Makes `folder` (a full path) and every missing folder above it. Outside the
// program-files folders the topmost of them is born with a program-files
// folder's rights rather than its parent's, which often let any user change
// what lies below: the system and administrators may do anything, users may
// read and run, and everything made below it inherits that. An existing
// folder keeps its own. False when the folder is no full path (FolderShape)
// or could not be made, or not with those rights (logged).
bool MakeProgramFolder(const char* folder);
