/*
 * Loads the test plugin through the Win32 library calls, looks up its exported function and calls
 * it, then tries paths and handles that must be refused. The plugin's location comes from the
 * build as TEST_PLUGIN_PATH.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ScratchDirectory.h"
#include "win32/Win32.h"

namespace {

TEST(DynamicLibraryTest, LoadsAndFindsAnExportedFunction) {
  HMODULE module = LoadLibraryA(TEST_PLUGIN_PATH);
  ASSERT_NE(module, nullptr);
  // The pointer is usable only until FreeLibrary, so the call comes before it. The step through
  // void* avoids compiler warnings about casting between function types.
  auto answer = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(module, "testPluginAnswer")));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(module, "noSuchFunction"), nullptr);
  EXPECT_EQ(FreeLibrary(module), TRUE);
}

TEST(DynamicLibraryTest, BackslashPathInTheCurrentFolder) {
  const testsupport::ScratchDirectory scratch{"win32-test", testsupport::ScratchDirectory::Current::stayOutside};
  const std::filesystem::path folder{scratch.path()};
  std::filesystem::copy_file(TEST_PLUGIN_PATH, folder / "Plugin.md3");
  // Only the last separator is a backslash; the folder part keeps the system's own form.
  const std::string windowsPath = folder.string() + "\\Plugin.md3";
  HMODULE module = LoadLibraryA(windowsPath.c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_NE(GetProcAddress(module, "testPluginAnswer"), nullptr);
  FreeLibrary(module);
}

TEST(DynamicLibraryTest, MissingFileOrNotALibraryGivesNone) {
  const testsupport::ScratchDirectory scratch{"win32-test", testsupport::ScratchDirectory::Current::stayOutside};
  const std::filesystem::path folder{scratch.path()};
  std::ofstream(folder / "fake.md3") << "this is not a shared object";
  // The file exists but has no library format, so this fails in loading, not in finding.
  EXPECT_EQ(LoadLibraryA((folder / "fake.md3").string().c_str()), nullptr);
  EXPECT_EQ(LoadLibraryA((folder / "absent.md3").string().c_str()), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "testPluginAnswer"), nullptr);
  EXPECT_EQ(FreeLibrary(nullptr), FALSE);
}

}  // namespace
