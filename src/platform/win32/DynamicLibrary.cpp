// LoadLibraryA, GetProcAddress and FreeLibrary over dlopen.
#include "win32/HostPath.h"
#include "win32/Win32.h"

#include <dlfcn.h>

HMODULE LoadLibraryA(LPCSTR path) {
  if (path == nullptr) return nullptr;
  const std::string hostPath = win32::hostPath(path);
  // A bare name would make dlopen search the system folders; Windows looks in the current one.
  const std::string local = hostPath.find('/') == std::string::npos ? "./" + hostPath : hostPath;
  return dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (module == nullptr || name == nullptr) return nullptr;
  return dlsym(module, name);
}

BOOL FreeLibrary(HMODULE module) {
  if (module == nullptr) return FALSE;
  return dlclose(module) == 0 ? TRUE : FALSE;
}
