// Taking pictures and delivering them: items, pieces that add up to the file (one per poll, out
// of order), progress, where pictures go and their removal with its events, two files per shot,
// extra deliveries, refused, failing and stalling deliveries.
#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "tests/sim/maid/MaidSimModuleTest.h"

namespace {

// Follows pictures from the shutter to the received file: a capture makes items under the source,
// captureAndOpen opens the newest with its image data object, and acquire runs the delivery to its
// end. The pieces gather in client.delivery, and the sim controls decide their size, order, pace
// and failures. Deliveries and events add up over a test, so a second delivery needs a reset
// before it. patternBytes gives content that tells its position: byte i is i * 13 + 5 modulo 256,
// which repeats only after 256 bytes, so pieces of 1000 put in the wrong place do not match.
std::vector<std::uint8_t> patternBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
  return bytes;
}

class CaptureTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    client.openSource(tree);
  }

  // Acquires the opened image data object; returns the completion's result.
  std::int32_t acquire(MaidObject& data) {
    maidtest::Completion completion;
    // The call answers resultPending even for a delivery that fails later, so the outcome has to
    // be taken from the completion.
    EXPECT_EQ(client.start(data, capAcquire, &completion), resultPending);
    return completion.result;
  }

  std::string itemName(MaidObject& item) {
    std::array<char, 256> name{};
    EXPECT_EQ(client.callAndWait(&item, commandGet, capName, typeTextRef, reinterpret_cast<MaidParam>(name.data())), 0);
    return name.data();
  }

  maidtest::MaidClient::Tree tree;
};

TEST_F(CaptureTest, ACaptureAnnouncesItsItemToTheSource) {
  ASSERT_EQ(client.start(tree.source, capCapture), resultPending);
  // start has polled the capture to its end, so the item and both events are there without a
  // further poll.
  ASSERT_EQ(sim.ItemCount(), 1u);
  const std::uint32_t item = sim.ItemId(0);
  EXPECT_NE(item, 0u);
  EXPECT_TRUE(client.hasEvent(tree.source, eventAddChild, item));
  EXPECT_TRUE(client.hasEvent(tree.source, eventCaptureComplete, 0));
  EXPECT_EQ(client.children(tree.source), (std::vector<std::uint32_t>{item}));
  MaidSimCommandRecord start{};
  ASSERT_EQ(sim.GetStartRecord(0, &start), 0);
  EXPECT_EQ(start.capability, capCapture);
  // The record keeps what the call returned, not the 0 it completed with.
  EXPECT_EQ(start.result, resultPending);
}

TEST_F(CaptureTest, ADeliveryComesInPiecesThatAddUpToTheFile) {
  const auto file = patternBytes(2500);
  sim.SetPictureBytes(file.data(), static_cast<std::uint32_t>(file.size()));
  // 2500 bytes in pieces of at most 1000 give 1000, 1000 and 500.
  sim.SetDeliveryPieceSize(1000);
  client.captureAndOpen(tree);
  EXPECT_EQ(acquire(tree.image), 0);

  const auto& pieces = client.delivery.filePieces;
  ASSERT_EQ(pieces.size(), 3u);
  // Front to back, saying nothing of where they belong.
  const std::uint32_t lengths[] = {1000, 1000, 500};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i].kind, dataKindFile | dataKindImage);
    EXPECT_EQ(pieces[i].fileDataType, fileTypeJpeg);
    EXPECT_EQ(pieces[i].totalLength, 2500u);
    // Each start is 0, so the client has to append the pieces as they come; the file comparison
    // below holds only if it does.
    EXPECT_EQ(pieces[i].start, 0u);
    EXPECT_EQ(pieces[i].length, lengths[i]);
    EXPECT_EQ(pieces[i].removeObject, 0) << "on the card the item stays";
  }
  EXPECT_EQ(client.delivery.fileBytes, file);
  // One report for each piece, the last with everything done. The command and parameter name the
  // acquire they belong to.
  ASSERT_EQ(client.progress.size(), 3u);
  EXPECT_EQ(client.progress.back().done, 2500u);
  EXPECT_EQ(client.progress.back().total, 2500u);
  EXPECT_EQ(client.progress.front().command, commandStart);
  EXPECT_EQ(client.progress.front().param, capAcquire);
  EXPECT_EQ(sim.LastDeliveredSize(), 2500u);
}

