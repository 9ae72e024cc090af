/*
 * Exercises the Win32 file calls on real files in a scratch folder: creating, writing, moving,
 * deleting, positioning and the error codes they leave. The fixture builds full paths and a set of
 * occupied names, and lifts the write limit after each test because that limit is shared by later
 * writes. File contents are prepared and checked through standard streams, so a result does not
 * depend on the calls under test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/Files.h"
#include "support/ScratchDirectory.h"
#include "win32/Win32.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// alike here.
std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the next call looks at it. Existing content is replaced.
void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// SetFilePointerEx takes its distance as a LARGE_INTEGER, not as a plain number.
LARGE_INTEGER offset(std::int64_t bytes) {
  LARGE_INTEGER value{};
  value.QuadPart = bytes;
  return value;
}

class FilesTest : public ::testing::Test {
 protected:
  void TearDown() override { win32::setWriteLimit(win32::kNoWriteLimit); }

  std::string at(const char* name) const { return (fs::path(folder_.path()) / name).string(); }
  // "taken", and "link" and "dangling" where links can be made: a link to "target" and one to
  // nothing.
  std::vector<const char*> takenNames() const {
    // Both files are written before the links are tried, so "taken" is usable even where links
    // cannot be made. Callers can tell the two outcomes apart by the size of the result.
    writeText(at("target"), "keep");
    writeText(at("taken"), "old");
    if (!testsupport::makeLink(at("target"), at("link")) || !testsupport::makeLink(at("nowhere"), at("dangling"))) {
      return {"taken"};
    }
    return {"taken", "link", "dangling"};
  }
  // CREATE_NEW makes an existing name an error instead of opening or emptying the file. The caller
  // closes a valid handle.
  HANDLE createNew(const char* name) const {
    return CreateFileA(at(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
  }

  testsupport::ScratchDirectory folder_{"win32-files", testsupport::ScratchDirectory::Current::stayOutside};
};

TEST_F(FilesTest, WritesFlushesAndClosesANewFile) {
  HANDLE file = createNew("new.jpg");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
  EXPECT_EQ(written, 3u);
  ASSERT_TRUE(WriteFile(file, "de", 2, &written, nullptr));
  EXPECT_TRUE(FlushFileBuffers(file));
  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(file, &size));
  EXPECT_EQ(size.QuadPart, 5);
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(contentOf(at("new.jpg")), "abcde");
}

// An existing file, a link to one and a dangling link all count as taken; none is followed.
TEST_F(FilesTest, CreateNewRefusesEveryTakenNameAndFollowsNoLink) {
  for (const char* name : takenNames()) {
    // Clears the code left by the previous name, which would otherwise satisfy the check below by
    // itself.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(createNew(name), INVALID_HANDLE_VALUE) << name;
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS) << name;
  }
  EXPECT_EQ(contentOf(at("target")), "keep");
  EXPECT_EQ(contentOf(at("taken")), "old");
  EXPECT_FALSE(fs::exists(at("nowhere")));
}

TEST_F(FilesTest, OpeningALinkWithoutFollowingFails) {
  writeText(at("target"), "keep");
  if (!testsupport::makeLink(at("target"), at("link"))) GTEST_SKIP() << testsupport::kNoLinks;
  // CREATE_ALWAYS empties an existing file, so following the link would show as lost content in
  // "target".
  EXPECT_EQ(CreateFileA(at("link").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT,
                        nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_CANT_RESOLVE_FILENAME);
  EXPECT_EQ(contentOf(at("target")), "keep");
}

#if !defined(_WIN32)  // Windows keeps no POSIX permissions on folders
TEST_F(FilesTest, AnUnwritableFolderIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  // Adding an entry to a folder needs write permission on it; reading and entering alone are not
  // enough.
  fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(createNew("x"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  fs::permissions(folder_.path(), fs::perms::owner_all);
}
#endif

// As Windows tells them: a missing folder on the way, or a missing last part.
TEST_F(FilesTest, AMissingFolderOrFileIsReported) {
  EXPECT_EQ(createNew("no-such-folder/x"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(CreateFileA(at("absent").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(DeleteFileA(at("no-such-folder/x").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// The hook stores what fits, then fails as a full disk does, for every later write too.
TEST_F(FilesTest, WriteLimitFailsWritesAsAFullDisk) {
  HANDLE file = createNew("full");
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // "abc" uses 3 of the 5 bytes, so "defg" stores only "de" and reports 2 written along with the
  // failure. Nothing is left for "h".
  win32::setWriteLimit(5);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));
  EXPECT_FALSE(WriteFile(file, "defg", 4, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(written, 2u);
  EXPECT_FALSE(WriteFile(file, "h", 1, &written, nullptr));
  EXPECT_EQ(written, 0u);
  EXPECT_TRUE(WriteFile(file, "", 0, &written, nullptr)) << "nothing to store needs no space";
  // With the limit lifted, the same handle goes on after the bytes that did fit, which gives
  // "abcdei".
  win32::setWriteLimit(win32::kNoWriteLimit);
  EXPECT_TRUE(WriteFile(file, "i", 1, &written, nullptr));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(contentOf(at("full")), "abcdei");
}

TEST_F(FilesTest, MoveNeverReplacesWithoutTheFlag) {
  writeText(at("a"), "new");
  const std::vector<const char*> taken = takenNames();
  // The same source serves every attempt, so a refused move also has to leave "a" where it is; the
  // move to "free" below depends on it.
  for (const char* name : taken) {
    EXPECT_FALSE(MoveFileExA(at("a").c_str(), at(name).c_str(), 0)) << name;
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << name;
  }
  EXPECT_EQ(contentOf(at("taken")), "old");
  EXPECT_EQ(contentOf(at("target")), "keep");
  // More than one name means the links were made. is_symlink looks at the link itself, whereas
  // exists would follow it and report the missing target.
  if (taken.size() > 1) {
    EXPECT_TRUE(fs::is_symlink(at("dangling")));
  }
  EXPECT_TRUE(MoveFileExA(at("a").c_str(), at("free").c_str(), 0));
  EXPECT_FALSE(fs::exists(at("a")));
  EXPECT_EQ(contentOf(at("free")), "new");
  EXPECT_TRUE(MoveFileExA(at("free").c_str(), at("taken").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(contentOf(at("taken")), "new");
}

TEST_F(FilesTest, DeleteRemovesAFileAndReportsAMissingOne) {
  writeText(at("gone"), "x");
  EXPECT_TRUE(DeleteFileA(at("gone").c_str()));
  EXPECT_FALSE(fs::exists(at("gone")));
  EXPECT_FALSE(DeleteFileA(at("gone").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, PositionAndEndOfFile) {
  HANDLE file = CreateFileA(at("f").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "abcdef", 6, &written, nullptr));
  LARGE_INTEGER position;
  // SetEndOfFile cuts at the current position, so moving to 2 first turns "abcdef" into "ab".
  // Moving by 0 from the end then returns the new size.
  ASSERT_TRUE(SetFilePointerEx(file, offset(2), &position, FILE_BEGIN));
  EXPECT_EQ(position.QuadPart, 2);
  ASSERT_TRUE(SetEndOfFile(file));
  ASSERT_TRUE(SetFilePointerEx(file, offset(0), &position, FILE_END));
  EXPECT_EQ(position.QuadPart, 2);
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(contentOf(at("f")), "ab");
}

TEST_F(FilesTest, InvalidHandlesAreRefused) {
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(INVALID_HANDLE_VALUE, "a", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FlushFileBuffers(nullptr));
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(CreateFileA("", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

#if !defined(_WIN32)
// In a current folder whose name holds a backslash, a path the program builds from it with its
// own separator reaches that folder, not the one its backslash would name as a separator.
TEST_F(FilesTest, ABackslashInTheCurrentFolderNameStaysPartOfTheName) {
  // On POSIX a backslash is an ordinary character, so this is one folder named "a\b", while the
  // next line names "b" inside "a". Both exist, so a wrongly converted path would succeed in the
  // wrong place.
  const fs::path named = fs::path(folder_.path()) / "a\\b";
  const fs::path other = fs::path(folder_.path()) / "a" / "b";
  fs::create_directories(named);
  fs::create_directories(other);
  const fs::path previous = fs::current_path();
  fs::current_path(named);
  char directory[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, directory), 0u);
  const std::string file = std::string(directory) + "\\new.jpg";
  HANDLE created = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The outcomes are kept and checked after the current folder is restored.
  const bool opened = created != INVALID_HANDLE_VALUE;
  if (opened) CloseHandle(created);
  WIN32_FIND_DATAA found;
  // The search runs before the move, while "new.jpg" is still the only file matching the pattern.
  HANDLE search = FindFirstFileA((std::string(directory) + "\\*.jpg").c_str(), &found);
  const bool matched = search != INVALID_HANDLE_VALUE;
  if (matched) FindClose(search);
  const bool moved = MoveFileExA(file.c_str(), (std::string(directory) + "\\named.jpg").c_str(), 0);
  fs::current_path(previous);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(matched);
  // found is filled in only by a successful search, so it is not read otherwise.
  EXPECT_STREQ(matched ? found.cFileName : "", "new.jpg");
  EXPECT_TRUE(moved);
  EXPECT_TRUE(fs::exists(named / "named.jpg"));
  EXPECT_TRUE(fs::is_empty(other)) << "nothing reaches the folder the backslash would name";
}
#endif

}  // namespace
