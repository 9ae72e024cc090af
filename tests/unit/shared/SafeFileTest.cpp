// The file writer every download goes through: whole under a free name, or nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "shared/SafeFile.h"
#include "support/Files.h"
#include "support/MountedFolder.h"
#include "support/ScratchDirectory.h"
#include "win32/Win32.h"

namespace {

namespace fs = std::filesystem;
using testsupport::filesIn;
using testsupport::readFile;
using testsupport::temporaryFilesIn;
using testsupport::writeFile;

class SafeFileTest : public ::testing::Test {
 protected:
  void TearDown() override {
    win32::setWriteLimit(win32::kNoWriteLimit);
    win32::setFileCallHook({});
  }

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
  ASSERT_EQ(filesIn().size(), 1u) << "one hidden folder";
  EXPECT_EQ(filesIn()[0].front(), '.');
  ASSERT_EQ(temporaryFilesIn().size(), 1u);
  EXPECT_EQ(readFile(temporaryFilesIn()[0]), "abc");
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

// 4194305 is no process on any system: above Linux's largest process id, and Windows' are
// multiples of 4.
TEST_F(SafeFileTest, LeftoverTemporaryFilesAreRemovedAndNothingElse) {
  writeFile(".vendrasko-4194305-1.part", "cut short");
  fs::create_directory(".vendrasko-4194305-2");
  writeFile(".vendrasko-4194305-2/transfer.part", "cut short");
  writeFile(".vendrasko-notes", "someone's");
  writeFile("IMG_0001.JPG", "picture");
  writeFile("x.part", "other");
  removeLeftoverTemporaryFiles();
  EXPECT_EQ(filesIn(), (std::vector<std::string>{".vendrasko-notes", "IMG_0001.JPG", "x.part"}));
}

#if !defined(_WIN32)
// The id of a process that has ended.
DWORD endedProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return static_cast<DWORD>(child);
}

// A process that runs until the object goes.
class RunningProcess {
 public:
  RunningProcess() : pid_(fork()) {
    if (pid_ == 0) {
      pause();
      _exit(0);
    }
  }
  ~RunningProcess() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  DWORD id() const { return static_cast<DWORD>(pid_); }

