// Movie recording: the events around it, the movie item, and reading the movie in pieces that
// must follow each other and fit the buffer.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "tests/sim/maid/MaidSimModuleTest.h"

namespace {

// Records movies in the simulator and reads them back through the movie data object, checking the
// events, the piece lengths and the refusals. recordAndOpen makes a movie and opens its item and
// data object; read sends one command with a MaidVideo, and readAll repeats it until the total is
// reached. The simulator follows the position of the transfer, so each read must continue where
// the last delivered piece ended, and the order of the calls matters. Sizes, piece limits and
// failures are set before recordAndOpen.
constexpr std::uint32_t kPieceCapacity = 0x500000;  // what the program reads at a time

// The byte expected at an offset of a movie whose size a test has set. The factor 7 alone would
// repeat every 256 bytes; adding offset / 65536 shifts the pattern by one per 64 KiB, so misplaced
// blocks show. Offset 1 gives 7, while offset 65537 gives 8.
std::uint8_t patternByte(std::uint64_t offset) { return static_cast<std::uint8_t>((offset * 7 + offset / 65536) & 0xFF); }

class MovieTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    client.openSource(tree);
    // ClosingTheSourceEndsLiveViewAndRecording relies on live view being on already.
    ASSERT_EQ(client.setUnsigned(tree.source, capLiveView, 1), 0);
  }

  // Records a movie and opens its item and movie data object.
  void recordAndOpen() {
    // Writing 1 starts the recording and writing 0 stops it, which creates the item. Exactly one
    // child is expected below, so this works once per test and only without earlier shots. A
    // failed assertion leaves only this helper, with item or movie possibly not open.
    ASSERT_EQ(client.setUnsigned(tree.source, capMovieRecord, 1), 0);
    ASSERT_EQ(client.setUnsigned(tree.source, capMovieRecord, 0), 0);
    const auto items = client.children(tree.source);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(client.open(tree.source, items[0], item), 0);
    ASSERT_EQ(client.open(item, dataKindVideo, movie), 0);
  }

  // Returns the result of the call itself. A failure that comes later, with the completion, does
  // not show here; AReadCanFailLatePartWay passes its own Completion to see it.
  std::int32_t read(MaidVideo& video, std::uint32_t command) {
    return client.callAndWait(&movie, command, capMovieData, typeVideoRef, reinterpret_cast<MaidParam>(&video));
  }

  // Reads the whole movie as the program does; returns the piece lengths.
  std::vector<std::uint32_t> readAll(std::vector<std::uint8_t>& bytes) {
    // The zeroed first field is the kind that asks for the total size, which comes back in
    // dataSize.
    MaidVideo video{};
    EXPECT_EQ(read(video, commandGet), 0);
    const std::uint32_t total = video.dataSize;
    std::vector<std::uint8_t> buffer(kPieceCapacity);
    // Kind 2 asks for data, and dataSize now carries the buffer's capacity, which is why the total
    // was saved first. The second field is the offset and the third is readSize.
    video = {2, 0, 0, kPieceCapacity, buffer.data()};
    std::vector<std::uint32_t> pieces;
    // The limit of ten pieces ends the loop when a piece has length 0, since the offset then stays
    // where it is.
    while (video.offset < total && pieces.size() < 10) {
      EXPECT_EQ(read(video, commandGetArray), 0);
      pieces.push_back(video.readSize);
      bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + video.readSize);
      // The module does not move the offset on; the caller has to, by the length delivered and not
      // by the capacity.
      video.offset += video.readSize;
    }
    return pieces;
  }

  maidtest::MaidClient::Tree tree;
  MaidObject item{};
  MaidObject movie{};
};