TEST_F(CaptureTest, ADeliveryHandsOutOnePiecePerPoll) {
  const auto file = patternBytes(3000);
  sim.SetPictureBytes(file.data(), static_cast<std::uint32_t>(file.size()));
  sim.SetDeliveryPieceSize(1000);
  // With no polls of waiting before the delivery, the first poll already brings a piece, and the
  // loop below can match polls to pieces one for one.
  sim.SetPendingPolls(0);
  client.captureAndOpen(tree);
  maidtest::Completion completion;
  ASSERT_EQ(client.call(&tree.image, commandStart, capAcquire, typeNone, 0, &completion), resultPending);
  EXPECT_TRUE(client.delivery.filePieces.empty()) << "nothing arrives inside the call";
  for (std::size_t poll = 1; poll <= 3; ++poll) {
    client.poll(&tree.image);
    EXPECT_EQ(client.delivery.filePieces.size(), poll);
  }
  // The completion came with the third poll, the one that brought the last piece, and not in a
  // poll of its own.
  EXPECT_EQ(completion.count, 1);
  EXPECT_EQ(client.delivery.fileBytes, file);
}

// What each order hands out: the pieces' starts in the order they come.
struct PieceOrderCase {
  const char* name;
  std::int32_t order;
  std::vector<std::uint32_t> starts;
};

// Takes the fixture from CaptureTest and adds the parameter, so that each order runs as a test of
// its own with a newly opened source.
class PieceOrderTest : public CaptureTest, public ::testing::WithParamInterface<PieceOrderCase> {};

TEST_P(PieceOrderTest, PiecesComeAsTheTestAsks) {
  // Four pieces of 1000 and one of 500. In the swapped order the short last piece comes before the
  // one at 3000, so it cannot simply be appended.
  const auto file = patternBytes(4500);
  sim.SetPictureBytes(file.data(), static_cast<std::uint32_t>(file.size()));
  sim.SetDeliveryPieceSize(1000);
  // The first argument is the number of pieces for each poll, with 0 for all of them at once; the
  // second is the order.
  sim.SetDeliveryPacing(1, GetParam().order);
  client.captureAndOpen(tree);
  EXPECT_EQ(acquire(tree.image), 0);
  std::vector<std::uint32_t> starts;
  for (const MaidFileInfo& piece : client.delivery.filePieces) starts.push_back(piece.start);
  EXPECT_EQ(starts, GetParam().starts);
  // The file must come out the same in each order, although the client appends the pieces in the
  // first case and places them by their start in the others.
  EXPECT_EQ(client.delivery.fileBytes, file);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, PieceOrderTest,
    ::testing::Values(PieceOrderCase{"InOrder", maidsimPiecesInOrder, {0, 0, 0, 0, 0}},
                      PieceOrderCase{"InOrderPlaced", maidsimPiecesInOrderPlaced, {0, 1000, 2000, 3000, 4000}},
                      PieceOrderCase{"Swapped", maidsimPiecesSwapped, {0, 2000, 1000, 4000, 3000}}),
    [](const ::testing::TestParamInfo<PieceOrderCase>& info) { return std::string(info.param.name); });

