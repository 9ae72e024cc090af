/*
 * Runs wildcard searches over a fixed set of files in a scratch folder. The search helper walks a
 * whole find sequence and returns the names, so an empty vector stands for a search that found
 * nothing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ScratchDirectory.h"
#include "win32/Win32.h"

namespace {

std::vector<std::string> search(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE handle = FindFirstFileA(pattern.c_str(), &found);
  if (handle == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileA has already filled in the first match, so it is stored before FindNextFileA
  // overwrites it.
  do names.emplace_back(found.cFileName);
  while (FindNextFileA(handle, &found));
  FindClose(handle);
  return names;
}

class FileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"zeta.md3", "Type0021.md3", "alpha.md3", "notes.txt", "a1.md3x", "ab.md3"})
      std::ofstream(folder / name) << "x";
  }
  // Must be declared before folder, which is initialised from its path.
  const testsupport::ScratchDirectory scratch{"win32-test", testsupport::ScratchDirectory::Current::stayOutside};
  const std::filesystem::path folder{scratch.path()};
};

#if !defined(_WIN32)  // the POSIX search's own promises; Windows orders by its file system and
                      // also matches longer extensions ("a1.md3x") through the short names it keeps
TEST_F(FileSearchTest, StarPatternWithABackslashSeparatorInSortedOrder) {
  // Byte order puts the capital T before the small letters, and "ab" before "alpha".
  EXPECT_EQ(search(folder.string() + "\\*.md3"),
            (std::vector<std::string>{"Type0021.md3", "ab.md3", "alpha.md3", "zeta.md3"}));
}
#endif

// "alpha.md3" has too many characters before the dot, and "a1.md3x" has one too many after it.
TEST_F(FileSearchTest, QuestionMarkMatchesOneCharacter) {
  EXPECT_EQ(search(folder.string() + "/a?.md3"), (std::vector<std::string>{"ab.md3"}));
}

TEST_F(FileSearchTest, NoMatchAndMissingFolderFindNothing) {
  EXPECT_TRUE(search(folder.string() + "/*.dll").empty());
  EXPECT_TRUE(search(folder.string() + "/missing/*.md3").empty());
  WIN32_FIND_DATAA found;
  EXPECT_EQ(FindNextFileA(INVALID_HANDLE_VALUE, &found), FALSE);
  EXPECT_EQ(FindClose(INVALID_HANDLE_VALUE), FALSE);
}

}  // namespace
