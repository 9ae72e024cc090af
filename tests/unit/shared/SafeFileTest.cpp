// The file writer every download goes through: whole under a free name, or nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shared/SafeFile.h"
#include "support/Files.h"
#include "support/ScratchDirectory.h"
#include "win32/Win32.h"

namespace {

namespace fs = std::filesystem;
using testsupport::filesIn;
using testsupport::readFile;
using testsupport::writeFile;

class SafeFileTest : public ::testing::Test {
 protected:
  void TearDown() override { win32::setWriteLimit(win32::kNoWriteLimit); }

  // Writes `bytes` and names the file like the camera's `name`; the name taken, empty on failure.
  static std::string save(const std::string& name, const std::string& bytes, std::uint64_t announced) {
    SafeFile file;
    if (!file.begin() || !file.write(bytes.data(), bytes.size())) return {};
    std::string finalName;
    return file.finish(announced, nameOrNumberedVariant(name), finalName) ? finalName : std::string();
  }

  testsupport::ScratchDirectory scratch;
};

TEST_F(SafeFileTest, TheFileAppearsUnderItsNameOnlyWhenWhole) {
  SafeFile file;
  ASSERT_TRUE(file.begin());
  EXPECT_EQ(file.temporaryName().front(), '.') << "hidden while it is written";
  ASSERT_TRUE(file.write("abc", 3));
  EXPECT_EQ(filesIn(), std::vector<std::string>{file.temporaryName()});
  ASSERT_TRUE(file.write("de", 2));
  std::string finalName;
  ASSERT_TRUE(file.finish(5, nameOrNumberedVariant("IMG_0001.JPG"), finalName));
  EXPECT_EQ(finalName, "IMG_0001.JPG");
  EXPECT_EQ(filesIn(), std::vector<std::string>{"IMG_0001.JPG"});
  EXPECT_EQ(readFile("IMG_0001.JPG"), "abcde");
#if defined(_WIN32)
  EXPECT_EQ(GetFileAttributesA("IMG_0001.JPG") & FILE_ATTRIBUTE_HIDDEN, 0u) << "the picture is not hidden";
#endif
}

// A taken name, a link and a dangling link are all left as they are; the file takes the next
// free numbered variant, which is the name reported.
TEST_F(SafeFileTest, TakenNamesAreNeverReplacedNorFollowed) {
  writeFile("IMG_0001.JPG", "older picture");
  writeFile("../outside", "not ours");
  if (!testsupport::makeLink("../outside", "IMG_0001-2.JPG") || !testsupport::makeLink("../nowhere", "IMG_0001-3.JPG")) {
    GTEST_SKIP() << testsupport::kNoLinks;
  }
  EXPECT_EQ(save("IMG_0001.JPG", "new picture", 11), "IMG_0001-4.JPG");
  EXPECT_EQ(readFile("IMG_0001.JPG"), "older picture");
  EXPECT_EQ(readFile("../outside"), "not ours");
  EXPECT_TRUE(fs::is_symlink("IMG_0001-3.JPG"));
  EXPECT_FALSE(fs::exists("../nowhere"));
  EXPECT_EQ(readFile("IMG_0001-4.JPG"), "new picture");
}

TEST_F(SafeFileTest, AFileShorterOrLongerThanAnnouncedIsNotKept) {
  EXPECT_EQ(save("SHORT.JPG", "abc", 4), "");
  EXPECT_EQ(save("LONG.JPG", "abcde", 4), "");
  EXPECT_TRUE(filesIn().empty()) << "no temporary file is left either";
}

// A library opens the handed-over file itself, creating it anew and sharing it with no one, as a
// camera library may; finish() checks what the library left there.
TEST_F(SafeFileTest, AHandedOverFileIsWrittenByTheLibraryAndCheckedAtTheEnd) {
  for (const std::string written : {"abcde", "abc"}) {
    SafeFile file;
    ASSERT_TRUE(file.begin());
    file.handOver();
    HANDLE library = CreateFileA(file.temporaryName().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(library, INVALID_HANDLE_VALUE) << "the library cannot open the file: " << GetLastError();
    DWORD count = 0;
    ASSERT_TRUE(WriteFile(library, written.data(), static_cast<DWORD>(written.size()), &count, nullptr));
    ASSERT_TRUE(CloseHandle(library));
    std::string finalName;
    const bool kept = file.finish(5, nameOrNumberedVariant("LIB.JPG"), finalName);
    EXPECT_EQ(kept, written.size() == 5) << written;
    EXPECT_EQ(filesIn(), kept ? std::vector<std::string>{"LIB.JPG"} : std::vector<std::string>{}) << written;
    fs::remove("LIB.JPG");
  }
}

TEST_F(SafeFileTest, AFullDiskFailsTheWriteAndRemovesTheTemporaryFile) {
  SafeFile file;
  ASSERT_TRUE(file.begin());
  win32::setWriteLimit(4);
  EXPECT_FALSE(file.write("abcdef", 6));
  EXPECT_FALSE(file.active());
  std::string finalName;
  EXPECT_FALSE(file.finish(6, nameOrNumberedVariant("FULL.JPG"), finalName));
  EXPECT_TRUE(filesIn().empty());
}

// A module may hand pieces over out of order; each goes straight where it belongs.
TEST_F(SafeFileTest, PiecesWrittenAtTheirOffsetsInAnyOrderMakeTheWholeFile) {
  SafeFile file;
  ASSERT_TRUE(file.begin());
  ASSERT_TRUE(file.writeAt(3, "def", 3));
  ASSERT_TRUE(file.writeAt(0, "abc", 3));
  ASSERT_TRUE(file.writeAt(8, "ij", 2));
  ASSERT_TRUE(file.writeAt(6, "gh", 2));
  std::string finalName;
  ASSERT_TRUE(file.finish(10, nameOrNumberedVariant("DSC_0001.NEF"), finalName));
  EXPECT_EQ(readFile("DSC_0001.NEF"), "abcdefghij");
}

TEST_F(SafeFileTest, AFullDiskFailsAPieceWrittenOutOfOrderToo) {
  SafeFile file;
  ASSERT_TRUE(file.begin());
  win32::setWriteLimit(5);
  ASSERT_TRUE(file.writeAt(3, "def", 3));
  EXPECT_FALSE(file.writeAt(0, "abc", 3));
  EXPECT_FALSE(file.active());
  EXPECT_TRUE(filesIn().empty());
}

TEST_F(SafeFileTest, AnUnfinishedFileIsRemovedWhenItGoes) {
  {
    SafeFile file;
    ASSERT_TRUE(file.begin());
    ASSERT_TRUE(file.write("abc", 3));
  }
  EXPECT_TRUE(filesIn().empty());
}

TEST_F(SafeFileTest, NoNameLeftFailsAndRemovesTheFile) {
  writeFile("ONLY.JPG", "x");
  SafeFile file;
  ASSERT_TRUE(file.begin());
  std::string finalName;
  EXPECT_FALSE(file.finish(0, [](unsigned attempt) { return attempt == 1 ? std::string("ONLY.JPG") : std::string(); },
                           finalName));
  EXPECT_EQ(filesIn(), std::vector<std::string>{"ONLY.JPG"});
}

TEST_F(SafeFileTest, AFolderThatIsGoneTakesNoFile) {
  std::error_code refused;
  if (!fs::remove(scratch.path(), refused)) GTEST_SKIP() << "this system does not let the current folder go";
  SafeFile file;
  EXPECT_FALSE(file.begin());
}

TEST_F(SafeFileTest, LeftoverTemporaryFilesAreRemovedAndNothingElse) {
  writeFile(".vendrasko-123-1.part", "cut short");
  writeFile(".vendrasko-notes", "someone's");
  writeFile("IMG_0001.JPG", "picture");
  writeFile("x.part", "other");
  removeLeftoverTemporaryFiles();
  EXPECT_EQ(filesIn(), (std::vector<std::string>{".vendrasko-notes", "IMG_0001.JPG", "x.part"}));
}

struct Variant {
  std::string name;
  unsigned attempt;
  std::string expected;
};

TEST(NumberedVariantTest, PutsTheNumberBeforeTheExtension) {
  const std::vector<Variant> table = {
      {"IMG_0001.JPG", 1, "IMG_0001.JPG"},
      {"IMG_0001.JPG", 2, "IMG_0001-2.JPG"},
      {"IMG_0001.JPG", 13, "IMG_0001-13.JPG"},
      {"archive.tar.gz", 2, "archive.tar-2.gz"},
      {"NOEXT", 3, "NOEXT-3"},
      {std::string(251, 'x') + ".CR2", 2, std::string(249, 'x') + "-2.CR2"},
      // Never through a two-byte character; bytes that start no character are cut at the limit.
      {std::string(248, 'x') + "\xc3\xa9.CR2", 2, std::string(248, 'x') + "-2.CR2"},
      {std::string(251, '\xb1') + ".CR2", 2, std::string(249, '\xb1') + "-2.CR2"},
  };
  for (const Variant& row : table) {
    EXPECT_EQ(numberedVariant(row.name, row.attempt), row.expected) << row.name << " " << row.attempt;
  }
}

}  // namespace