TEST_F(CaptureTest, InOneGoAndInOrderWhenATestAsks) {
  const auto file = patternBytes(3000);
  sim.SetPictureBytes(file.data(), static_cast<std::uint32_t>(file.size()));
  sim.SetDeliveryPieceSize(1000);
  // With no limit on the pieces per poll, the single poll below brings all three and the
  // completion as well.
  sim.SetDeliveryPacing(0, maidsimPiecesInOrderPlaced);
  sim.SetPendingPolls(0);
  client.captureAndOpen(tree);
  maidtest::Completion completion;
  ASSERT_EQ(client.call(&tree.image, commandStart, capAcquire, typeNone, 0, &completion), resultPending);
  client.poll(&tree.image);
  ASSERT_EQ(client.delivery.filePieces.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(client.delivery.filePieces[i].start, 1000u * i);
  EXPECT_EQ(completion.count, 1);
}

TEST_F(CaptureTest, IntoTheCamerasMemoryADeliveredItemLeavesWhenTheAcquireCompletes) {
  ASSERT_EQ(client.setUnsigned(tree.source, capSaveMedia, maidsimSaveToMemory), 0);
  client.captureAndOpen(tree);
  // captureAndOpen listens to the image but not to the item, which needs callbacks of its own to
  // hear that its data object is gone.
  client.listen(tree.item);
  const std::uint32_t itemId = tree.item.id;
  // Drops the events of the capture, so that the checks by index below start with those of the
  // removal.
  client.events.clear();
  EXPECT_EQ(acquire(tree.image), 0);
  // The last piece carries the flag, so the client knows of the removal before any event tells it.
  EXPECT_EQ(client.delivery.filePieces.back().removeObject, 1);
  EXPECT_EQ(sim.ItemCount(), 0u);
  EXPECT_TRUE(client.events.empty()) << "the removal is announced at the next poll";

  // The item first hears that its open data object is gone, then the source that the item is.
  client.poll(&tree.source);
  ASSERT_EQ(client.events.size(), 2u);
  EXPECT_EQ(client.events[0].object, &tree.item);
  EXPECT_EQ(client.events[0].event, eventRemoveChild);
  EXPECT_EQ(client.events[0].data, dataKindImage);
  EXPECT_EQ(client.events[1].object, &tree.source);
  EXPECT_EQ(client.events[1].event, eventRemoveChild);
  EXPECT_EQ(client.events[1].data, itemId);
  EXPECT_TRUE(client.children(tree.source).empty());
  // The item has left the camera, but its record is still open on the client's side and has to be
  // closed like any other.
  EXPECT_EQ(client.close(tree.item), 0) << "its records stay valid until closed";
}

TEST_F(CaptureTest, OnTheCardOrOnBothTheItemStays) {
  for (std::uint32_t media : {maidsimSaveToCard, maidsimSaveToBoth}) {
    ASSERT_EQ(client.setUnsigned(tree.source, capSaveMedia, media), 0);
    // Without the reset the second file would be appended to the first, as both have the same kind
    // and their pieces say 0.
    client.delivery = {};
    client.captureAndOpen(tree);
    EXPECT_EQ(acquire(tree.image), 0);
    EXPECT_EQ(client.delivery.filePieces.back().removeObject, 0) << media;
    // The first round's item is still there in the second, hence 2. captureAndOpen opens the last
    // one listed and so gets the new one.
    EXPECT_EQ(sim.ItemCount(), media == maidsimSaveToCard ? 1u : 2u);
    ASSERT_EQ(client.close(tree.item), 0);
    tree.item = {};
    tree.image = {};
  }
}

TEST_F(CaptureTest, WithoutRemovalTheItemStaysWhateverTheSaveMedia) {
  // Overrides the rule that saving to memory removes the item after its delivery; the flag on the
  // last piece follows the override.
  sim.SetRemoveObject(0);
  ASSERT_EQ(client.setUnsigned(tree.source, capSaveMedia, maidsimSaveToMemory), 0);
  client.captureAndOpen(tree);
  EXPECT_EQ(acquire(tree.image), 0);
  EXPECT_EQ(client.delivery.filePieces.back().removeObject, 0);
  EXPECT_EQ(sim.ItemCount(), 1u);
}

TEST_F(CaptureTest, WithRemovalTheItemLeavesWhateverTheSaveMedia) {
  sim.SetRemoveObject(1);
  client.captureAndOpen(tree);
  EXPECT_EQ(acquire(tree.image), 0);
  // The save media was left as it was, and with that setting an item otherwise stays.
  EXPECT_EQ(sim.ItemCount(), 0u);
}

TEST_F(CaptureTest, EveryItemMadeCanBeReadBackAfterItLeft) {
  const auto file = patternBytes(1234);
  sim.SetPictureBytes(file.data(), static_cast<std::uint32_t>(file.size()));
  sim.SetRemoveObject(1);
  client.captureAndOpen(tree);
  ASSERT_EQ(acquire(tree.image), 0);
  ASSERT_EQ(sim.ItemCount(), 0u);
  // Made items are counted from the start and keep their bytes, while ItemCount covers only those
  // still on the camera.
  ASSERT_EQ(sim.MadeItemCount(), 1u);
  const std::uint32_t id = sim.MadeItemId(0);
  EXPECT_EQ(id, tree.item.id);
  EXPECT_EQ(sim.MadeItemId(1), 0u);
  ASSERT_EQ(sim.ItemSize(id), 1234u);
  std::vector<std::uint8_t> copy(1234);
  EXPECT_EQ(sim.CopyItem(id, 0, copy.data(), 1234), 1234u);
  EXPECT_EQ(copy, file);
  std::array<std::uint8_t, 10> tail{};
  // Ten bytes are asked for from 1230, but the file ends at 1234, so 4 are copied. An index or id
  // that does not exist gives 0 above and below.
  EXPECT_EQ(sim.CopyItem(id, 1230, tail.data(), 10), 4u);
  EXPECT_EQ(sim.ItemSize(0x7777), 0u);
}

TEST_F(CaptureTest, TheDeliveredPictureIsKeptForTestsAndNamedAsAJpeg) {
  client.captureAndOpen(tree);
  ASSERT_EQ(acquire(tree.image), 0);
  const auto& jpeg = client.delivery.fileBytes;
  // No picture bytes were set, so the module supplies the picture. The size check keeps two empty
  // buffers from passing as equal.
  ASSERT_GT(jpeg.size(), 100u);
  std::vector<std::uint8_t> kept(sim.LastDeliveredSize());
  ASSERT_EQ(sim.CopyLastDelivered(kept.data(), static_cast<std::uint32_t>(kept.size())), kept.size());
  EXPECT_EQ(kept, jpeg);
  EXPECT_EQ(itemName(tree.item), "DSC_0001.JPG");
}

TEST_F(CaptureTest, ARawPlusJpegQualityGivesANefItemThenAJpegItem) {
  // The value is an index into the list of qualities. One shot at this quality makes two items
  // that share a number and differ in their extension.
  ASSERT_EQ(client.setUnsigned(tree.source, capCompression, 6), 0);  // "RAW + JPEG Fine"
  ASSERT_EQ(client.start(tree.source, capCapture), resultPending);
  const auto items = client.children(tree.source);
  ASSERT_EQ(items.size(), 2u);

  const std::uint32_t expectedTypes[] = {fileTypeNef, fileTypeJpeg};
  const char* expectedNames[] = {"DSC_0001.NEF", "DSC_0001.JPG"};
  for (std::size_t i = 0; i < items.size(); ++i) {
    MaidObject item{};
    MaidObject image{};
    ASSERT_EQ(client.open(tree.source, items[i], item), 0);
    ASSERT_EQ(client.open(item, dataKindImage, image), 0);
    // The items are opened by hand here, so the data callback has to be set by hand too; an
    // acquire without it is refused.
    ASSERT_EQ(client.setDataCallback(image), 0);
    // Both files have the same kind, so without this the JPEG would be appended to the RAW bytes
    // and the check of its first bytes would read the wrong file.
    client.delivery = {};
    ASSERT_EQ(acquire(image), 0);
    EXPECT_EQ(client.delivery.filePieces.front().fileDataType, expectedTypes[i]);
    EXPECT_EQ(itemName(item), expectedNames[i]);
    const auto& bytes = client.delivery.fileBytes;
    ASSERT_GT(bytes.size(), 8u);
    if (i == 0) {
      EXPECT_EQ(std::memcmp(bytes.data(), "VDKRAW", 6), 0) << "our own RAW format";
    } else {
      // 0xFF 0xD8 is the marker that starts each JPEG stream.
      EXPECT_EQ(bytes[0], 0xFF);
      EXPECT_EQ(bytes[1], 0xD8);
    }
    ASSERT_EQ(client.close(item), 0);
  }
}

TEST_F(CaptureTest, FileKindAndTypeCanBeChosen) {
  for (std::uint32_t type : {1u, 2u, 3u, 4u, 0x100u, 0x101u}) {
    sim.SetFileDataType(type);
    // The image data object is still the one acquired; the module puts the chosen kind and type
    // into the file information as they are.
    sim.SetFileKind(dataKindFile | dataKindThumbnail);
    client.delivery = {};
    client.captureAndOpen(tree);
    ASSERT_EQ(acquire(tree.image), 0);
    EXPECT_EQ(client.delivery.filePieces.front().fileDataType, type);
    EXPECT_EQ(client.delivery.filePieces.front().kind, dataKindFile | dataKindThumbnail);
    ASSERT_EQ(client.close(tree.item), 0);
    tree.item = {};
    tree.image = {};
  }
}

TEST_F(CaptureTest, ThumbnailAndLineDataFollowTheFileWhenAsked) {
  sim.SetPictureSize(64, 40);
  // 64 pixels of 3 bytes are 192 bytes a row, so 3072 bytes hold 16 rows, and 40 rows split into
  // 16, 16 and 8.
  sim.SetDeliveryPieceSize(64 * 3 * 16);  // 16 rows
  sim.SetThumbnailDelivery(1);
  sim.SetLineDataDelivery(1);
  sim.SetDeliveryPacing(1, maidsimPiecesSwapped);
  client.captureAndOpen(tree);
  ASSERT_EQ(acquire(tree.image), 0);

  const auto& files = client.delivery.filePieces;
  // At least one piece of the picture and one of the thumbnail, so that front and back below are
  // not the same piece.
  ASSERT_GE(files.size(), 2u);
  EXPECT_EQ(files.front().kind, dataKindFile | dataKindImage);
  EXPECT_EQ(files.back().kind, dataKindFile | dataKindThumbnail);
  EXPECT_EQ(files.back().fileDataType, fileTypeJpeg);

  const auto& lines = client.delivery.linePieces;
  ASSERT_EQ(lines.size(), 3u);  // 16 + 8 + 16 rows, the last two swapped
  const std::uint32_t firstRows[] = {0, 32, 16};
  std::uint32_t rows = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const MaidImageInfo& piece = lines[i];
    // Packed fields are read by value: a reference to them would be misaligned.
    EXPECT_EQ(std::uint32_t{piece.kind}, dataKindImage);
    EXPECT_EQ(std::uint32_t{piece.width}, 64u);
    EXPECT_EQ(std::uint32_t{piece.height}, 40u);
    EXPECT_EQ(std::uint32_t{piece.rowBytes}, 64u * 3);
    EXPECT_EQ(std::uint32_t{piece.rectY}, firstRows[i]);
    rows += piece.rectHeight;
  }
  EXPECT_EQ(rows, 40u);
  // The piece at row 32 alone stretches the buffer to 6144 + 8 * 192 = 7680 bytes, the full size,
  // so the sum of the rows is what shows that the one at row 16 came too.
  EXPECT_EQ(client.delivery.lineBytes.size(), 64u * 40 * 3);
}

