// Canon downloads on a hostile or failing file system: every picture and movie ends up whole on
// the PC under a free name, or still on the camera; nothing else is touched.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/canon/CanonFixture.h"
#include "canon/CanonState.h"
#include "shared/TransferState.h"
#include "support/Files.h"
#include "support/MountedFolder.h"
#include "win32/Win32.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

constexpr EdsUInt32 kRawPlusJpeg = 0x00640013;

class CanonFileSafetyTest : public CanonFixture {
 protected:
  void SetUp() override {
    CanonFixture::SetUp();
    openForJpegShots();
    savedFileNames[0][0] = savedFileNames[1][0] = '\0';
    // Long enough that only a failure ending the wait at once lets a failing capture return soon.
    CanonCamera::captureWaitLimitMs = 600000;
  }
  void TearDown() override {
    readOnly.reset();
    win32::setWriteLimit(win32::kNoWriteLimit);
    win32::setFileCallHook({});
    CanonFixture::TearDown();
  }

  // Every file the camera announced exists exactly once, whole: on the PC under a name in
  // `savedAs` (in announcement order), or still on the camera. Returns the names it found on the PC.
  std::vector<std::string> checkOneCompleteCopyEach(const std::vector<std::string>& before) {
    std::vector<std::string> onPc;
    std::vector<std::string> present = filesIn(workDir);
    for (const EdsSimObjectEventRecord& event : canonObjectEvents()) {
      const bool cameraHolds = EdsSimCameraHoldsFile(0, event.fileName) == 1;
      std::vector<std::string> copies;
      for (const std::string& name : present) {
        if (std::find(before.begin(), before.end(), name) == before.end() &&
            readFile(workDir / name) == cardFile(event.fileName)) {
          copies.push_back(name);
        }
      }
      EXPECT_EQ(copies.size() + (cameraHolds ? 1 : 0), 1u) << event.fileName << ": " << copies.size()
                                                           << " on the PC, camera holds: " << cameraHolds;
      if (!copies.empty()) onPc.push_back(copies[0]);
    }
    for (const std::string& name : present) {
      EXPECT_FALSE(name.rfind(".vendrasko-", 0) == 0) << "temporary file left: " << name;
    }
    return onPc;
  }

  std::unique_ptr<testsupport::ReadOnlyFolder> readOnly;
};

struct NameRow {
  const char* name;
  const char* cameraName;
  std::function<bool()> prepare;  // in the current directory, before the capture; false: not possible here
  const char* savedAs;
};

class CanonTakenNameTest : public CanonFileSafetyTest, public ::testing::WithParamInterface<NameRow> {};

