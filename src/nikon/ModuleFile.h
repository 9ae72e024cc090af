// Finding the module file in the current directory and loading it.
#pragma once

#include "maid/Maid.h"
#include "win32/Win32.h"

// The loaded module, empty until loadModuleLibrary succeeds.
extern HMODULE moduleLibrary;
extern MaidEntryPointProc maidEntryPoint;

bool findModuleFile(char (&path)[MAX_PATH]);
bool loadModuleLibrary(const char* path);
