#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "support/ScratchDirectory.h"
#include "win32/Win32.h"

namespace {

TEST(CurrentDirectoryTest, FollowsTheWindowsBufferRule) {
  const testsupport::ScratchDirectory scratch{"win32-test", testsupport::ScratchDirectory::Current::stayOutside};
  const std::filesystem::path folder{scratch.path()};
  const std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(folder);
  const std::string expected = std::filesystem::current_path().string();

  char buffer[MAX_PATH] = {};
  EXPECT_EQ(GetCurrentDirectoryA(MAX_PATH, buffer), expected.size());
  EXPECT_EQ(std::string(buffer), expected);

  // Too small: the size needed, terminator included, and nothing written.
  char tiny[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(GetCurrentDirectoryA(sizeof tiny, tiny), expected.size() + 1);
  EXPECT_EQ(tiny[0], 'x');
  // Exactly the length without room for the terminator is still too small.
  std::string exact(expected.size(), 'y');
  EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(exact.size()), exact.data()), expected.size() + 1);
  EXPECT_EQ(exact, std::string(expected.size(), 'y'));

  std::filesystem::current_path(previous);
}

}  // namespace