TEST_F(CaptureTest, ADataCallbackRefusalEndsTheDeliveryWithItsAnswer) {
  sim.SetDeliveryPieceSize(100);
  // The callback gives this answer to each piece, but records the piece first. The one piece
  // counted below is therefore the refused one, and no other follows it.
  client.delivery.answer = resultFileCreateFailed;
  client.captureAndOpen(tree);
  EXPECT_EQ(acquire(tree.image), resultFileCreateFailed);
  EXPECT_EQ(client.delivery.filePieces.size(), 1u);
  EXPECT_EQ(sim.ItemCount(), 1u) << "an undelivered item stays";
}

TEST_F(CaptureTest, AnInjectedDeliveryFailureStopsAfterTheGivenPieces) {
  sim.SetDeliveryPieceSize(100);
  // Two pieces get through and then the delivery fails, although the callback accepted both.
  sim.FailDelivery(2, resultUnexpectedError);
  client.captureAndOpen(tree);
  EXPECT_EQ(acquire(tree.image), resultUnexpectedError);
  EXPECT_EQ(client.delivery.filePieces.size(), 2u);
  // The failure fires once.
  client.delivery = {};
  // The data object stays open after the failure, so the same record can be acquired again.
  EXPECT_EQ(acquire(tree.image), 0);
}