TEST_P(CanonTakenNameTest, TheFileTakesAFreeNameAndNothingIsTouched) {
  const NameRow& row = GetParam();
  testsupport::writeFile((outerDir / "target").string(), "outside the folder");
  if (!row.prepare()) GTEST_SKIP() << testsupport::kNoLinks;
  const std::vector<std::string> before = filesIn(workDir);
  ASSERT_EQ(EdsSimQueueFileName(0, row.cameraName), kEdsOk);
  camera->captureToFile();
  ASSERT_EQ(camera->captureSucceeded, 1);
  EXPECT_EQ(checkOneCompleteCopyEach(before), std::vector<std::string>{row.savedAs});
  EXPECT_STREQ(fname, row.savedAs);
  EXPECT_EQ(std::string(savedFileNames[0]), std::string(row.savedAs).substr(0, 29));
  EXPECT_EQ(testsupport::readFile((outerDir / "target").string()), "outside the folder");
  EXPECT_FALSE(fs::exists(outerDir / "nowhere")) << "a dangling link is not written through";
  for (const std::string& name : before) {
    if (!fs::is_symlink(name)) {
      EXPECT_EQ(testsupport::readFile(name).substr(0, 5), "older") << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, CanonTakenNameTest,
    ::testing::Values(
        NameRow{"FileOfThatName", "TAKEN.JPG",
                [] {
                  testsupport::writeFile("TAKEN.JPG", "older picture");
                  return true;
                },
                "TAKEN-2.JPG"},
        NameRow{"TwoTaken", "TAKEN.JPG",
                [] {
                  testsupport::writeFile("TAKEN.JPG", "older picture");
                  testsupport::writeFile("TAKEN-2.JPG", "older copy");
                  return true;
                },
                "TAKEN-3.JPG"},
        NameRow{"SymbolicLink", "LINK.JPG", [] { return testsupport::makeLink("../target", "LINK.JPG"); }, "LINK-2.JPG"},
        NameRow{"DanglingLink", "DANGLING.JPG", [] { return testsupport::makeLink("../nowhere", "DANGLING.JPG"); },
                "DANGLING-2.JPG"},
        NameRow{"ModuleName", "Type0021.md3", [] { return true; }, "Type0021.md3_"},
        NameRow{"ModuleNameUpperCase", "PICTURE.MD3", [] { return true; }, "PICTURE.MD3_"},
        NameRow{"LeadingDot", ".hidden.JPG", [] { return true; }, "_hidden.JPG"},
        NameRow{"LeadingDash", "-rf.JPG", [] { return true; }, "_rf.JPG"}),
    [](const ::testing::TestParamInfo<NameRow>& info) { return info.param.name; });

TEST_F(CanonFileSafetyTest, RawAndJpegWithLongNamesAreBothKeptWhole) {
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropImageQuality, kRawPlusJpeg), kEdsOk);
  imagesPerShot = 2;
  const std::string stem(200, 'L');
  ASSERT_EQ(EdsSimQueueFileName(0, (stem + ".CR2").c_str()), kEdsOk);
  ASSERT_EQ(EdsSimQueueFileName(0, (stem + ".JPG").c_str()), kEdsOk);
  camera->captureToFile();
  ASSERT_EQ(camera->captureSucceeded, 1);
  EXPECT_EQ(checkOneCompleteCopyEach({}), (std::vector<std::string>{stem + ".CR2", stem + ".JPG"}));
  EXPECT_EQ(std::string(fname), (stem + ".JPG").substr(0, 99)) << "fname keeps its 99 characters";
}

struct FailureRow {
  const char* name;
  std::function<bool(CanonFileSafetyTest&)> prepare;  // false: not possible here
};

class CanonWriteFailureTest : public CanonFileSafetyTest, public ::testing::WithParamInterface<FailureRow> {
 public:
  void makeReadOnly() { readOnly = std::make_unique<testsupport::ReadOnlyFolder>(workDir.string()); }
  bool readOnlyOk() const { return readOnly->ok(); }
};

// The capture fails at once, names nothing, and the camera keeps the picture.
TEST_P(CanonWriteFailureTest, ACaptureThatCannotBeSavedFailsAtOnceAndTheCameraKeepsThePicture) {
  if (!GetParam().prepare(*this)) GTEST_SKIP() << "mounting is not permitted here: " << testsupport::mountingRefused();
  const auto started = std::chrono::steady_clock::now();
  camera->captureToFile();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(300)) << "not the no-progress limit";
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_STREQ(savedFileNames[0], "");
  ASSERT_EQ(canonObjectEvents().size(), 1u);
  EXPECT_EQ(EdsSimCameraHoldsFile(0, canonObjectEvents()[0].fileName), 1);
  readOnly.reset();
  win32::setWriteLimit(win32::kNoWriteLimit);
  EXPECT_TRUE(checkOneCompleteCopyEach({}).empty());
  EXPECT_TRUE(filesIn(workDir).empty());
  EXPECT_EQ(EdsSimOpenStreamCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CanonWriteFailureTest,
    ::testing::Values(FailureRow{"NoSpaceAfter1000Bytes",
                                 [](CanonFileSafetyTest&) {
                                   win32::setWriteLimit(1000);
                                   return true;
                                 }},
                      FailureRow{"NoSpaceAtAll",
                                 [](CanonFileSafetyTest&) {
                                   win32::setWriteLimit(0);
                                   return true;
                                 }},
                      FailureRow{"UnwritableFolder",
                                 [](CanonFileSafetyTest& test) {
                                   auto& self = static_cast<CanonWriteFailureTest&>(test);
                                   self.makeReadOnly();
                                   return self.readOnlyOk();
                                 }}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return info.param.name; });