TEST_F(MovieTest, StoppingARecordingAnnouncesTheMovieItem) {
  ASSERT_EQ(client.setUnsigned(tree.source, capMovieRecord, 1), 0);
  EXPECT_EQ(sim.GetValue(capMovieRecord), 1);
  // Drops the events of the start, so that only those of the stop are compared.
  client.events.clear();
  ASSERT_EQ(client.setUnsigned(tree.source, capMovieRecord, 0), 0);
  ASSERT_EQ(sim.ItemCount(), 1u);
  const std::uint32_t id = sim.ItemId(0);
  std::vector<std::pair<std::uint32_t, MaidParam>> seen;
  for (const auto& event : client.events) {
    // Events of other objects are left out, since the order is checked for the source alone.
    if (event.object == &tree.source) seen.emplace_back(event.event, event.data);
  }
  // The order counts: the item is announced twice with the same id, the second time as a child in
  // the card, and the completion of the recording comes last.
  const std::vector<std::pair<std::uint32_t, MaidParam>> expected{{eventCapChangeOperationOnly, 0},
                                                                  {eventAddChild, id},
                                                                  {eventAddChildInCard, id},
                                                                  {eventMovieRecordComplete, 0}};
  EXPECT_EQ(seen, expected);
}

TEST_F(MovieTest, TheMovieItemHoldsVideoAndNoImage) {
  recordAndOpen();
  std::uint32_t kinds = 0;
  ASSERT_EQ(client.getUnsigned(item, capDataTypes, kinds), 0);
  EXPECT_EQ(kinds, dataKindVideo | dataKindThumbnail);
}

TEST_F(MovieTest, TheRecordedMovieIsReadWholeAsAQuickTimeFile) {
  // recordAndOpen does not fit here, because the clock has to move between start and stop.
  ASSERT_EQ(client.setUnsigned(tree.source, capMovieRecord, 1), 0);
  sim.AdvanceClock(1'000'000);
  ASSERT_EQ(client.setUnsigned(tree.source, capMovieRecord, 0), 0);
  ASSERT_EQ(client.open(tree.source, sim.ItemId(0), item), 0);
  ASSERT_EQ(client.open(item, dataKindVideo, movie), 0);
  std::vector<std::uint8_t> bytes;
  readAll(bytes);
  ASSERT_EQ(bytes.size(), sim.MovieSize());
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A QuickTime file begins with a four byte length, so the first type name stands at offset 4.
  EXPECT_EQ(view.substr(4, 4), "ftyp");
  EXPECT_NE(view.find("moov"), std::string_view::npos);
  EXPECT_NE(view.find("mdat"), std::string_view::npos);
  // Its frames follow the recording's length where the body writes its own movies
  // (MaidSimEncodingTest.cpp).
}

TEST_F(MovieTest, ATwelveMillionByteMovieIsReadInThreePieces) {
  sim.SetMovieSize(12'000'000);
  recordAndOpen();
  std::vector<std::uint8_t> bytes;
  // Two pieces of kPieceCapacity, 5,242,880 bytes each, make 10,485,760 and leave 1,514,240 of the
  // 12,000,000.
  EXPECT_EQ(readAll(bytes), (std::vector<std::uint32_t>{5'242'880, 5'242'880, 1'514'240}));
  ASSERT_EQ(bytes.size(), 12'000'000u);
  // Samples 121 bytes instead of comparing all; the step is no multiple of 256, so the samples
  // fall on different places in the pattern.
  for (std::size_t i = 0; i < bytes.size(); i += 99'991) ASSERT_EQ(bytes[i], patternByte(i)) << i;
  std::array<std::uint8_t, 16> tail{};
  // CopyMovie takes the bytes from the simulator without the read command, which gives a second
  // source for the tail.
  EXPECT_EQ(sim.CopyMovie(12'000'000 - 16, tail.data(), 16), 16u);
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - 16));
}

TEST_F(MovieTest, ACapacityOfZeroEndsTheTransfer) {
  sim.SetMovieSize(1000);
  recordAndOpen();
  std::array<std::uint8_t, 16> buffer{};
  // readSize starts at 77, so the 0 expected below has to be written by the module.
  MaidVideo video{2, 0, 77, 0, buffer.data()};
  EXPECT_EQ(read(video, commandGetArray), 0);
  EXPECT_EQ(video.readSize, 0u);
}

