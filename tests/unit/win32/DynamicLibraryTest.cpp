#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "unit/win32/TempFolder.h"
#include "win32/Win32.h"

namespace {

TEST(DynamicLibraryTest, LoadsAndFindsAnExportedFunction) {
  HMODULE module = LoadLibraryA(TEST_PLUGIN_PATH);
  ASSERT_NE(module, nullptr);
  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, "testPluginAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(module, "noSuchFunction"), nullptr);
  EXPECT_EQ(FreeLibrary(module), TRUE);
}

TEST(DynamicLibraryTest, BackslashPathInTheCurrentFolder) {
  TempFolder folder;
  std::filesystem::copy_file(TEST_PLUGIN_PATH, folder.path() / "Plugin.md3");
  const std::string windowsPath = folder.path().string() + "\\Plugin.md3";
  HMODULE module = LoadLibraryA(windowsPath.c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_NE(GetProcAddress(module, "testPluginAnswer"), nullptr);
  FreeLibrary(module);
}

TEST(DynamicLibraryTest, MissingFileOrNotALibraryGivesNone) {
  TempFolder folder;
  std::ofstream(folder.path() / "fake.md3") << "this is not a shared object";
  EXPECT_EQ(LoadLibraryA((folder.path() / "fake.md3").string().c_str()), nullptr);
  EXPECT_EQ(LoadLibraryA((folder.path() / "absent.md3").string().c_str()), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "testPluginAnswer"), nullptr);
  EXPECT_EQ(FreeLibrary(nullptr), FALSE);
}

}  // namespace
