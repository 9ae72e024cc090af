// Downloads: into a file (create-always) or a growing memory stream, byte-identical to the
// camera's copy, with the progress callback called several times with rising percentages.
#include <fstream>

#include "tests/sim/edsdk/EdsTestSupport.h"

namespace edsdk_test {
namespace {

using DownloadTest = EdsTest;

// Moves directory items from a simulated camera into SDK streams and compares what arrives with
// what the card holds. A test gets its item reference from an object event, raised either by a
// real capture or by posting an event for a file it put on the card. The event has to be pumped
// into the fixture's `events` before `events[0].ref` can be passed to EdsDownload. Where progress
// matters, a ProgressLog is registered on the stream as the context of logProgress, so it has to
// stay alive while that stream downloads.
struct ProgressLog {
  std::vector<EdsUInt32> percents;
  std::string context;
};

// Gets its ProgressLog back from the untyped context, so the pointer registered with
// EdsSetProgressCallback must be a ProgressLog. It leaves `*cancel` alone, which lets the transfer
// run to its end. The check is an EXPECT because a fatal ASSERT cannot be used in a function that
// returns a value.
EdsError EDSAPI logProgress(EdsUInt32 percent, EdsVoid* context, EdsBool* cancel) {
  auto* log = static_cast<ProgressLog*>(context);
  log->percents.push_back(percent);
  EXPECT_NE(cancel, nullptr);
  return kEdsOk;
}

TEST_F(DownloadTest, FileStreamGetsTheCamerasBytesAndReplacesAnOldFile) {
  EdsCameraRef camera = openCamera();
  prepareHostCapture(camera);
  capture(camera, 1);
  const EdsDirectoryItemInfo info = itemInfo(events[0].ref);
  const std::filesystem::path path = folder() / info.fileName;
  // Writes 10,485,760 bytes of 'x'. If the stream kept the old file and only overwrote its start,
  // the tail would remain and the final comparison would fail. The temporary ofstream closes at
  // the end of this statement, before the SDK opens the same path.
  std::ofstream(path) << std::string(10 * 1024 * 1024, 'x');  // longer than the picture

  EdsStreamRef stream = nullptr;
  ASSERT_EQ(EdsCreateFileStream(path.c_str(), kEdsFileCreateAlways, kEdsAccessReadWrite, &stream), kEdsOk);
  ProgressLog log;
  ASSERT_EQ(EdsSetProgressCallback(stream, &logProgress, kEdsProgressOptionPeriodically, &log), kEdsOk);
  ASSERT_EQ(EdsDownload(events[0].ref, info.size, stream), kEdsOk);
  ASSERT_EQ(EdsDownloadComplete(events[0].ref), kEdsOk);
  void* pointer = nullptr;
  // A file stream has no memory to point at, so asking for its pointer is refused, while its
  // length can still be read.
  EXPECT_EQ(EdsGetPointer(stream, &pointer), kEdsErrInvalidParameter);
  EdsUInt64 length = 0;
  ASSERT_EQ(EdsGetLength(stream, &length), kEdsOk);
  EXPECT_EQ(length, info.size);
  EXPECT_EQ(EdsSimOpenStreamCount(), 1);
  // Released before the file is read back, so the comparison below sees a file the library has
  // finished with.
  ASSERT_EQ(EdsRelease(stream), kEdsOk);
  EXPECT_EQ(EdsSimOpenStreamCount(), 0);

  const std::vector<std::uint8_t> card = cardFile(info.fileName);
  ASSERT_EQ(card.size(), info.size);
  // The card's bytes go into a string because readFile returns one; the comparison covers length
  // as well as content.
  EXPECT_EQ(readFile(path), std::string(card.begin(), card.end()));
}

TEST_F(DownloadTest, ProgressRisesSeveralTimesAndEndsAt100) {
  EdsCameraRef camera = openCamera();
  prepareHostCapture(camera);
  capture(camera, 1);
  EdsStreamRef stream = nullptr;
  ASSERT_EQ(EdsCreateMemoryStream(0, &stream), kEdsOk);
  ProgressLog log;
  ASSERT_EQ(EdsSetProgressCallback(stream, &logProgress, kEdsProgressOptionPeriodically, &log), kEdsOk);
  ASSERT_EQ(EdsDownload(events[0].ref, itemInfo(events[0].ref).size, stream), kEdsOk);
  // Fatal, because front() and back() below need a log that is not empty.
  ASSERT_GE(log.percents.size(), 5u);
  for (std::size_t index = 1; index < log.percents.size(); ++index) {
    // Strictly greater: a percentage reported twice in a row fails too.
    EXPECT_GT(log.percents[index], log.percents[index - 1]);
  }
  // No report of 0 is expected at the start; the first call already stands for some progress.
  EXPECT_GT(log.percents.front(), 0u);
  EXPECT_EQ(log.percents.back(), 100u);
}

TEST_F(DownloadTest, ProgressWhenDoneReportsOnlyTheEnd) {
  const std::vector<std::uint8_t> bytes(100'000, 7);
  ASSERT_EQ(EdsSimAddCardFile(0, "DATA.BIN", bytes.data(), bytes.size()), kEdsOk);
  openCamera();
  // Posting the event yields an item reference for the file without taking a picture.
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, "DATA.BIN"), kEdsOk);
  // Fatal, because `events[0]` does not exist if the wait runs out.
  ASSERT_TRUE(pumpUntil([this] { return events.size() == 1; }));
  EdsStreamRef stream = nullptr;
  ASSERT_EQ(EdsCreateMemoryStream(0, &stream), kEdsOk);
  ProgressLog log;
  ASSERT_EQ(EdsSetProgressCallback(stream, &logProgress, 1, &log), kEdsOk);
  ASSERT_EQ(EdsDownload(events[0].ref, bytes.size(), stream), kEdsOk);
  // Exactly one call, with 100: intermediate percentages and a repeated 100 would both fail.
  EXPECT_EQ(log.percents, std::vector<EdsUInt32>{100});
  // An option the library does not know is refused even though the stream and callback are valid.
  EXPECT_EQ(EdsSetProgressCallback(stream, &logProgress, 3, &log), kEdsErrInvalidParameter);
}

TEST_F(DownloadTest, MemoryStreamGrowsAcrossDownloads) {
  // The two files have different fill values and sizes, so a mix-up or an overwrite shows: bytes 0
  // to 2,999,999 must be 1 and the following 5,000,000 must be 2.
  const std::vector<std::uint8_t> first(3'000'000, 1);
  const std::vector<std::uint8_t> second(5'000'000, 2);
  ASSERT_EQ(EdsSimAddCardFile(0, "ONE.BIN", first.data(), first.size()), kEdsOk);
  ASSERT_EQ(EdsSimAddCardFile(0, "TWO.BIN", second.data(), second.size()), kEdsOk);
  openCamera();
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, "ONE.BIN"), kEdsOk);
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, "TWO.BIN"), kEdsOk);
  ASSERT_TRUE(pumpUntil([this] { return events.size() == 2; }));
  EdsStreamRef stream = nullptr;
  ASSERT_EQ(EdsCreateMemoryStream(0, &stream), kEdsOk);
  ASSERT_EQ(EdsDownload(events[0].ref, first.size(), stream), kEdsOk);
  ASSERT_EQ(EdsDownload(events[1].ref, second.size(), stream), kEdsOk);
  EdsUInt64 length = 0;
  void* pointer = nullptr;
  ASSERT_EQ(EdsGetLength(stream, &length), kEdsOk);
  // Fetched after the last download, since a pointer taken earlier would be stale if the buffer
  // moved while growing.
  ASSERT_EQ(EdsGetPointer(stream, &pointer), kEdsOk);
  // Fatal, because the comparisons below read 8,000,000 bytes through the raw pointer.
  ASSERT_EQ(length, first.size() + second.size());
  const auto* data = static_cast<const std::uint8_t*>(pointer);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), data));
  EXPECT_TRUE(std::equal(second.begin(), second.end(), data + first.size()));
}