TEST_F(MovieTest, PiecesCanBeSmallerOrStopAdvancing) {
  sim.SetMovieSize(10'000);
  // Two pieces of at most 3000 bytes are delivered; later reads succeed with length 0. The offset
  // then stays at 6000 of 10,000, and readAll stops at its limit of ten.
  sim.SetMoviePieces(3000, 2);
  recordAndOpen();
  std::vector<std::uint8_t> bytes;
  const auto pieces = readAll(bytes);
  ASSERT_GE(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], 3000u);
  EXPECT_EQ(pieces[1], 3000u);
  EXPECT_EQ(pieces[2], 0u);
}

TEST_F(MovieTest, ReadsThatSkipRereadOrDoNotFitAreRefused) {
  sim.SetMovieSize(1000);
  sim.SetMoviePieces(300, MAIDSIM_ANY);
  recordAndOpen();
  std::array<std::uint8_t, 300> buffer{};
  struct Refused {
    const char* name;
    MaidVideo video;
    std::int32_t result;
  };
  // Nothing has been read yet, so only offset 0 is accepted. 1001 lies past the 1000 bytes, 300
  // skips the first piece, kind 0 does not go with commandGetArray, and 299 is one byte short of
  // the piece size of 300.
  for (const Refused& refused : {Refused{"past the end", {2, 1001, 0, 300, buffer.data()}, resultValueOutOfBounds},
                                 Refused{"skipping ahead", {2, 300, 0, 300, buffer.data()}, resultValueOutOfBounds},
                                 Refused{"the size asked of a piece", {0, 0, 0, 300, buffer.data()},
                                         resultValueOutOfBounds},
                                 Refused{"a buffer smaller than a piece", {2, 0, 0, 299, buffer.data()},
                                         resultBufferTooSmall}}) {
    // The elements of an initializer list are const, and the module needs a record it can write
    // to.
    MaidVideo video = refused.video;
    maidtest::Completion completion;
    EXPECT_EQ(client.call(&movie, commandGetArray, capMovieData, typeVideoRef, reinterpret_cast<MaidParam>(&video),
                          &completion),
              refused.result)
        << refused.name;
    // A refusal has to show both as the result of the call and in the completion.
    EXPECT_EQ(completion.result, refused.result) << refused.name;
  }
  MaidVideo video{2, 0, 0, 300, buffer.data()};
  // Offset 0 is still accepted, so the refused reads did not move the position.
  ASSERT_EQ(read(video, commandGetArray), 0);
  EXPECT_EQ(video.readSize, 300u);
  // The offset is still 0, but the next piece has to start at 300.
  EXPECT_EQ(read(video, commandGetArray), resultValueOutOfBounds) << "reading the same piece again";
  video.offset = 300;
  EXPECT_EQ(read(video, commandGetArray), 0);
  MaidVideo asked{2, 0, 0, 0, buffer.data()};
  EXPECT_EQ(read(asked, commandGet), resultValueOutOfBounds) << "the total size is asked with kind 0";
}

TEST_F(MovieTest, EndingTheTransferStartsTheNextOneAtTheBeginning) {
  sim.SetMovieSize(1000);
  recordAndOpen();
  std::array<std::uint8_t, 1000> buffer{};
  MaidVideo video{2, 0, 0, 1000, buffer.data()};
  ASSERT_EQ(read(video, commandGetArray), 0);
  // An offset equal to the size is accepted and delivers nothing, unlike the 1001 refused above
  // for a movie of the same size.
  video.offset = 1000;
  EXPECT_EQ(read(video, commandGetArray), 0);
  EXPECT_EQ(video.readSize, 0u) << "nothing is left";
  // A capacity of zero ends the transfer and puts the position back to 0. Without it the read from
  // offset 0 below would be refused as a reread.
  video.dataSize = 0;
  ASSERT_EQ(read(video, commandGetArray), 0);
  video = {2, 0, 0, 1000, buffer.data()};
  EXPECT_EQ(read(video, commandGetArray), 0);
  EXPECT_EQ(video.readSize, 1000u);
}

