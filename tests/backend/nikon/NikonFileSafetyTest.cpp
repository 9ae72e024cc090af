// Nikon pictures and movies on a hostile or failing file system: each ends up whole on the PC
// under a free numbered name, or stays on the camera; nothing else is touched.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <functional>
#include <memory>
#include <string>

#include "backend/nikon/NikonTestSupport.h"
#include "nikon/MaidCommands.h"
#include "shared/TransferState.h"
#include "support/MountedFolder.h"
#include "win32/Win32.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace nikontest {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr std::uint32_t kMovieBytes = 3 * 1024 * 1024 + 123;

class FileSafetyTest : public OpenedCameraTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenedCameraTest::SetUp());
    sim.SetDeliveryPieceSize(4096);
    sim.SetMovieSize(kMovieBytes);
    sim.SetMoviePieces(1024 * 1024, MAIDSIM_ANY);
    savedFileNames[0][0] = savedFileNames[1][0] = '\0';
    // Long enough that only a failure ending the wait at once lets a failing capture return soon.
    NikonWaitLimits::deliveryWaitMs = 600000;
    writeFile("../target", "outside the folder");
    clearDebug();
  }
  void TearDown() override {
    readOnly.reset();
    win32::setWriteLimit(win32::kNoWriteLimit);
    win32::setFileCallHook({});
    OpenedCameraTest::TearDown();
  }

  std::string lastDelivered() const {
    std::string bytes(sim.LastDeliveredSize(), '\0');
    sim.CopyLastDelivered(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
  }
  std::string recordedMovie() const {
    std::string bytes(sim.MovieSize(), '\0');
    sim.CopyMovie(0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
  }
  // Files of the current directory other than the module and what the test put there.
  static std::vector<std::string> written() {
    std::vector<std::string> names;
    for (const std::string& name : filesIn()) {
      if (name != "Type0021.md3" && !fs::is_symlink(name)) names.push_back(name);
    }
    return names;
  }

  // Makes the next write fail; false when that cannot be done here.
  bool injectWriteFault(bool readOnlyFolder) {
    if (!readOnlyFolder) {
      win32::setWriteLimit(1000);
      return true;
    }
    readOnly = std::make_unique<testsupport::ReadOnlyFolder>(directory.path());
    return readOnly->ok();
  }
  void liftWriteFault() {
    readOnly.reset();
    win32::setWriteLimit(win32::kNoWriteLimit);
  }

  std::unique_ptr<testsupport::ReadOnlyFolder> readOnly;
};

class PictureWriteFailureTest : public FileSafetyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PictureWriteFailureTest, ACaptureThatCannotBeSavedFailsAtOnceAndTheCameraKeepsThePicture) {
  if (!injectWriteFault(GetParam())) GTEST_SKIP() << "mounting is not permitted here: " << testsupport::mountingRefused();
  const auto started = std::chrono::steady_clock::now();
  captureStdout([this] { camera->captureToFile(); });
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(300)) << "not the delivery limit";
  liftWriteFault();
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_EQ(transfered, 0);
  EXPECT_STREQ(savedFileNames[0], "");
  EXPECT_THAT(written(), ElementsAre()) << "neither a cut-short picture nor a temporary file";
  EXPECT_EQ(sim.ItemCount(), 1u) << "the picture is still on the camera";
}

INSTANTIATE_TEST_SUITE_P(Faults, PictureWriteFailureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "UnwritableFolder" : "NoSpaceAfter1000Bytes";
                         });

// A link under the next number, dangling or not, is neither followed nor replaced: the picture
// takes the number after it.
class PictureLinkTest : public FileSafetyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PictureLinkTest, ALinkUnderTheNextNumberIsSkipped) {
  if (!testsupport::makeLink(GetParam(), "Image001.jpg")) GTEST_SKIP() << testsupport::kNoLinks;
  captureStdout([this] { camera->captureToFile(); });
  ASSERT_EQ(camera->captureSucceeded, 1);
  EXPECT_STREQ(savedFileNames[0], "Image002.jpg");
  EXPECT_THAT(written(), ElementsAre("Image002.jpg"));
  EXPECT_TRUE(readFile("Image002.jpg") == lastDelivered());
  EXPECT_TRUE(fs::is_symlink("Image001.jpg"));
  EXPECT_EQ(readFile("../target"), "outside the folder");
  EXPECT_FALSE(fs::exists("../nowhere"));
}

INSTANTIATE_TEST_SUITE_P(Links, PictureLinkTest, ::testing::Values("../target", "../nowhere"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "../target" ? "SymbolicLink" : "DanglingLink";
                         });

TEST_F(FileSafetyTest, RawAndJpegOfOneShotAreBothKept) {
  imagesPerShot = 2;
  ASSERT_EQ(sim.SetValue(capCompression, 6), 0);  // "RAW + JPEG Fine"
  captureStdout([this] { camera->captureToFile(); });
  imagesPerShot = 1;
  ASSERT_EQ(camera->captureSucceeded, 1);
  EXPECT_THAT(written(), ElementsAre("Image001.jpg", "Image001.nef"));
  EXPECT_STREQ(savedFileNames[0], "Image001.nef");
  EXPECT_STREQ(savedFileNames[1], "Image001.jpg");
}

