// Capture: one object event 0x208 per file (RAW+JPEG gives two); names number on; the files are
// what they claim.
#include <thread>

#include "sim/body/SimBody.h"
#include "tests/sim/edsdk/EdsTestSupport.h"

namespace edsdk_test {
namespace {

using CaptureTest = EdsTest;

// With this value one shot gives two files, a CR2 and a JPG.
constexpr EdsUInt32 kRawPlusLargeJpegFine = 0x00640013;
// With this value the picture is 2976 by 1984 before division by kScale.
constexpr EdsUInt32 kSmallJpegFine = 0x0213FF0F;

// A failed ASSERT_EQ leaves only this helper; the calling test goes on.
void setQuality(EdsCameraRef camera, EdsUInt32 quality) {
  ASSERT_EQ(EdsSetPropertyData(camera, kEdsPropImageQuality, 0, 4, &quality), kEdsOk);
}

TEST_F(CaptureTest, JpegIsAPictureOfTheChosenSize) {
  EdsCameraRef camera = openCamera();
  prepareHostCapture(camera);
  capture(camera, 1);
  const std::vector<std::uint8_t> jpeg = downloadToMemory(events[0].ref);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(decodeJpeg(jpeg, width, height));
  EXPECT_EQ(width, 6000 / kScale);
  EXPECT_EQ(height, 4000 / kScale);

  setQuality(camera, kSmallJpegFine);
  capture(camera, 1);
  // events is not emptied between shots, so the second picture is at index 1.
  ASSERT_TRUE(decodeJpeg(downloadToMemory(events[1].ref), width, height));
  EXPECT_EQ(width, 2976 / kScale);
  EXPECT_EQ(height, 1984 / kScale);
}

TEST_F(CaptureTest, RawPlusJpegPostsTwoEventsRawFirstUnderOneNumber) {
  EdsCameraRef camera = openCamera();
  prepareHostCapture(camera);
  setQuality(camera, kRawPlusLargeJpegFine);
  // The 2 counts events, not shots: one exposure announces both files.
  capture(camera, 2);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(EdsSimObjectEventCount(), 2);
  EXPECT_STREQ(itemInfo(events[0].ref).fileName, "IMG_0001.CR2");
  EXPECT_STREQ(itemInfo(events[1].ref).fileName, "IMG_0001.JPG");
  const std::vector<std::uint8_t> raw = downloadToMemory(events[0].ref);
  // Has to pass before the magic is compared, since std::equal reads that many bytes from raw
  // without checking its end.
  ASSERT_GE(raw.size(), simbody::kRawHeaderSize);
  EXPECT_TRUE(std::equal(std::begin(simbody::kRawMagic), std::end(simbody::kRawMagic), raw.begin()));
  int width = 0;
  int height = 0;
  EXPECT_FALSE(decodeJpeg(raw, width, height));
  EXPECT_TRUE(decodeJpeg(downloadToMemory(events[1].ref), width, height));
}

TEST_F(CaptureTest, FileNumbersCountOnFromShotToShot) {
  EdsCameraRef camera = openCamera();
  prepareHostCapture(camera);
  capture(camera, 1);
  capture(camera, 1);
  capture(camera, 1);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_STREQ(itemInfo(events[0].ref).fileName, "IMG_0001.JPG");
  EXPECT_STREQ(itemInfo(events[1].ref).fileName, "IMG_0002.JPG");
  EXPECT_STREQ(itemInfo(events[2].ref).fileName, "IMG_0003.JPG");
  releaseEvents();
}

TEST_F(CaptureTest, QueuedNamesAreGivenVerbatimEvenHostileOnes) {
  // Each queued name is used for one shot, in order. The number moves on for those shots too,
  // which is why the third file is IMG_0003.JPG. Separators and dots come through unchanged, so a
  // receiver cannot assume a plain file name.
  ASSERT_EQ(EdsSimQueueFileName(0, "../../evil.JPG"), kEdsOk);
  ASSERT_EQ(EdsSimQueueFileName(0, "a/b\\c.JPG"), kEdsOk);
  EdsCameraRef camera = openCamera();
  prepareHostCapture(camera);
  capture(camera, 1);
  capture(camera, 1);
  capture(camera, 1);
  EXPECT_STREQ(itemInfo(events[0].ref).fileName, "../../evil.JPG");
  EXPECT_STREQ(itemInfo(events[1].ref).fileName, "a/b\\c.JPG");
  EXPECT_STREQ(itemInfo(events[2].ref).fileName, "IMG_0003.JPG");
}

TEST_F(CaptureTest, SuppressedEventsLeaveTheFileWithoutAnnouncement) {
  EdsCameraRef camera = openCamera();
  prepareHostCapture(camera);
  ASSERT_EQ(EdsSimSuppressNextCaptureEvents(0), kEdsOk);
  ASSERT_EQ(EdsSendCommand(camera, kEdsCmdTakePicture, 0), kEdsOk);
  // No event will come, so the wait is for the file itself: a null buffer of size 0 asks for its
  // size.
  ASSERT_TRUE(pumpUntil([] { return EdsSimGetCardFile(0, "IMG_0001.JPG", nullptr, 0) > 0; }));
  // Pumped once more, so that an event posted by mistake would be delivered before the check.
  EdsGetEvent();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(EdsSimObjectEventCount(), 0);
  capture(camera, 1);  // only the next shot is silent
  // The silent shot used up IMG_0001, so this one gets the second number.
  EXPECT_STREQ(itemInfo(events[0].ref).fileName, "IMG_0002.JPG");
}

TEST_F(CaptureTest, EventsPostedBeforeTerminateAreNeverDelivered) {
  EdsCameraRef camera = openCamera();
  prepareHostCapture(camera);
  ASSERT_EQ(EdsSendCommand(camera, kEdsCmdTakePicture, 0), kEdsOk);
  const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Counts posted events without calling EdsGetEvent, so the event is still undelivered when the
  // SDK is terminated. Pumping here would hand it to the handler and defeat the test.
  while (EdsSimObjectEventCount() == 0 && std::chrono::steady_clock::now() < giveUpAt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(EdsTerminateSDK(), kEdsOk);
  ASSERT_EQ(EdsInitializeSDK(), kEdsOk);  // a new start hands over nothing from before
  EXPECT_EQ(EdsGetEvent(), kEdsOk);
  EXPECT_TRUE(events.empty());
}

TEST_F(CaptureTest, APostedEventCarriesACardItemOrNothing) {
  const std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5};
  ASSERT_EQ(EdsSimAddCardFile(0, "NOTE.TXT", bytes.data(), bytes.size()), kEdsOk);
  openCamera();
  // A null name posts an event with no item, so its reference is null.
  ASSERT_EQ(EdsSimPostObjectEvent(0, 0x0201, nullptr), kEdsOk);
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, "NOTE.TXT"), kEdsOk);
  EXPECT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, "MISSING.TXT"), kEdsErrInvalidParameter);
  ASSERT_TRUE(pumpUntil([this] { return events.size() == 2; }));
  EXPECT_EQ(events[0].event, 0x0201u);
  EXPECT_EQ(events[0].ref, nullptr);
  EXPECT_EQ(events[1].event, kEdsObjectEventDirItemCreated);
  EXPECT_EQ(downloadToMemory(events[1].ref), bytes);
  EdsSimObjectEventRecord record{};
  // Records count from 0 in the order of posting, so 1 is the event with the file.
  ASSERT_EQ(EdsSimGetObjectEvent(1, &record), kEdsOk);
  EXPECT_STREQ(record.fileName, "NOTE.TXT");
}