// A real small file system that fills up during the capture: the picture stays on the camera,
// and once there is room again the next capture saves a whole file.
TEST_F(CanonFileSafetyTest, ADiskThatFillsDuringTheCaptureFailsItAndTheNextSucceeds) {
  testsupport::SmallTmpfs disk(workDir.string(), 2 * 1024 * 1024);
  if (!disk.ok()) GTEST_SKIP() << "mounting is not permitted here: " << testsupport::mountingRefused();
  ASSERT_EQ(EdsSimSetImageScale(4), kEdsOk);  // pictures of some hundred kilobytes
  // Leaves about 16 KiB free.
  const std::string filler(2 * 1024 * 1024 - 16 * 1024, 'f');
  testsupport::writeFile("filler", filler);
  ASSERT_EQ(fs::file_size("filler"), filler.size()) << "the filler must fit";

  camera->captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_STREQ(savedFileNames[0], "");
  EXPECT_EQ(filesIn(workDir), std::vector<std::string>{"filler"});
  ASSERT_EQ(canonObjectEvents().size(), 1u);
  const std::string first = canonObjectEvents()[0].fileName;
  EXPECT_GT(cardFile(first.c_str()).size(), 16u * 1024) << "the picture is larger than the room left";
  EXPECT_EQ(EdsSimCameraHoldsFile(0, first.c_str()), 1);

  fs::remove("filler");
  clearRecords();
  camera->captureToFile();
  ASSERT_EQ(camera->captureSucceeded, 1);
  EXPECT_EQ(checkOneCompleteCopyEach({}).size(), 1u);
}

TEST_F(CanonFileSafetyTest, AMovieThatCannotBeSavedStaysOnTheCamera) {
  camera->startMovie();
  win32::setWriteLimit(4096);
  camera->stopMovie();
  ASSERT_TRUE(pumpUntil([this] { return camera->isDownloadDone() != 0; })) << "the failure ends the wait";
  win32::setWriteLimit(win32::kNoWriteLimit);
  EXPECT_EQ(downloadDone, 0);
  EXPECT_STREQ(savedFileNames[0], "");
  EXPECT_EQ(EdsSimDeletedItemCount(), 0) << "the camera's copy is not deleted";
  ASSERT_EQ(canonObjectEvents().size(), 1u);
  EXPECT_EQ(EdsSimCameraHoldsFile(0, canonObjectEvents()[0].fileName), 1);
  EXPECT_TRUE(filesIn(workDir).empty());
}

#if !defined(_WIN32)
// The library opens the file it writes by name. Another user of a shared folder puts a link to a
// file outside the folder under that name just before the library opens it: nothing reaches the
// file outside, and the picture is saved whole.
TEST_F(CanonFileSafetyTest, ALinkPutUnderTheLibrarysFileNameSendsNothingOutsideTheFolder) {
  const fs::path outside = outerDir / "target";
  testsupport::writeFile(outside.string(), "outside the folder");
  fs::permissions(workDir, fs::perms::all);
  win32::setFileCallHook([&](win32::FileCall call, const char* path) {
    const fs::path name(path);
    // Only an open of the temporary file that is already there: the library's.
    if (call != win32::FileCall::create || name.extension() != ".part" || !fs::exists(fs::symlink_status(name))) return;
    struct stat folder {};
    ::stat(name.parent_path().empty() ? "." : name.parent_path().c_str(), &folder);
    if ((folder.st_mode & S_IWOTH) == 0) return;  // not a folder the other user may change
    fs::remove(name);
    testsupport::makeLink(outside.string(), name.string());
  });
  camera->captureToFile();
  win32::setFileCallHook({});
  EXPECT_EQ(testsupport::readFile(outside.string()), "outside the folder");
  ASSERT_EQ(camera->captureSucceeded, 1);
  EXPECT_EQ(checkOneCompleteCopyEach({}).size(), 1u);
}
#endif

}  // namespace