class MovieWriteFailureTest : public FileSafetyTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MovieWriteFailureTest, AMovieThatCannotBeSavedStaysOnTheCamera) {
  camera->startMovie();
  if (!injectWriteFault(GetParam())) GTEST_SKIP() << "mounting is not permitted here: " << testsupport::mountingRefused();
  captureStdout([this] { camera->stopMovie(); });
  liftWriteFault();
  EXPECT_THAT(debugText(), HasSubstr(GetParam() ? "file open error.\n" : "get video image failed"));
  EXPECT_EQ(transfered, 1) << "the window's wait ends";
  EXPECT_STREQ(savedFileNames[0], "");
  EXPECT_THAT(written(), ElementsAre());
  EXPECT_EQ(sim.RemovedItemCount(), 0u);
  EXPECT_EQ(sim.ItemCount(), 1u) << "the movie is still on the camera";
}

INSTANTIATE_TEST_SUITE_P(Faults, MovieWriteFailureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "UnwritableFolder" : "NoSpaceAfter1000Bytes";
                         });

TEST_F(FileSafetyTest, AMovieSkipsALinkUnderTheNextNumber) {
  if (!testsupport::makeLink("../nowhere", "MovieData001.mov")) GTEST_SKIP() << testsupport::kNoLinks;
  camera->startMovie();
  captureStdout([this] { camera->stopMovie(); });
  EXPECT_STREQ(savedFileNames[0], "MovieData002.mov");
  EXPECT_TRUE(readFile("MovieData002.mov") == recordedMovie());
  EXPECT_FALSE(fs::exists("../nowhere"));
  EXPECT_EQ(sim.RemovedItemCount(), 1u) << "removed once the PC's copy is whole";
}

#if !defined(_WIN32)
// Anything under the next number takes it, whatever it is; nothing of it is opened (a FIFO would
// hold its opener until a writer came). A FIFO nobody writes to is released after a few seconds
// by the test, so that a program that waits on it fails the test instead of hanging it.
struct TakenBy {
  const char* name;
  std::function<void(const char*)> make;
};

void PrintTo(const TakenBy& row, std::ostream* out) { *out << row.name; }

class TakenNameTest : public FileSafetyTest, public ::testing::WithParamInterface<TakenBy> {
 protected:
  // Runs `action`; true when it never had to be released from a FIFO.
  static bool withoutWaitingOn(const char* name, const std::function<void()>& action) {
    std::atomic<bool> done{false};
    std::atomic<bool> released{false};
    std::thread watchdog([&] {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (!done && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      while (!done) {
        const int writer = ::open(name, O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
          released = true;
          ::close(writer);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    action();
    done = true;
    watchdog.join();
    return !released;
  }
};

TEST_P(TakenNameTest, APictureTakesTheNextNumber) {
  GetParam().make("Image001.jpg");
  EXPECT_TRUE(withoutWaitingOn("Image001.jpg", [this] { captureStdout([this] { camera->captureToFile(); }); }))
      << "the free-name test waited on what is under the name";
  ASSERT_EQ(camera->captureSucceeded, 1);
  EXPECT_STREQ(savedFileNames[0], "Image002.jpg");
  EXPECT_TRUE(readFile("Image002.jpg") == lastDelivered());
  EXPECT_TRUE(fs::exists(fs::symlink_status("Image001.jpg"))) << "what was there stays";
}

TEST_P(TakenNameTest, AMovieTakesTheNextNumber) {
  GetParam().make("MovieData001.mov");
  camera->startMovie();
  EXPECT_TRUE(withoutWaitingOn("MovieData001.mov", [this] { captureStdout([this] { camera->stopMovie(); }); }))
      << "the free-name test waited on what is under the name";
  EXPECT_STREQ(savedFileNames[0], "MovieData002.mov");
  EXPECT_TRUE(readFile("MovieData002.mov") == recordedMovie());
  EXPECT_EQ(sim.RemovedItemCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TakenNameTest,
    ::testing::Values(TakenBy{"Fifo", [](const char* name) { ASSERT_EQ(::mkfifo(name, 0600), 0); }},
                      TakenBy{"Folder", [](const char* name) { fs::create_directory(name); }}),
    [](const ::testing::TestParamInfo<TakenBy>& info) { return info.param.name; });

// Another user of a shared folder replaces the picture's temporary file by one of its own once
// the last piece is written: what is published and reported saved is the camera's picture.
TEST_F(FileSafetyTest, AFileSwappedInUnderTheTemporaryNameIsNotPublished) {
  fs::permissions(".", fs::perms::all);
  win32::setFileCallHook([](win32::FileCall call, const char* path) {
    if (call != win32::FileCall::flush) return;
    const fs::path temporary(path);
    struct stat folder {};
    ::stat(temporary.parent_path().empty() ? "." : temporary.parent_path().c_str(), &folder);
    if ((folder.st_mode & S_IWOTH) == 0) return;  // not a folder the other user may change
    const std::string size(fs::file_size(temporary), 'F');
    writeFile(std::string(path) + "~", size);
    fs::rename(std::string(path) + "~", temporary);
  });
  captureStdout([this] { camera->captureToFile(); });
  win32::setFileCallHook({});
  ASSERT_EQ(camera->captureSucceeded, 1);
  EXPECT_STREQ(savedFileNames[0], "Image001.jpg");
  EXPECT_TRUE(readFile("Image001.jpg") == lastDelivered()) << "the file published is the camera's picture";
}
#endif

}  // namespace
}  // namespace nikontest