TEST_F(CaptureTest, AStalledDeliveryStopsAfterTheGivenPiecesAndNeverCompletes) {
  sim.SetDeliveryPieceSize(100);
  sim.StallDelivery(2);
  client.captureAndOpen(tree);
  maidtest::Completion completion;
  // Sent with call, since callAndWait would report the missing completion as a failure.
  ASSERT_EQ(client.call(&tree.image, commandStart, capAcquire, typeNone, 0, &completion), resultPending);
  // The polls themselves give no sign of the stall: each one answers resultPending, as for a
  // command still at work.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(client.poll(&tree.image), resultPending);
  EXPECT_EQ(completion.count, 0);
  EXPECT_EQ(client.delivery.filePieces.size(), 2u);
}

TEST_F(CaptureTest, ALateFailureOfTheAcquireEndsItPartWayAndTheItemStays) {
  sim.SetDeliveryPieceSize(100);
  ASSERT_EQ(client.setUnsigned(tree.source, capSaveMedia, maidsimSaveToMemory), 0);
  // The failure comes after three polls, each of which has brought a piece of 100 bytes by then.
  sim.SetLateFailure(commandStart, capAcquire, 3, resultUnexpectedError);
  client.captureAndOpen(tree);
  EXPECT_EQ(acquire(tree.image), resultUnexpectedError);
  EXPECT_EQ(client.delivery.filePieces.size(), 3u) << "a piece per poll until the failure";
  for (int i = 0; i < 5; ++i) client.poll(&tree.image);
  EXPECT_EQ(client.delivery.filePieces.size(), 3u) << "nothing after it";
  // Saving to memory would have removed the item after a good delivery; a failed one must leave
  // it, or the picture would be lost.
  EXPECT_EQ(sim.ItemCount(), 1u);
}

