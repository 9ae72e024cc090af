// Pictures into files and into memory, in JPEG, RAW and RAW+JPEG, and the movie and its file.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gphoto2/gphoto2-result.h>
#include <gphoto2/gphoto2-setting.h>

#include "tests/real/edsdk/CanonBodyFixture.h"
#include "shared/TransferState.h"
#include "sim/ptp/canon/CanonPersonality.h"

namespace {

using namespace ptpsim::canon;

using CanonGphotoCaptureTest = CanonBodyFixture;

struct ShotRow {
  const char* name;
  std::int64_t format;
  std::int32_t filesPerShot;
  std::vector<std::string> files;  // in the current directory afterwards
};

class CanonGphotoShotTest : public CanonBodyFixture, public ::testing::WithParamInterface<ShotRow> {};

TEST_P(CanonGphotoShotTest, EveryFileOfTheShotLandsWholeAndLeavesTheCard) {
  const ShotRow& row = GetParam();
  setBodyValue(prop::ImageFormat, row.format);
  CanonCamera& canon = open();
  imagesPerShot = row.filesPerShot;
  canon.captureToFile();
  ASSERT_EQ(canon.captureSucceeded, 1) << debugText();
  EXPECT_EQ(filesIn(workDir), row.files);
  for (const std::string& name : row.files) {
    const std::string bytes = readFile(workDir / name);
    EXPECT_EQ(bytes, bodyMade(name)) << name;
    const bool whole = name.ends_with(".JPG") ? isWholeJpeg(bytes) : bytes.compare(0, 6, "VDKRAW") == 0;
    EXPECT_TRUE(whole) << name;
  }
  // The first file of the shot in row 1, the last in row 0.
  EXPECT_STREQ(savedFileNames[0], row.files.back().c_str());
  if (row.filesPerShot == 2) {
    EXPECT_STREQ(savedFileNames[1], row.files.front().c_str());
  }
  // The PC holds every copy: the card's are gone.
  EXPECT_TRUE(bodyFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Qualities, CanonGphotoShotTest,
    ::testing::Values(ShotRow{"Jpeg", kLargeFineJpeg, 1, {"IMG_0001.JPG"}}, ShotRow{"Raw", kRaw, 1, {"IMG_0001.CR2"}},
                      ShotRow{"RawAndJpeg", kRawAndLargeFineJpeg, 2, {"IMG_0001.CR2", "IMG_0001.JPG"}}),
    [](const ::testing::TestParamInfo<ShotRow>& info) { return std::string(info.param.name); });

TEST_F(CanonGphotoCaptureTest, APictureIntoMemoryIsTheWholeJpegAndNoFile) {
  CanonCamera& canon = open();
  canon.captureToMemory();
  ASSERT_EQ(canon.captureSucceeded, 1) << debugText();
  ASSERT_NE(deliveredPicture, nullptr);
  const std::string bytes(reinterpret_cast<const char*>(deliveredPicture), static_cast<std::size_t>(deliveredSize));
  EXPECT_EQ(bytes, bodyMade("IMG_0001.JPG"));
  EXPECT_TRUE(isWholeJpeg(bytes));
  EXPECT_TRUE(filesIn(workDir).empty());
  EXPECT_TRUE(bodyFiles().empty());
}

TEST_F(CanonGphotoCaptureTest, ShotsFollowOneAnother) {
  CanonCamera& canon = open();
  for (int shot = 0; shot < 3; ++shot) {
    canon.captureToFile();
    ASSERT_EQ(canon.captureSucceeded, 1) << debugText();
  }
  EXPECT_EQ(filesIn(workDir), (std::vector<std::string>{"IMG_0001.JPG", "IMG_0002.JPG", "IMG_0003.JPG"}));
}

TEST_F(CanonGphotoCaptureTest, ThePicturesComeOverTheCard) {
  CanonCamera& canon = open();
  canon.captureToFile();
  ASSERT_EQ(canon.captureSucceeded, 1);
  EXPECT_EQ(bodyValue(prop::CaptureDestination), kToCard);
}

// libgphoto2 keeps the capture target as one setting of the whole process: the Nikon module in the
// same program aims it at its body's memory, and libgphoto2 aims an EOS body from it at every
// release. The Canon's next picture must still come over its card, under the camera's own name.
TEST_F(CanonGphotoCaptureTest, AnotherLibraryAimingLibgphotoAtTheMemoryLeavesThePicturesOnTheCardPath) {
  CanonCamera& canon = open();
  canon.captureToFile();
  ASSERT_EQ(canon.captureSucceeded, 1) << debugText();
  ASSERT_EQ(gp_setting_set(const_cast<char*>("ptp2"), const_cast<char*>("capturetarget"), const_cast<char*>("sdram")),
            GP_OK);
  canon.captureToFile();
  ASSERT_EQ(canon.captureSucceeded, 1) << debugText();
  EXPECT_EQ(filesIn(workDir), (std::vector<std::string>{"IMG_0001.JPG", "IMG_0002.JPG"}));
  EXPECT_EQ(readFile(workDir / "IMG_0002.JPG"), bodyMade("IMG_0002.JPG"));
  EXPECT_EQ(bodyValue(prop::CaptureDestination), kToCard);
}

// libgphoto2 writes the user's settings file at every set of the capture target: a release while
// the target already names the card writes nothing there.
TEST_F(CanonGphotoCaptureTest, AReleaseAlreadyAimedAtTheCardLeavesTheSettingsFileAlone) {
  CanonCamera& canon = open();
  canon.captureToFile();
  ASSERT_EQ(canon.captureSucceeded, 1) << debugText();
  const std::filesystem::path settings = std::filesystem::path(body->home()) / ".gphoto" / "settings";
  ASSERT_TRUE(std::filesystem::exists(settings));
  std::filesystem::remove(settings);
  canon.captureToFile();
  ASSERT_EQ(canon.captureSucceeded, 1) << debugText();
  EXPECT_EQ(readFile(workDir / "IMG_0002.JPG"), bodyMade("IMG_0002.JPG"));
  EXPECT_FALSE(std::filesystem::exists(settings));
  EXPECT_EQ(bodyValue(prop::CaptureDestination), kToCard);
}

TEST_F(CanonGphotoCaptureTest, AMovieIsRecordedOntoTheCardAndBroughtOver) {
  body->body().withCore([](ptpsim::Core& core) {
    static_cast<ptpsim::CanonPersonality&>(core.personality()).setMovieFrames(45);
  });
  CanonCamera& canon = open();
  canon.startMovie();
  EXPECT_EQ(bodyValue(prop::EVFRecordStatus), kRecordToCard);
  EXPECT_EQ(bodyValue(prop::EVFOutputDevice), kOutputScreen);
  canon.stopMovie();
  EXPECT_EQ(bodyValue(prop::EVFRecordStatus), 0);
  ASSERT_TRUE(pumpUntil([&] { return canon.isDownloadDone() != 0; })) << debugText();
  ASSERT_EQ(filesIn(workDir), std::vector<std::string>{"MVI_0001.MOV"});
  EXPECT_STREQ(savedFileNames[0], "MVI_0001.MOV");
  const std::string movie = readFile(workDir / "MVI_0001.MOV");
  EXPECT_EQ(movie, bodyMade("MVI_0001.MOV"));
  EXPECT_NE(movie.find("moov"), std::string::npos);  // a QuickTime file
  // The movie leaves the card only once the PC has it.
  EXPECT_TRUE(bodyFiles().empty());
  // The saved output device is back.
  EXPECT_EQ(bodyValue(prop::EVFOutputDevice), 0);
}

}  // namespace