TEST_F(CaptureTest, ExposureTakesTheSetTimeOnTheCamerasClock) {
  EdsSimUseManualClock(1'000'000);
  EdsSimTiming timing{};
  // The current timing is read first so that only the exposure changes.
  ASSERT_EQ(EdsSimGetTiming(&timing), kEdsOk);
  timing.exposureMicros = 200'000;
  ASSERT_EQ(EdsSimSetTiming(&timing), kEdsOk);
  EdsCameraRef camera = openCamera();
  prepareHostCapture(camera);
  capture(camera, 1);
  // Within the camera's 10 % spread around the nominal exposure.
  EXPECT_GE(EdsSimClockMicros(), 1'180'000u);
  // 1,000,000 at the start plus 200,000 gives 1,200,000; 10 % of the exposure is 20,000 either
  // way.
  EXPECT_LE(EdsSimClockMicros(), 1'220'000u);
}

TEST_F(CaptureTest, HigherIsoGivesNoisierLargerPictures) {
  EdsCameraRef camera = openCamera();
  prepareHostCapture(camera);
  const EdsUInt32 low = 0x48;   // ISO 100
  const EdsUInt32 high = 0x78;  // ISO 6400
  ASSERT_EQ(EdsSetPropertyData(camera, kEdsPropIsoSpeed, 0, 4, &low), kEdsOk);
  capture(camera, 1);
  ASSERT_EQ(EdsSetPropertyData(camera, kEdsPropIsoSpeed, 0, 4, &high), kEdsOk);
  capture(camera, 1);
  // The second file must be more than half as large again. Fine noise compresses badly in JPEG, so
  // size stands in for noise.
  EXPECT_GT(itemInfo(events[1].ref).size, itemInfo(events[0].ref).size * 3 / 2);
}

TEST_F(CaptureTest, TheSameSeedAndClockGiveTheSamePicture) {
  std::vector<std::vector<std::uint8_t>> pictures;
  for (int run = 0; run < 2; ++run) {
    // Both runs start from a reset simulator and set the same scale, clock and seed, so that
    // nothing left by the first run can alter the second picture.
    EdsSimReset();
    EdsSimSetNoDelays();
    ASSERT_EQ(EdsSimSetImageScale(kScale), kEdsOk);
    EdsSimUseManualClock(42'000'000);
    ASSERT_EQ(EdsSimSetSeed(0, 1234), kEdsOk);
    // Drops the first run's events, so that events[0] is the picture of this run.
    events.clear();
    EdsCameraRef camera = openCamera();
    prepareHostCapture(camera);
    capture(camera, 1);
    pictures.push_back(downloadToMemory(events[0].ref));
  }
  EXPECT_EQ(pictures[0], pictures[1]);
}

}  // namespace
}  // namespace edsdk_test
