// The MAID module stand-in as the program finds it: a copy of the built Type0021.md3 in the
// current directory, and its test controls reached through the same file.
#pragma once

#include <string>

#include "sim/maid/MaidSim.h"
#include "win32/Win32.h"

namespace testsupport {

// Copies the built module into the current directory under `name`.
void installMaidModule(const std::string& name = "Type0021.md3");

// The test controls of an installed module. The module keeps one camera per file, so these
// reach the camera the program will open from the same file.
class MaidSimulator {
 public:
  MaidSimulator() = default;
  ~MaidSimulator();
  MaidSimulator(const MaidSimulator&) = delete;
  MaidSimulator& operator=(const MaidSimulator&) = delete;

  // Loads the module file and resolves every control function; false when one is missing.
  bool load(const std::string& name = "Type0021.md3");
  // installMaidModule + load, the simulated camera reset to its test defaults.
  bool install(const std::string& name = "Type0021.md3");
  bool loaded() const { return module_ != nullptr; }
  // Releases the module (after the program released its own handle, the camera goes with it).
  void unload();

  MaidSimApi api{};

 private:
  HMODULE module_ = nullptr;
};

}  // namespace testsupport