TEST_F(CaptureTest, ADeliveryThatNeverCompletesStillDeliversItsPieces) {
  // Unlike a stall, this holds back only the completion, so a client may have the whole file and
  // still not be told that it ended.
  sim.SetCompletion(commandStart, capAcquire, maidsimCompleteNever, 1);
  client.captureAndOpen(tree);
  maidtest::Completion completion;
  ASSERT_EQ(client.call(&tree.image, commandStart, capAcquire, typeNone, 0, &completion), resultPending);
  for (int i = 0; i < 10; ++i) client.poll(&tree.image);
  EXPECT_EQ(completion.count, 0);
  EXPECT_FALSE(client.delivery.filePieces.empty());
}

TEST_F(CaptureTest, AcquireNeedsADataCallback) {
  // Done by hand because captureAndOpen would set the data callback whose absence is tested here.
  ASSERT_EQ(client.start(tree.source, capCapture), resultPending);
  MaidObject item{};
  MaidObject image{};
  ASSERT_EQ(client.open(tree.source, client.children(tree.source)[0], item), 0);
  ASSERT_EQ(client.open(item, dataKindImage, image), 0);
  maidtest::Completion completion;
  EXPECT_EQ(client.start(image, capAcquire, &completion), resultNotInitialized);
  EXPECT_EQ(completion.result, resultNotInitialized);
}