TEST_F(DownloadTest, TransferTakesTheTimeTheRateSays) {
  const std::vector<std::uint8_t> bytes(3'500'000, 9);
  ASSERT_EQ(EdsSimAddCardFile(0, "BIG.BIN", bytes.data(), bytes.size()), kEdsOk);
  // With the manual clock the elapsed time is an exact number, not a measurement that varies with
  // the machine.
  EdsSimUseManualClock(0);
  EdsSimTiming timing{};
  // The current timing is read first so that only the transfer rate changes and the other delays
  // keep their values.
  ASSERT_EQ(EdsSimGetTiming(&timing), kEdsOk);
  timing.transferBytesPerSecond = 35'000'000;
  ASSERT_EQ(EdsSimSetTiming(&timing), kEdsOk);
  openCamera();
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, "BIG.BIN"), kEdsOk);
  ASSERT_TRUE(pumpUntil([this] { return events.size() == 1; }));
  EdsStreamRef stream = nullptr;
  ASSERT_EQ(EdsCreateMemoryStream(0, &stream), kEdsOk);
  // Taken after opening and pumping, so that only the download is measured.
  const std::uint64_t before = EdsSimClockMicros();
  ASSERT_EQ(EdsDownload(events[0].ref, bytes.size(), stream), kEdsOk);
  // 3,500,000 bytes at 35,000,000 bytes per second take a tenth of a second, which is 100,000
  // microseconds.
  EXPECT_EQ(EdsSimClockMicros() - before, 100'000u);
}

