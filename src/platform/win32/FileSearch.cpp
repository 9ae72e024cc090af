// Directory search with '*' and '?' patterns; matches are handed out in sorted order.
#include "win32/HostPath.h"
#include "win32/Win32.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The listing behind one search handle: FindFirstFileA fills and sorts it once, FindNextFileA
// moves `next` along it and FindClose deletes it. Entries created later are not seen.
struct Search {
  std::string folder;
  std::vector<std::string> names;
  std::size_t next = 0;
};

void describe(const Search& search, const std::string& name, LPWIN32_FIND_DATAA found) {
  *found = WIN32_FIND_DATAA{};
  // At most 259 bytes of the name are handed out, leaving room for the terminator; the lookup
  // below still uses the whole name.
  const std::size_t length = std::min(name.size(), static_cast<std::size_t>(MAX_PATH - 1));
  std::memcpy(found->cFileName, name.data(), length);
  found->cFileName[length] = '\0';
  struct stat info {};
  const std::string full = search.folder + "/" + name;
  // The entry itself, as Windows describes it: a link is not taken for what it leads to.
  if (lstat(full.c_str(), &info) == 0) {
    found->dwFileAttributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    found->nFileSizeLow = static_cast<std::uint64_t>(info.st_size);
  }
  // When lstat failed, `info` is still all zero and this test is false, so the entry is reported
  // with its name alone.
  if (S_ISLNK(info.st_mode)) {
    struct stat target {};
    const bool toFolder = stat(full.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    found->dwFileAttributes = FILE_ATTRIBUTE_REPARSE_POINT | (toFolder ? FILE_ATTRIBUTE_DIRECTORY : 0);
  }
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA found) {
  if (pattern == nullptr || found == nullptr) return INVALID_HANDLE_VALUE;
  const std::string path = win32::hostPath(pattern);
  const std::size_t slash = path.rfind('/');
  auto* search = new Search;
  search->folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string namePattern = slash == std::string::npos ? path : path.substr(slash + 1);

  if (DIR* dir = opendir(search->folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const char* name = entry->d_name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      // With FNM_NOESCAPE a '\' in the pattern stands for itself. FNM_PERIOD is not given, so '*'
      // also matches names with a leading dot.
      if (fnmatch(namePattern.c_str(), name, FNM_NOESCAPE) == 0) search->names.emplace_back(name);
    }
    closedir(dir);
  }
  // A folder that cannot be opened ends here too, just like one without a match.
  if (search->names.empty()) {
    delete search;
    return INVALID_HANDLE_VALUE;
  }
  std::sort(search->names.begin(), search->names.end());
  // Hands out names[0] and leaves `next` at 1, where FindNextFileA goes on.
  describe(*search, search->names[search->next++], found);
  return search;
}

BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA found) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || found == nullptr) return FALSE;
  auto* search = static_cast<Search*>(handle);
  if (search->next >= search->names.size()) return FALSE;
  describe(*search, search->names[search->next++], found);
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FALSE;
  delete static_cast<Search*>(handle);
  return TRUE;
}
