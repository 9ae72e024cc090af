// Pictures from a body behind libgphoto2: released into the body's memory, acquired in pieces
// into files or into memory, in JPEG, RAW and RAW+JPEG, and the two-camera halves. Each row
// checks that every picture exists exactly once, whole, on the PC (the body's memory gives a
// picture up once it was read).
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tests/real/maid/RealNikonTestSupport.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"
#include "sim/body/SimBody.h"
#include "sim/ptp/NikonPersonality.h"

namespace realnikontest {

// What a picture file from the simulated body looks like.
bool wholeJpeg(const std::string& bytes) {
  return bytes.size() > 4 && bytes.compare(0, 2, "\xFF\xD8") == 0 && bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") == 0;
}

bool rawFile(const std::string& bytes) {
  return bytes.size() > 8 && bytes.compare(0, 8, std::string(simbody::kRawMagic, 8)) == 0;
}

// Pictures the body still holds in its memory.
const std::thread::id testThread = std::this_thread::get_id();

int picturesInBodyMemory(const ptpsim::PtpBody& body) {
  int count = 0;
  for (const ptpsim::StoredObject& object : body.objects()) {
    if (object.storageId == 0 && !object.folder()) ++count;
  }
  return count;
}

namespace {

using ::testing::ElementsAreArray;

struct Shot {
  const char* name;
  std::int32_t compression;  // position in the body's quality list
  std::int32_t images;
  std::int32_t toFile;
  std::vector<std::string> files;  // what lands in the current directory, in order
};

class RealNikonCaptureTest : public RealNikonTest, public ::testing::WithParamInterface<Shot> {
 protected:
  void SetUp() override {
    RealNikonTest::SetUp();
    openCamera();
    ASSERT_EQ(camera->nikonPresent, 1);
  }
};

TEST_P(RealNikonCaptureTest, EveryPictureOfTheShotArrivesWholeExactlyOnce) {
  const Shot& shot = GetParam();
  ASSERT_TRUE(camera->setCompression(shot.compression));
  imagesPerShot = shot.images;
  captureStdout([&] { shot.toFile ? camera->captureToFile() : camera->captureToMemory(); });
  EXPECT_EQ(camera->captureSucceeded, 1);
  std::vector<std::string> files = filesIn(".");
  std::erase(files, "VendraskoNikon.md3");
  EXPECT_THAT(files, ElementsAreArray(shot.files));
  for (const std::string& file : files) {
    const std::string bytes = readFile(file);
    EXPECT_TRUE(file.ends_with(".jpg") ? wholeJpeg(bytes) : rawFile(bytes)) << file;
  }
  if (shot.toFile) {
    for (std::size_t i = 0; i < shot.files.size(); ++i) EXPECT_EQ(savedFileNames[i], shot.files[i]);
  } else {
    ASSERT_NE(deliveredPicture, nullptr);
    const std::string picture(reinterpret_cast<const char*>(deliveredPicture), static_cast<std::size_t>(deliveredSize));
    EXPECT_TRUE(shot.compression == 3 ? rawFile(picture) : wholeJpeg(picture));
  }
  EXPECT_EQ(picturesInBodyMemory(*body), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shots, RealNikonCaptureTest,
    ::testing::Values(Shot{"JpegToFile", 2, 1, 1, {"Image001.jpg"}},
                      Shot{"RawToFile", 3, 1, 1, {"Image001.nef"}},
                      Shot{"RawAndJpegToFile", 6, 2, 1, {"Image001.jpg", "Image001.nef"}},
                      Shot{"JpegToMemory", 2, 1, 0, {}},
                      Shot{"RawToMemory", 3, 1, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RealNikonTest, TwoShotsInARowGetTheirOwnNumberedFiles) {
  openCamera();
  ASSERT_EQ(camera->nikonPresent, 1);
  captureStdout([&] { camera->captureToFile(); });
  ASSERT_EQ(camera->captureSucceeded, 1);
  captureStdout([&] { camera->captureToFile(); });
  ASSERT_EQ(camera->captureSucceeded, 1);
  EXPECT_TRUE(wholeJpeg(readFile("Image001.jpg")));
  EXPECT_TRUE(wholeJpeg(readFile("Image002.jpg")));
  EXPECT_NE(readFile("Image001.jpg"), readFile("Image002.jpg"));
}

// A large picture comes in pieces, each moving the transfer bar, the last one to the end, all on
// the program's thread (inside its polls), never on the body's.
TEST_F(RealNikonTest, TheTransferBarMovesWithEachPieceOfALargePicture) {
  openCamera();
  ASSERT_EQ(camera->nikonPresent, 1);
  ASSERT_TRUE(camera->setCompression(3));
  std::vector<int> bar;
  bool otherThread = false;
  setTransferProgressDisplay([&](int percent) {
    bar.push_back(percent);
    otherThread = otherThread || std::this_thread::get_id() != testThread;
  });
  captureStdout([&] { camera->captureToFile(); });
  setTransferProgressDisplay({});
  ASSERT_EQ(camera->captureSucceeded, 1);
  const std::size_t size = readFile("Image001.nef").size();
  ASSERT_GT(size, 3u << 20);
  EXPECT_GE(bar.size(), size >> 20);
  EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
  ASSERT_FALSE(bar.empty());
  EXPECT_LT(bar.front(), 100);
  EXPECT_EQ(bar.back(), 100);
  EXPECT_FALSE(otherThread);
}

// The two-camera shot's Nikon halves: the release does not wait for the picture, the download
// after the Canon shot fetches it.
TEST_F(RealNikonTest, ReleaseForBothThenDownloadForBothFetchesThePicture) {
  openCamera();
  ASSERT_EQ(camera->nikonPresent, 1);
  captureStdout([&] { camera->releaseForBoth(); });
  fileto = 1;
  transfered = 0;
  captureStdout([&] { camera->downloadForBoth(); });
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_TRUE(wholeJpeg(readFile("Image001.jpg")));
  EXPECT_STREQ(savedFileNames[0], "Image001.jpg");
}

// The release that does not wait is done once the body has taken it: the picture the body is
// still processing comes afterwards, and the download fetches it.
TEST_F(RealNikonTest, TheReleaseForBothIsDoneBeforeTheBodyHasMadeThePicture) {
  openCamera();
  ASSERT_EQ(camera->nikonPresent, 1);
  const auto holdPictures = [&](bool held) {
    body->withCore([held](ptpsim::Core& core) { static_cast<ptpsim::NikonPersonality&>(core.personality()).holdPictures(held); });
  };
  holdPictures(true);
  captureStdout([&] { camera->releaseForBoth(); });
  EXPECT_THAT(debugText(), ::testing::Not(::testing::HasSubstr("cature error")));
  EXPECT_TRUE(body->madeFiles().empty());
  EXPECT_EQ(camera->sourceRecord->childCount, 0u);
  holdPictures(false);
  fileto = 1;
  transfered = 0;
  captureStdout([&] { camera->downloadForBoth(); });
  EXPECT_EQ(camera->captureSucceeded, 1);
  ASSERT_EQ(body->madeFiles().size(), 1u);
  const auto& made = *body->madeFiles().back().bytes;
  EXPECT_EQ(readFile("Image001.jpg"), std::string(made.begin(), made.end()));
}

// A body with its camera-like timing is busy through its exposure and makes the picture after.
TEST_F(RealNikonTest, APacedBodysPictureOfTheReleaseForBothArrivesWhole) {
  body->setPaced(true);
  openCamera();
  ASSERT_EQ(camera->nikonPresent, 1);
  captureStdout([&] { camera->releaseForBoth(); });
  fileto = 1;
  transfered = 0;
  captureStdout([&] { camera->downloadForBoth(); });
  EXPECT_EQ(camera->captureSucceeded, 1);
  ASSERT_EQ(body->madeFiles().size(), 1u);
  const auto& made = *body->madeFiles().back().bytes;
  EXPECT_EQ(readFile("Image001.jpg"), std::string(made.begin(), made.end()));
}

}  // namespace
}  // namespace realnikontest
