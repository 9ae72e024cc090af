// Movie: 0x510 = 4 records, 0 stops; the camera writes a Motion-JPEG .mov to its card,
// announces it, and the download is a movie that ffprobe accepts with the recorded duration.
#include <cstdio>
#include <fstream>

#include "tests/sim/edsdk/EdsTestSupport.h"

namespace edsdk_test {
namespace {

class MovieTest : public EdsTest {
 protected:
  void record(EdsUInt32 state) {
    ASSERT_EQ(EdsSetPropertyData(camera, kEdsPropRecord, 0, 4, &state), kEdsOk);
  }
  void set(EdsPropertyID id, EdsUInt32 value) {
    ASSERT_EQ(EdsSetPropertyData(camera, id, 0, 4, &value), kEdsOk);
  }
  // What the back end sets before it records: saving to the card, the camera's screen on.
  void readyToRecord() {
    set(kEdsPropSaveTo, kEdsSaveToCamera);
    set(kEdsPropEvfOutputDevice, kEdsEvfOutputCamera);
  }

  // ffprobe's answer for one entry of the file's format or first stream.
  static std::string probe(const std::filesystem::path& path, const std::string& entries) {
    const std::string command = "ffprobe -v error " + entries + " -of default=nw=1:nk=1 '" + path.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    return ::pclose(pipe) == 0 ? output : std::string{};
  }

  EdsCameraRef camera = nullptr;
};

TEST_F(MovieTest, RecordingBecomesAMovOnTheCardWithTheRecordedDuration) {
  EdsSimUseManualClock(0);
  camera = openCamera();
  readyToRecord();
  record(kEdsRecordStart);
  EdsSimAdvanceClock(2'000'000);
  record(kEdsRecordStop);
  ASSERT_TRUE(pumpUntil([this] { return events.size() == 1; }));
  EXPECT_EQ(events[0].event, kEdsObjectEventDirItemCreated);
  const EdsDirectoryItemInfo info = itemInfo(events[0].ref);
  EXPECT_STREQ(info.fileName, "MVI_0001.MOV");
  EXPECT_EQ(EdsSimCardFileCount(0), 1);

  const std::filesystem::path path = folder() / info.fileName;
  EdsStreamRef stream = nullptr;
  ASSERT_EQ(EdsCreateFileStream(path.c_str(), kEdsFileCreateAlways, kEdsAccessReadWrite, &stream), kEdsOk);
  ASSERT_EQ(EdsDownload(events[0].ref, info.size, stream), kEdsOk);
  ASSERT_EQ(EdsDownloadComplete(events[0].ref), kEdsOk);
  ASSERT_EQ(EdsRelease(stream), kEdsOk);

  EXPECT_EQ(probe(path, "-select_streams v:0 -show_entries stream=codec_name"), "mjpeg\n");
  EXPECT_EQ(probe(path, "-select_streams v:0 -show_entries stream=width,height"), "960\n640\n");
  const double duration = std::stod(probe(path, "-show_entries format=duration"));
  EXPECT_NEAR(duration, 2.0, 0.05);
  // A movie stays on the card after the download, until the program deletes it.
  EXPECT_EQ(EdsSimCardFileCount(0), 1);
}

TEST_F(MovieTest, MoviesAndPicturesShareTheFileNumber) {
  camera = openCamera();
  prepareHostCapture(camera);
  capture(camera, 1);
  readyToRecord();
  record(kEdsRecordStart);
  EdsUInt32 recording = 0;
  ASSERT_EQ(EdsGetPropertyData(camera, kEdsPropRecord, 0, 4, &recording), kEdsOk);
  EXPECT_EQ(recording, kEdsRecordStart);
  // The camera is busy while it records.
  EXPECT_EQ(EdsSendCommand(camera, kEdsCmdTakePicture, 0), kEdsErrDeviceBusy);
  record(kEdsRecordStop);
  ASSERT_TRUE(pumpUntil([this] { return events.size() == 2; }));
  EXPECT_STREQ(itemInfo(events[1].ref).fileName, "MVI_0002.MOV");
}

TEST_F(MovieTest, StoppingWithoutRecordingIsRefusedAndMakesNoMovie) {
  camera = openCamera();
  const EdsUInt32 stop = kEdsRecordStop;
  EXPECT_EQ(EdsSetPropertyData(camera, kEdsPropRecord, 0, 4, &stop), kEdsErrDeviceBusy);
  EdsGetEvent();
  EXPECT_EQ(EdsSimObjectEventCount(), 0);
  EXPECT_EQ(EdsSimCardFileCount(0), 0);
}

// A body records only to its card and with its movie output on (its screen or the PC).
TEST_F(MovieTest, RecordingNeedsTheCardAndTheOutputDevice) {
  struct Case {
    EdsUInt32 saveTo;
    EdsUInt32 outputDevice;
    EdsError result;
  };
  const Case cases[] = {
      {kEdsSaveToCamera, kEdsEvfOutputCamera, kEdsOk},
      {kEdsSaveToCamera, kEdsEvfOutputPC, kEdsOk},
      {kEdsSaveToCamera | kEdsSaveToHost, kEdsEvfOutputCamera, kEdsOk},
      {kEdsSaveToHost, kEdsEvfOutputCamera, kEdsErrDeviceBusy},
      {kEdsSaveToCamera, 0, kEdsErrDeviceBusy},
  };
  camera = openCamera();
  for (const Case& row : cases) {
    set(kEdsPropSaveTo, row.saveTo);
    set(kEdsPropEvfOutputDevice, row.outputDevice);
    const EdsUInt32 start = kEdsRecordStart;
    EXPECT_EQ(EdsSetPropertyData(camera, kEdsPropRecord, 0, 4, &start), row.result)
        << "save to " << row.saveTo << ", output " << row.outputDevice;
    EdsUInt32 recording = 99;
    ASSERT_EQ(EdsGetPropertyData(camera, kEdsPropRecord, 0, 4, &recording), kEdsOk);
    EXPECT_EQ(recording, row.result == kEdsOk ? kEdsRecordStart : kEdsRecordStop);
    if (row.result == kEdsOk) record(kEdsRecordStop);
  }
}

TEST_F(MovieTest, RecordAnywhereGivesBackTheOldKindness) {
  camera = openCamera();
  ASSERT_EQ(EdsSimRecordAnywhere(0), kEdsOk);
  set(kEdsPropSaveTo, kEdsSaveToHost);
  set(kEdsPropEvfOutputDevice, 0);
  record(kEdsRecordStop);
  record(kEdsRecordStart);
  record(kEdsRecordStop);
  ASSERT_TRUE(pumpUntil([this] { return events.size() == 1; }));
}

}  // namespace
}  // namespace edsdk_test