TEST_F(DownloadTest, APartialSizeDownloadsThatMuchAndTooLargeIsAnError) {
  const std::vector<std::uint8_t> bytes{10, 20, 30, 40, 50, 60};
  ASSERT_EQ(EdsSimAddCardFile(0, "SIX.BIN", bytes.data(), bytes.size()), kEdsOk);
  openCamera();
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, "SIX.BIN"), kEdsOk);
  ASSERT_TRUE(pumpUntil([this] { return events.size() == 1; }));
  EdsStreamRef stream = nullptr;
  ASSERT_EQ(EdsCreateMemoryStream(0, &stream), kEdsOk);
  // One byte more than the file's six. The refused call must add nothing to the stream, or the
  // length of 4 expected below would not hold.
  EXPECT_EQ(EdsDownload(events[0].ref, 7, stream), kEdsErrInvalidParameter);
  ASSERT_EQ(EdsDownload(events[0].ref, 4, stream), kEdsOk);
  EdsUInt64 length = 0;
  ASSERT_EQ(EdsGetLength(stream, &length), kEdsOk);
  EXPECT_EQ(length, 4u);
}

TEST_F(DownloadTest, DeletingAnItemRemovesItFromTheCardAndIsRecorded) {
  const std::vector<std::uint8_t> bytes{1, 2, 3};
  ASSERT_EQ(EdsSimAddCardFile(0, "MVI_0007.MOV", bytes.data(), bytes.size()), kEdsOk);
  openCamera();
  ASSERT_EQ(EdsSimCardFileCount(0), 1);
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, "MVI_0007.MOV"), kEdsOk);
  ASSERT_TRUE(pumpUntil([this] { return events.size() == 1; }));
  ASSERT_EQ(EdsDeleteDirectoryItem(events[0].ref), kEdsOk);
  EXPECT_EQ(EdsSimCardFileCount(0), 0);
  // A null buffer of size 0 only asks about the file; -1 is the answer for a name no longer on the
  // card.
  EXPECT_EQ(EdsSimGetCardFile(0, "MVI_0007.MOV", nullptr, 0), -1);
  ASSERT_EQ(EdsSimDeletedItemCount(), 1);
  char name[32];
  // Deleted names are kept in a list of their own, so they can be read after the card has lost the
  // file.
  ASSERT_EQ(EdsSimGetDeletedItem(0, name, sizeof name), kEdsOk);
  EXPECT_STREQ(name, "MVI_0007.MOV");
  // The reference outlives the file: further use is an error, releasing it is not.
  EdsStreamRef stream = nullptr;
  ASSERT_EQ(EdsCreateMemoryStream(0, &stream), kEdsOk);
  EXPECT_EQ(EdsDownload(events[0].ref, 3, stream), kEdsErrFileOpen);
  EXPECT_EQ(EdsDeleteDirectoryItem(events[0].ref), kEdsErrFileOpen);
  EXPECT_EQ(EdsRelease(events[0].ref), kEdsOk);
}

// Needs the SDK but no camera. Each call here must fail, and the last check shows that no failure
// left a reference behind.
TEST_F(DownloadTest, FileStreamDispositions) {
  ASSERT_EQ(EdsInitializeSDK(), kEdsOk);
  const std::string path = (folder() / "new.bin").string();
  EdsStreamRef stream = nullptr;
  // The folder has no new.bin yet, and this disposition does not create one.
  EXPECT_EQ(EdsCreateFileStream(path.c_str(), 2, kEdsAccessReadWrite, &stream), kEdsErrFileOpen);  // open existing
  EXPECT_EQ(EdsCreateFileStream(path.c_str(), 9, kEdsAccessReadWrite, &stream), kEdsErrInvalidParameter);
  EXPECT_EQ(EdsCreateFileStream(path.c_str(), kEdsFileCreateAlways, 7, &stream), kEdsErrInvalidParameter);
  // The parent folders do not exist, and create-always makes only the file, not the folders above
  // it.
  const std::string unreachable = (folder() / "no" / "such" / "folder.bin").string();
  EXPECT_EQ(EdsCreateFileStream(unreachable.c_str(), kEdsFileCreateAlways, kEdsAccessReadWrite, &stream),
            kEdsErrFileOpen);
  EXPECT_EQ(EdsSimLiveReferenceCount(), 0);
}

}  // namespace
}  // namespace edsdk_test