TEST_F(CaptureTest, TheThumbnailDataObjectDeliversOnlyTheThumbnail) {
  client.captureAndOpen(tree);
  MaidObject thumbnail{};
  // Opened under the same item while its image data object is open as well. Callbacks belong to
  // one object, so this one needs its own.
  ASSERT_EQ(client.open(tree.item, dataKindThumbnail, thumbnail), 0);
  ASSERT_EQ(client.setDataCallback(thumbnail), 0);
  ASSERT_EQ(acquire(thumbnail), 0);
  ASSERT_FALSE(client.delivery.filePieces.empty());
  EXPECT_EQ(client.delivery.filePieces.front().kind, dataKindFile | dataKindThumbnail);
  EXPECT_EQ(client.delivery.filePieces.front().removeObject, 0);
  // Acquiring the thumbnail leaves the item with its picture on the camera.
  EXPECT_EQ(sim.ItemCount(), 1u);
}

TEST_F(CaptureTest, ItemsThatNeverAppearLeaveTheListEmpty) {
  sim.SetItemsAppear(0);
  maidtest::Completion completion;
  EXPECT_EQ(client.start(tree.source, capCapture, &completion), resultPending);
  // The capture still completes with 0, so only the empty list tells that no item came.
  EXPECT_EQ(completion.result, 0);
  EXPECT_TRUE(client.children(tree.source).empty());
}

TEST_F(CaptureTest, NewItemsCanClaimOtherDataKinds) {
  sim.SetItemDataTypes(dataKindVideo | dataKindImage);
  ASSERT_EQ(client.start(tree.source, capCapture), resultPending);
  MaidObject item{};
  ASSERT_EQ(client.open(tree.source, client.children(tree.source)[0], item), 0);
  std::uint32_t kinds = 0;
  ASSERT_EQ(client.getUnsigned(item, capDataTypes, kinds), 0);
  // The item reports the kinds as a mask, exactly as they were set before the shot.
  EXPECT_EQ(kinds, dataKindVideo | dataKindImage);
}

// Ids count up by default; a test may have a removed item's id given to the next new item.
TEST_F(CaptureTest, ARemovedItemsIdComesBackOnlyWhenATestAsks) {
  // Two files, so that one item stays with the higher id when the first is removed.
  sim.SetFilesPerShot(2);
  ASSERT_EQ(client.start(tree.source, capCapture), resultPending);
  const auto first = client.children(tree.source);
  ASSERT_EQ(first.size(), 2u);
  MaidObject item{};
  ASSERT_EQ(client.open(tree.source, first[0], item), 0);
  maidtest::Completion removal;
  client.callAndWait(&item, commandStart, kNkMAIDCapability_Remove, typeNone, 0, &removal);
  ASSERT_EQ(removal.result, 0);
  sim.SetFilesPerShot(1);
  ASSERT_EQ(client.start(tree.source, capCapture), resultPending);
  auto now = client.children(tree.source);
  ASSERT_EQ(now.size(), 2u);
  EXPECT_GT(now[1], first[1]) << "a fresh id";

  sim.SetItemIdReuse(1);
  ASSERT_EQ(client.start(tree.source, capCapture), resultPending);
  now = client.children(tree.source);
  ASSERT_EQ(now.size(), 3u);
  // The removed item's id is free and lower than those of the two others, so the new item gets it.
  // It still comes last in the list, which follows the order of making and not the ids.
  EXPECT_EQ(now[2], first[0]) << "the lowest id no item has";
}