 private:
  pid_t pid_;
};

// Another run of the program in the same folder keeps its temporaries while it runs; what ended
// runs left goes, private folders with what they hold included; nothing else is touched and no
// link is followed.
TEST_F(SafeFileTest, LeftoverTemporariesOfEndedRunsAreRemovedAndNothingElse) {
  const std::string ended = std::to_string(endedProcessId());
  const RunningProcess other;
  const std::string running = std::to_string(other.id());
  for (const std::string& folder : {".vendrasko-" + ended + "-1", ".vendrasko-" + running + "-1"}) {
    fs::create_directory(folder);
    writeFile(folder + "/transfer.part", "cut short");
  }
  writeFile(".vendrasko-" + ended + "-2.part", "cut short by an earlier version");
  writeFile(".vendrasko-" + running + "-2.part", "being written");
  writeFile(".vendrasko-notes", "someone's");
  writeFile("IMG_0001.JPG", "picture");
  writeFile("x.part", "other");
  fs::create_directories("../elsewhere");
  writeFile("../elsewhere/transfer.part", "not ours");
  const bool links = testsupport::makeLink("../elsewhere", ".vendrasko-" + ended + "-3");
  SafeFile mine;
  ASSERT_TRUE(mine.begin());
  ASSERT_TRUE(mine.write("mine", 4));
  const std::string mineNow = ".vendrasko-" + std::to_string(getpid()) + "-";

  removeLeftoverTemporaryFiles();

  std::vector<std::string> expected = {".vendrasko-" + running + "-1", ".vendrasko-" + running + "-2.part",
                                       ".vendrasko-notes", "IMG_0001.JPG", "x.part"};
  if (links) expected.push_back(".vendrasko-" + ended + "-3");
  for (const std::string& name : filesIn()) {
    if (name.rfind(mineNow, 0) == 0) expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(filesIn(), expected);
  EXPECT_EQ(readFile(".vendrasko-" + running + "-1/transfer.part"), "cut short");
  EXPECT_EQ(readFile("../elsewhere/transfer.part"), "not ours");
  std::string finalName;
  EXPECT_TRUE(mine.finish(4, nameOrNumberedVariant("MINE.JPG"), finalName)) << "this run's own file goes on";
}

// The temporary file lives in a folder of its own that nobody else may enter, on the file
// system of the folder it is named into (so that naming it is one atomic rename).
TEST_F(SafeFileTest, TheTemporaryFileIsInAPrivateFolderOfTheSameFileSystem) {
  SafeFile file;
  ASSERT_TRUE(file.begin());
  ASSERT_EQ(temporaryFilesIn().size(), 1u);
  const fs::path folder = fs::path(temporaryFilesIn()[0]).parent_path();
  struct stat folderInfo {};
  struct stat here {};
  ASSERT_EQ(lstat(folder.c_str(), &folderInfo), 0);
  ASSERT_EQ(stat(".", &here), 0);
  EXPECT_TRUE(S_ISDIR(folderInfo.st_mode));
  EXPECT_EQ(folderInfo.st_mode & 0777, 0700u) << "its owner's alone";
  EXPECT_EQ(folderInfo.st_uid, geteuid());
  EXPECT_EQ(folderInfo.st_dev, here.st_dev);
  file.abandon();
  EXPECT_TRUE(filesIn().empty()) << "the folder goes with the file";
}

// Another process replaces the temporary file by a file of its own, the size the camera
// announced, once it is written (as it is flushed). Whether or not it could get into the folder, what
// gets the name is the program's file or nothing, never the other one.
TEST_F(SafeFileTest, AFileSwappedInUnderTheTemporaryNameIsNeverNamed) {
  for (const bool intoPrivateFolders : {false, true}) {
    SafeFile file;
    ASSERT_TRUE(file.begin());
    ASSERT_TRUE(file.write("camera", 6));
    win32::setFileCallHook([&](win32::FileCall call, const char* path) {
      if (call != win32::FileCall::flush) return;
      struct stat folder {};
      stat(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path().c_str(), &folder);
      // Another user gets into no folder that is its owner's alone.
      if (!intoPrivateFolders && (folder.st_mode & 0077) == 0) return;
      writeFile(std::string(path) + ".other", "FORGED");
      fs::rename(std::string(path) + ".other", path);
    });
    std::string finalName;
    const bool named = file.finish(6, nameOrNumberedVariant("IMG_0001.JPG"), finalName);
    win32::setFileCallHook({});
    if (named) {
      EXPECT_EQ(readFile("IMG_0001.JPG"), "camera") << intoPrivateFolders;
    } else {
      EXPECT_FALSE(fs::exists("IMG_0001.JPG")) << intoPrivateFolders;
    }
    EXPECT_EQ(named, !intoPrivateFolders) << "only a file that is not the program's is refused";
    fs::remove("IMG_0001.JPG");
    EXPECT_TRUE(filesIn().empty()) << intoPrivateFolders;
  }
}

// A library opens the handed-over file by name: another process that puts a link under that
// name sends the library's bytes where the link leads, unless the name is in a folder that the
// other process cannot get into.
TEST_F(SafeFileTest, ALinkPutUnderAHandedOverNameByAnotherUserLeadsNowhere) {
  writeFile("../outside", "not ours");
  fs::permissions(".", fs::perms::all);  // a folder shared with other users
  SafeFile file;
  ASSERT_TRUE(file.begin());
  file.handOver();
  std::string hostName = file.temporaryName();
  std::replace(hostName.begin(), hostName.end(), '\\', '/');
  const fs::path name(hostName);
  struct stat folder {};
  ASSERT_EQ(stat(name.parent_path().empty() ? "." : name.parent_path().c_str(), &folder), 0);
  if ((folder.st_mode & 0002) != 0) {
    fs::remove(name);
    if (!testsupport::makeLink(fs::absolute("../outside").string(), name.string())) GTEST_SKIP() << testsupport::kNoLinks;
  }
  HANDLE library = CreateFileA(file.temporaryName().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(library, INVALID_HANDLE_VALUE);
  DWORD count = 0;
  ASSERT_TRUE(WriteFile(library, "camera", 6, &count, nullptr));
  ASSERT_TRUE(CloseHandle(library));
  std::string finalName;
  EXPECT_TRUE(file.finish(6, nameOrNumberedVariant("IMG_0001.JPG"), finalName));
  EXPECT_EQ(readFile("../outside"), "not ours");
  EXPECT_EQ(readFile("IMG_0001.JPG"), "camera");
}

// What is named after a hand-over is the file created for the library, not another one put in
// its place (by the library or anyone else).
TEST_F(SafeFileTest, AFilePutInPlaceOfTheHandedOverOneIsNotNamed) {
  SafeFile file;
  ASSERT_TRUE(file.begin());
  file.handOver();
  std::string hostName = file.temporaryName();
  std::replace(hostName.begin(), hostName.end(), '\\', '/');
  fs::remove(hostName);
  writeFile(hostName, "camera");
  std::string finalName;
  EXPECT_FALSE(file.finish(6, nameOrNumberedVariant("IMG_0001.JPG"), finalName));
  EXPECT_TRUE(filesIn().empty());
}

// The new name reaches the disk only with its folder: the folder is flushed after the file is
// named, and the file's own bytes before.
TEST_F(SafeFileTest, TheFolderIsFlushedAfterTheFileIsNamed) {
  std::vector<std::pair<win32::FileCall, std::string>> calls;
  win32::setFileCallHook([&](win32::FileCall call, const char* path) { calls.emplace_back(call, path); });
  EXPECT_EQ(save("IMG_0001.JPG", "picture", 7), "IMG_0001.JPG");
  win32::setFileCallHook({});
  std::vector<win32::FileCall> order;
  for (const auto& [call, path] : calls) {
    if (call != win32::FileCall::create) order.push_back(call);
  }
  EXPECT_EQ(order, (std::vector<win32::FileCall>{win32::FileCall::flush, win32::FileCall::move,
                                                  win32::FileCall::flushFolder}));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().second, ".") << "the folder that holds the new name";
}

// The same on a real small file system of its own.
TEST_F(SafeFileTest, OnASmallFileSystemOfItsOwnTheFileIsNamedAndLeftoversGo) {
  testsupport::SmallTmpfs disk(scratch.path(), 1024 * 1024);
  if (!disk.ok()) GTEST_SKIP() << "mounting is not permitted here: " << testsupport::mountingRefused();
  const std::string ended = std::to_string(endedProcessId());
  fs::create_directory(".vendrasko-" + ended + "-1");
  writeFile(".vendrasko-" + ended + "-1/transfer.part", "cut short");
  removeLeftoverTemporaryFiles();
  EXPECT_TRUE(filesIn().empty());
  std::vector<win32::FileCall> calls;
  win32::setFileCallHook([&](win32::FileCall call, const char*) { calls.push_back(call); });
  EXPECT_EQ(save("IMG_0001.JPG", "picture", 7), "IMG_0001.JPG");
  win32::setFileCallHook({});
  EXPECT_EQ(calls.back(), win32::FileCall::flushFolder);
  EXPECT_EQ(filesIn(), std::vector<std::string>{"IMG_0001.JPG"});
  EXPECT_EQ(readFile("IMG_0001.JPG"), "picture");
}
#endif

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
