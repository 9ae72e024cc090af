// Finding the module file in the current directory and loading it.
#include "nikon/ModuleFile.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "win32/Win32.h"

HMODULE moduleLibrary = nullptr;
MaidEntryPointProc maidEntryPoint = nullptr;

namespace {
// The directory is read into a buffer of MAX_PATH with this limit, leaving room for the pattern.
constexpr DWORD directoryLimit = 249;

// Windows also matches "*.md3" against longer extensions ("Type0021.md3_old", through the short
// names it keeps): only a name ending in ".md3", in any case, is a module file.
bool endsInModuleExtension(const char* name) {
  const std::size_t length = std::strlen(name);
  if (length < 4) return false;
  const char* extension = name + length - 4;
  for (int i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(extension[i])) != ".md3"[i]) return false;
  }
  return true;
}
}  // namespace

bool findModuleFile(char (&path)[MAX_PATH]) {
  char directory[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(directoryLimit, directory);
  // A directory too long for the limit leaves the buffer unwritten: there is nothing to search.
  if (length == 0 || length >= directoryLimit) return false;
  std::printf("temppath is %s\n", directory);

  const std::string pattern = std::string(directory) + "\\*.md3";
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool matched = endsInModuleExtension(found.cFileName);
  while (!matched && FindNextFileA(search, &found)) matched = endsInModuleExtension(found.cFileName);
  FindClose(search);
  if (!matched) return false;
  const std::string file = std::string(directory) + "\\" + found.cFileName;
  // A name that does not fit the path cannot be loaded.
  if (file.size() >= sizeof path) return false;
  std::memcpy(path, file.c_str(), file.size() + 1);
  return true;
}

bool loadModuleLibrary(const char* path) {
  moduleLibrary = LoadLibraryA(path);
  if (moduleLibrary == nullptr) {
    maidEntryPoint = nullptr;
    std::printf("\"%s\" cannot be opened.\n", path);
    return false;
  }
  // Through void*: on Windows GetProcAddress hands out a function pointer of another type.
  maidEntryPoint = reinterpret_cast<MaidEntryPointProc>(reinterpret_cast<void*>(GetProcAddress(moduleLibrary, "MAIDEntryPoint")));
  if (maidEntryPoint == nullptr) std::printf("MAIDEntryPoint cannot be found.\n");
  return maidEntryPoint != nullptr;
}