TEST_F(CaptureTest, RemoveTakesTheItemOffTheCameraAndIsRecorded) {
  sim.SetFilesPerShot(2);
  ASSERT_EQ(client.start(tree.source, capCapture), resultPending);
  const auto items = client.children(tree.source);
  ASSERT_EQ(items.size(), 2u);
  MaidObject item{};
  ASSERT_EQ(client.open(tree.source, items[0], item), 0);
  maidtest::Completion completion;
  // Sent with call to look at the time between acceptance and completion, when the item must still
  // be listed.
  ASSERT_EQ(client.call(&item, commandStart, kNkMAIDCapability_Remove, typeNone, 0, &completion), resultPending);
  EXPECT_EQ(sim.ItemCount(), 2u) << "removed when the command completes";
  for (int i = 0; i < 3; ++i) client.poll(&item);
  EXPECT_EQ(completion.result, 0);
  EXPECT_EQ(sim.ItemCount(), 1u);
  // The source hears of the removal only when it is polled itself, so clearing here cannot lose
  // the event checked below.
  client.events.clear();
  client.poll(&tree.source);
  EXPECT_TRUE(client.hasEvent(tree.source, eventRemoveChild, items[0]));
  EXPECT_EQ(client.children(tree.source), (std::vector<std::uint32_t>{items[1]}));
  ASSERT_EQ(sim.RemovedItemCount(), 1u);
  EXPECT_EQ(sim.RemovedItem(0), items[0]);
  // The open record does not keep the item alive for commands: a second removal finds no object.
  EXPECT_EQ(client.start(item, kNkMAIDCapability_Remove), resultMissingObject) << "already gone";
}

TEST_F(CaptureTest, CaptureNoWaitCompletesBeforeTheShutterCloses) {
  sim.SetTiming(200, 0, 0);
  maidtest::Completion completion;
  EXPECT_EQ(client.start(tree.source, capCaptureNoWait, &completion), resultPending);
  EXPECT_EQ(completion.result, 0);
  EXPECT_EQ(sim.ItemCount(), 0u);
  // The shutter time is given in milliseconds and the clock is moved in microseconds, so 200
  // becomes 200'000.
  sim.AdvanceClock(200'000);
  client.poll(&tree.source);
  EXPECT_EQ(sim.ItemCount(), 1u);
}

TEST_F(CaptureTest, CaptureWaitsForTheShutter) {
  sim.SetTiming(150, 0, 0);
  maidtest::Completion completion;
  ASSERT_EQ(client.call(&tree.source, commandStart, capCapture, typeNone, 0, &completion), resultPending);
  // Polls alone do not finish the capture; the simulated time has to reach the end of the 150 ms.
  for (int i = 0; i < 5; ++i) client.poll(&tree.source);
  EXPECT_EQ(completion.count, 0);
  sim.AdvanceClock(150'000);
  client.poll(&tree.source);
  EXPECT_EQ(completion.count, 1);
  EXPECT_EQ(sim.ItemCount(), 1u);
}

TEST_F(CaptureTest, DeliveryIsPacedByTheTransferRate) {
  const auto file = patternBytes(4000);
  sim.SetPictureBytes(file.data(), static_cast<std::uint32_t>(file.size()));
  sim.SetDeliveryPieceSize(1000);
  // Lifts the limit of pieces per poll, so that the transfer rate alone holds the pieces back.
  sim.SetDeliveryPacing(0, maidsimPiecesInOrder);
  sim.SetPendingPolls(0);
  client.captureAndOpen(tree);
  // Set after the capture, so only the delivery is timed. At 1,000,000 bytes a second a piece of
  // 1000 bytes takes 1000 microseconds, so each step of 2000 below brings two.
  sim.SetTiming(0, 1'000'000, 0);  // a piece per millisecond
  maidtest::Completion completion;
  ASSERT_EQ(client.call(&tree.image, commandStart, capAcquire, typeNone, 0, &completion), resultPending);
  client.poll(&tree.image);
  EXPECT_TRUE(client.delivery.filePieces.empty());
  sim.AdvanceClock(2000);
  client.poll(&tree.image);
  EXPECT_EQ(client.delivery.filePieces.size(), 2u);
  sim.AdvanceClock(2000);
  client.poll(&tree.image);
  EXPECT_EQ(client.delivery.filePieces.size(), 4u);
  // The fourth piece is the last, and the completion comes in the same poll.
  EXPECT_EQ(completion.count, 1);
}

}  // namespace