TEST_F(MovieTest, APieceArrivesWithItsCompletionAndReportsProgress) {
  sim.SetMovieSize(1000);
  sim.SetMoviePieces(400, MAIDSIM_ANY);
  recordAndOpen();
  client.listen(movie);
  std::array<std::uint8_t, 400> buffer{};
  MaidVideo video{2, 0, 0, 400, buffer.data()};
  maidtest::Completion completion;
  // Uses call and not callAndWait, so that the state between acceptance and completion can be
  // seen: no length and no progress yet.
  ASSERT_EQ(client.call(&movie, commandGetArray, capMovieData, typeVideoRef, reinterpret_cast<MaidParam>(&video),
                        &completion),
            0);
  EXPECT_EQ(video.readSize, 0u);
  EXPECT_TRUE(client.progress.empty());
  for (int i = 0; i < 3; ++i) client.poll(&movie);
  EXPECT_EQ(video.readSize, 400u);
  EXPECT_EQ(buffer[1], patternByte(1));
  ASSERT_EQ(client.progress.size(), 1u);
  EXPECT_EQ(client.progress[0].command, commandGetArray);
  EXPECT_EQ(client.progress[0].param, capMovieData);
  EXPECT_EQ(client.progress[0].done, 400u);
  // Progress is measured against the whole movie, not against the piece.
  EXPECT_EQ(client.progress[0].total, 1000u);
}

TEST_F(MovieTest, AReadCanFailLatePartWay) {
  sim.SetMovieSize(1000);
  sim.SetMoviePieces(400, MAIDSIM_ANY);
  // Reads are counted from 0, so the first succeeds and the second fails.
  sim.FailMovieRead(1, resultDeviceBusy);
  recordAndOpen();
  std::array<std::uint8_t, 400> buffer{};
  MaidVideo video{2, 0, 0, 400, buffer.data()};
  ASSERT_EQ(read(video, commandGetArray), 0);
  video.offset = 400;
  maidtest::Completion completion;
  EXPECT_EQ(client.callAndWait(&movie, commandGetArray, capMovieData, typeVideoRef,
                               reinterpret_cast<MaidParam>(&video), &completion),
            0)
      << "accepted in the call";
  EXPECT_EQ(completion.result, resultDeviceBusy);
  EXPECT_EQ(video.readSize, 0u);
  // The failed read did not move the position, so the same offset can be tried again.
  EXPECT_EQ(read(video, commandGetArray), 0) << "the failure fires once";
  EXPECT_EQ(video.readSize, 400u);
}

TEST_F(MovieTest, RemovingTheMovieItemIsRecorded) {
  recordAndOpen();
  client.listen(item);
  EXPECT_EQ(client.start(item, kNkMAIDCapability_Remove), resultPending);
  client.events.clear();
  client.poll(&tree.source);
  // The item reports the loss of its video, and the source reports the loss of the item. The
  // item's record is the fixture's own memory, so its id can still be read after the removal.
  EXPECT_TRUE(client.hasEvent(item, eventRemoveChild, dataKindVideo));
  EXPECT_TRUE(client.hasEvent(tree.source, eventRemoveChild, item.id));
  EXPECT_EQ(sim.ItemCount(), 0u);
  ASSERT_EQ(sim.RemovedItemCount(), 1u);
  EXPECT_EQ(sim.RemovedItem(0), item.id);
}

TEST_F(MovieTest, ClosingTheSourceEndsLiveViewAndRecording) {
  ASSERT_EQ(client.setUnsigned(tree.source, capMovieRecord, 1), 0);
  ASSERT_EQ(client.close(tree.source), 0);
  // Both values were 1 before the close, live view from SetUp and recording from this test.
  EXPECT_EQ(sim.GetValue(capLiveView), 0);
  EXPECT_EQ(sim.GetValue(capMovieRecord), 0);
}

}  // namespace
