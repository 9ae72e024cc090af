/*
 * Copies the built module into place, loads it and resolves its control functions into a table
 * that unloading clears.
 */
#include "support/MaidModule.h"
#include "win32/Win32.h"

#include <filesystem>

namespace testsupport {

void installMaidModule(const std::string& name) {
  std::filesystem::copy_file(MAID_MODULE_PATH, name, std::filesystem::copy_options::overwrite_existing);
}

MaidSimulator::~MaidSimulator() { unload(); }

bool MaidSimulator::load(const std::string& name) {
  unload();
  module_ = LoadLibraryA(name.c_str());
  // If resolving fails, the module stays loaded until the next load, unload or destruction.
  return module_ != nullptr && maidSimResolve(api, module_, GetProcAddress);
}

bool MaidSimulator::install(const std::string& name) {
  installMaidModule(name);
  if (!load(name)) return false;
  api.Reset();
  return true;
}

void MaidSimulator::unload() {
  if (module_ != nullptr) FreeLibrary(module_);
  module_ = nullptr;
  api = MaidSimApi{};
}

}  // namespace testsupport
