// Taking pictures into files and into memory, and the two-camera halves.
#include <string>

#include "backend/nikon/NikonTestSupport.h"
#include "nikon/MaidCommands.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace nikontest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class CaptureTest : public OpenedCameraTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenedCameraTest::SetUp());
    clearDebug();
    clearSleeps();
  }

  std::string captureToFile() {
    return captureStdout([this] { camera->captureToFile(); });
  }

  std::string lastDelivered() const {
    std::string bytes(sim.LastDeliveredSize(), '\0');
    sim.CopyLastDelivered(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
  }

  // A picture of `size` bytes that shows its order: a piece out of place changes it.
  static std::string numberedBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 4096) & 0xFF);
    return bytes;
  }
};

TEST_F(CaptureTest, APictureToFileLandsInTheFirstNumberedFile) {
  const std::string out = captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_EQ(fileto, 1);
  EXPECT_EQ(transfered, 1);
  EXPECT_STREQ(savedFileNames[0], "Image001.jpg");
  EXPECT_STREQ(savedFileNames[1], "");
  EXPECT_EQ(savedFileCount, 1);
  ASSERT_TRUE(fileExists("Image001.jpg"));
  EXPECT_EQ(readFile("Image001.jpg"), lastDelivered());
  EXPECT_EQ(readFile("Image001.jpg").substr(0, 2), "\xFF\xD8");

  const auto saveMedia = nikonSets(sim, capSaveMedia);
  ASSERT_EQ(saveMedia.size(), 1u);
  EXPECT_EQ(saveMedia[0].value, 1);
  EXPECT_EQ(nikonStarts(sim, capCapture).size(), 1u);
  EXPECT_EQ(sleepCount(800), 1);
  EXPECT_THAT(out, HasSubstr("0. Exit\nSelect (1, 0)\n>"));
  // The item's add-child events opened its data objects before the capture looked for them.
  EXPECT_THAT(out, Not(HasSubstr("Image object is opened.")));
  EXPECT_THAT(out, HasSubstr("ulDataType: 0001\n"));
  EXPECT_THAT(debugText(), HasSubstr("1. Internal ID = "));
  EXPECT_THAT(debugText(), HasSubstr("entering waiting download loop\n"));
  EXPECT_THAT(debugText(), HasSubstr("exiting waiting download loop\n"));
  EXPECT_THAT(debugText(), HasSubstr("dataproc entered transfered:0 fileto:1\n"));
}

// While pieces keep arriving the delivery is polled as soon as after a command's first poll,
// never at the long waits' 10 ms.
TEST_F(CaptureTest, APictureArrivingPieceByPieceIsPolledWithoutLongPauses) {
  sim.SetDeliveryPieceSize(1024);
  captureToFile();
  ASSERT_EQ(camera->captureSucceeded, 1);
  ASSERT_GT(lastDelivered().size(), 16u * 1024);
  EXPECT_EQ(readFile("Image001.jpg"), lastDelivered());
  for (const DWORD pause : {4u, 8u, 10u}) EXPECT_EQ(sleepCount(pause), 0) << pause << " ms";
}

TEST_F(CaptureTest, TheModulesRemovalRequestClosesTheItem) {
  const std::string out = captureToFile();
  EXPECT_THAT(out, HasSubstr("removing child"));
  EXPECT_EQ(camera->sourceRecord->childCount, 0u);
  EXPECT_EQ(sim.OpenObjectCount(objectItem), 0u);
  EXPECT_EQ(sim.OpenObjectCount(objectDataObj), 0u);
}

TEST_F(CaptureTest, WithoutRemovalTheItemStaysOpen) {
  sim.SetRemoveObject(0);
  const std::string out = captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_THAT(out, Not(HasSubstr("removing child")));
  ASSERT_EQ(camera->sourceRecord->childCount, 1u);
  EXPECT_NE(findChild(camera->sourceRecord->children[0], dataKindImage), nullptr);
  EXPECT_EQ(sim.OpenObjectCount(objectDataObj), 2u) << "image and thumbnail, as the item announced them";
}

TEST_F(CaptureTest, NoPictureExpectedMeansNothingIsFetched) {
  imagesPerShot = 0;
  captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_TRUE(nikonStarts(sim, capAcquire).empty());
  EXPECT_THAT(filesIn(), ElementsAre("Type0021.md3"));
}

TEST_F(CaptureTest, TwoPicturesPerShotAreFetchedInTwoPasses) {
  ASSERT_EQ(sim.SetValue(capCompression, 6), 0);  // RAW + JPEG Fine
  imagesPerShot = 2;
  const std::string out = captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_STREQ(savedFileNames[0], "Image001.nef");
  EXPECT_STREQ(savedFileNames[1], "Image001.jpg");
  EXPECT_EQ(nikonStarts(sim, capAcquire).size(), 2u);
  EXPECT_THAT(out, HasSubstr("0. Exit\nSelect (1-2, 0)\n>"));
}

// A camera keeping its items lists the delivered NEF first again: each pass must take the next
// item not yet delivered, and the next shot must not write an old item again.
TEST_F(CaptureTest, KeptItemsOfARawPlusJpegShotAreEachDeliveredOnce) {
  sim.SetRemoveObject(0);
  ASSERT_EQ(sim.SetValue(capCompression, 6), 0);  // RAW + JPEG Fine
  imagesPerShot = 2;
  captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_STREQ(savedFileNames[0], "Image001.nef");
  EXPECT_STREQ(savedFileNames[1], "Image001.jpg");
  const std::string firstJpeg = readFile("Image001.jpg");
  EXPECT_EQ(firstJpeg, lastDelivered());

  captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_STREQ(savedFileNames[0], "Image002.nef");
  EXPECT_STREQ(savedFileNames[1], "Image002.jpg");
  EXPECT_EQ(readFile("Image002.jpg"), lastDelivered());
  EXPECT_EQ(nikonStarts(sim, capAcquire).size(), 4u);
  EXPECT_NE(readFile("Image001.nef"), readFile("Image002.nef")) << "the second shot's own NEF";
}

// A module may give a removed item's id to the next new item: the id counts as delivered only
// until the module has announced that item's removal.
TEST_F(CaptureTest, AnIdTheModuleGivesAgainAfterItsRemovalIsTheNextPicture) {
  NikonWaitLimits::itemWaitMs = 50;
  sim.SetItemIdReuse(1);
  for (const char* name : {"Image001.jpg", "Image002.jpg", "Image003.jpg"}) {
    captureToFile();
    EXPECT_EQ(camera->captureSucceeded, 1) << name;
    EXPECT_STREQ(savedFileNames[0], name);
    EXPECT_TRUE(readFile(name) == lastDelivered()) << name;
  }
  ASSERT_EQ(sim.MadeItemCount(), 3u);
  EXPECT_EQ(sim.MadeItemId(0), sim.MadeItemId(2)) << "the same id each time";
  EXPECT_NE(readFile("Image001.jpg"), readFile("Image002.jpg"));
  EXPECT_EQ(sim.ItemCount(), 0u) << "none stranded on the camera";
}

// Pictures kept on the card from before are not the shot's: it takes the one its release made.
TEST_F(CaptureTest, APictureKeptOnTheCameraIsPassedOverByTheNextShot) {
  sim.SetRemoveObject(0);
  sim.FailCommand(commandStart, capAcquire, resultNotSupported, 1);
  captureToFile();
  ASSERT_EQ(camera->captureSucceeded, 0);
  ASSERT_EQ(sim.ItemCount(), 1u);
  captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_STREQ(savedFileNames[0], "Image001.jpg");
  ASSERT_EQ(sim.ItemCount(), 2u);
  std::string second(sim.ItemSize(sim.ItemId(1)), '\0');
  sim.CopyItem(sim.ItemId(1), 0, second.data(), static_cast<std::uint32_t>(second.size()));
  EXPECT_TRUE(readFile("Image001.jpg") == second) << "the second shot's own picture";
}

// The shutter wait gives up (an exposure longer than the limit), and the picture arrives during
// the next shot: it is kept under a name of its own and the next shot gets its own picture.
TEST_F(CaptureTest, APictureOfAShotThatGaveUpIsKeptApartFromTheNextShot) {
  for (int where = 1; where >= 0; --where) {
    SCOPED_TRACE(where == 1 ? "to file" : "to memory");
    NikonWaitLimits::commandWaitMs = 30;
    sim.SetTiming(1000, 0, 0);
    captureToFile();
    ASSERT_EQ(camera->captureSucceeded, 0);
    EXPECT_THAT(debugText(), HasSubstr("cature error\n"));
    NikonWaitLimits::commandWaitMs = 60000;
    sim.SetTiming(0, 0, 0);
    sim.AdvanceClock(1'000'000);  // the long exposure ends
    const std::uint32_t made = sim.MadeItemCount();
    if (where == 1) {
      captureToFile();
    } else {
      captureStdout([this] { camera->captureToMemory(); });
    }
    EXPECT_EQ(camera->captureSucceeded, 1);
    ASSERT_EQ(sim.MadeItemCount(), made + 2);
    auto itemBytes = [this](std::uint32_t index) {
      const std::uint32_t id = sim.MadeItemId(index);
      std::string bytes(sim.ItemSize(id), '\0');
      sim.CopyItem(id, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
      return bytes;
    };
    const std::string late = itemBytes(made);
    const std::string own = itemBytes(made + 1);
    ASSERT_NE(late, own);
    if (where == 1) {
      EXPECT_STREQ(savedFileNames[0], "Image002.jpg");
      EXPECT_TRUE(readFile("Image002.jpg") == own) << "the shot's own picture";
      EXPECT_TRUE(readFile("Image001.jpg") == late) << "the late one, under a name of its own";
    } else {
      ASSERT_EQ(deliveredSize, static_cast<std::int32_t>(own.size()));
      EXPECT_TRUE(std::string(reinterpret_cast<const char*>(deliveredPicture), own.size()) == own);
      EXPECT_TRUE(readFile("Image003.jpg") == late) << "the late one, on the disk";
      EXPECT_THAT(filesIn(), ElementsAre("Image001.jpg", "Image002.jpg", "Image003.jpg", "Type0021.md3"));
    }
    EXPECT_EQ(sim.ItemCount(), 0u) << "both left the camera once on the PC";
  }
}

// The shot that gave up never brings its picture: the next shot takes its own for the late one
// (kept on the disk all the same) and fails, and the one after is itself again.
TEST_F(CaptureTest, APictureThatNeverComesShiftsNoMoreThanTheNextShot) {
  NikonWaitLimits::commandWaitMs = 30;
  NikonWaitLimits::itemWaitMs = 30;
  sim.SetTiming(1000, 0, 0);
  sim.SetItemsAppear(0);
  captureToFile();
  ASSERT_EQ(camera->captureSucceeded, 0);
  sim.AdvanceClock(1'000'000);
  pollModule();  // the shutter closes, and the camera has lost the picture
  ASSERT_EQ(sim.MadeItemCount(), 0u);
  sim.SetItemsAppear(1);
  sim.SetTiming(0, 0, 0);

  captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_THAT(debugText(), HasSubstr("late picture of an earlier shot\n"));
  EXPECT_TRUE(readFile("Image001.jpg") == lastDelivered()) << "kept on the disk";

  captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_STREQ(savedFileNames[0], "Image002.jpg");
  EXPECT_TRUE(readFile("Image002.jpg") == lastDelivered());
  EXPECT_EQ(sim.ItemCount(), 0u);
}

TEST_F(CaptureTest, PicturesAreNumberedByTypeAfterTheFilesPresent) {
  writeFile("Image001.nef", "old");
  writeFile("Image002.nef", "old");
  ASSERT_EQ(sim.SetValue(capCompression, 6), 0);
  imagesPerShot = 2;
  captureToFile();
  EXPECT_STREQ(savedFileNames[0], "Image003.nef");
  EXPECT_STREQ(savedFileNames[1], "Image001.jpg");
  EXPECT_EQ(readFile("Image001.nef"), "old");
  EXPECT_TRUE(fileExists("Image003.nef"));
  EXPECT_TRUE(fileExists("Image001.jpg"));
}

TEST_F(CaptureTest, ADeliveryInPiecesIsAssembledInOrder) {
  const std::string picture = numberedBytes(2 * 1024 * 1024 + 12345);
  sim.SetPictureBytes(picture.data(), static_cast<std::uint32_t>(picture.size()));
  sim.SetDeliveryPieceSize(256 * 1024);
  captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_TRUE(readFile("Image001.jpg") == picture);
}

// However the module hands the pieces over, the picture is the camera's, byte for byte.
class PieceOrderTest : public CaptureTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(PieceOrderTest, EveryPieceOrderGivesThePicture) {
  const std::string picture = numberedBytes(100000 + 123);
  sim.SetPictureBytes(picture.data(), static_cast<std::uint32_t>(picture.size()));
  sim.SetDeliveryPieceSize(10000);
  sim.SetDeliveryPacing(1, GetParam());
  captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_TRUE(readFile("Image001.jpg") == picture);
  captureStdout([this] { camera->captureToMemory(); });
  EXPECT_EQ(camera->captureSucceeded, 1);
  ASSERT_EQ(deliveredSize, static_cast<std::int32_t>(picture.size()));
  EXPECT_TRUE(std::string(reinterpret_cast<const char*>(deliveredPicture), picture.size()) == picture);
}

INSTANTIATE_TEST_SUITE_P(Orders, PieceOrderTest,
                         ::testing::Values(maidsimPiecesInOrder, maidsimPiecesInOrderPlaced, maidsimPiecesSwapped));

TEST_F(CaptureTest, APictureToMemoryIsHandedToTheWindow) {
  const std::string picture = numberedBytes(700000);
  sim.SetPictureBytes(picture.data(), static_cast<std::uint32_t>(picture.size()));
  const std::string out = captureStdout([this] { camera->captureToMemory(); });
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_EQ(fileto, 0);
  EXPECT_EQ(deliveredSize, 700000);
  ASSERT_NE(deliveredPicture, nullptr);
  EXPECT_TRUE(std::string(reinterpret_cast<const char*>(deliveredPicture), 700000) == picture);
  EXPECT_THAT(filesIn(), ElementsAre("Type0021.md3"));
  EXPECT_THAT(out, HasSubstr("will not touch pfdeliver"));

  // The next picture replaces it.
  captureStdout([this] { camera->captureToMemory(); });
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_EQ(deliveredSize, 700000);
}

TEST_F(CaptureTest, AFailedReleaseIsACaptureError) {
  sim.FailCommand(commandStart, capCapture, resultDeviceBusy, 1);
  captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_THAT(debugText(), HasSubstr("cature error\n"));
  EXPECT_TRUE(nikonStarts(sim, capAcquire).empty());
}

// The camera took the picture and then reported the release failed: it keeps the picture.
TEST_F(CaptureTest, AReleaseThatFailsWhenItCompletesIsACaptureError) {
  sim.SetLateFailure(commandStart, capCapture, 3, resultUnexpectedError);
  captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_THAT(debugText(), HasSubstr("cature error\n"));
  EXPECT_TRUE(nikonStarts(sim, capAcquire).empty());
  EXPECT_EQ(sim.ItemCount(), 1u);
}

// Part of the picture arrived before the acquire failed: nothing more comes, so nothing is
// waited for, and nothing is left under a name.
TEST_F(CaptureTest, AnAcquireThatFailsPartWayEndsTheCaptureAtOnce) {
  sim.SetDeliveryPieceSize(1000);
  sim.SetLateFailure(commandStart, capAcquire, 3, resultUnexpectedError);
  captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_EQ(transfered, 0);
  EXPECT_THAT(debugText(), HasSubstr("dataproc entered"));
  EXPECT_THAT(debugText(), Not(HasSubstr("entering waiting download loop\n")));
  EXPECT_THAT(filesIn(), ElementsAre("Type0021.md3"));
  EXPECT_EQ(sim.ItemCount(), 1u) << "the camera keeps what it could not deliver";
}

TEST_F(CaptureTest, AFailedSaveMediaSettingIsOnlyReported) {
  sim.FailCommand(commandSet, capSaveMedia, resultNotSupported, 1);
  captureToFile();
  EXPECT_THAT(debugText(), HasSubstr("set save to sdram failed\n"));
  EXPECT_EQ(camera->captureSucceeded, 1);
}

TEST_F(CaptureTest, AFailedAcquireStartEndsTheCapture) {
  sim.FailCommand(commandStart, capAcquire, resultNotSupported, 1);
  const std::string out = captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_THAT(debugText(), HasSubstr("Command _CapStart failed\n"));
  EXPECT_THAT(out, HasSubstr("g_bFileRemoved is false\n"));
}

TEST_F(CaptureTest, AnItemThatNeverAppearsEndsAsCaptureError) {
  NikonWaitLimits::itemWaitMs = 0;
  sim.SetItemsAppear(0);
  captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_THAT(debugText(), HasSubstr("There is no item.\n"));
}

TEST_F(CaptureTest, AnItemWithoutImageDataEndsAsCaptureError) {
  sim.SetItemDataTypes(dataKindThumbnail);
  captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_TRUE(nikonStarts(sim, capAcquire).empty());
}

TEST_F(CaptureTest, ADeliveryThatNeverArrivesEndsAsCaptureError) {
  NikonWaitLimits::deliveryWaitMs = 30;
  sim.FailDelivery(0, resultNoError);
  captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_EQ(transfered, 0);
  EXPECT_THAT(debugText(), HasSubstr("exiting waiting download loop\n"));
}

TEST_F(CaptureTest, AnAcquireThatNeverCompletesEndsAsCaptureError) {
  NikonWaitLimits::commandWaitMs = 20;
  sim.SetCompletion(commandStart, capAcquire, maidsimCompleteNever, 0);
  captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_THAT(debugText(), Not(HasSubstr("entering waiting download loop\n")));
}

// The module closes the image data object in the middle of its delivery: the acquire went with
// it, so no picture will come and none is waited for.
TEST_F(CaptureTest, AnAcquireWhoseDataObjectIsClosedPartWayEndsTheCaptureAtOnce) {
  sim.SetDeliveryPieceSize(1000);
  bool closed = false;
  run->onSleep = [&](DWORD) {
    if (closed || sim.OpenObjectCount(objectDataObj) == 0 || debugText().find("dataproc entered") == std::string::npos) {
      return;
    }
    closed = sim.QueueEvent(objectItem, MAIDSIM_ANY, eventRemoveChild, dataKindImage) == 0;
  };
  captureToFile();
  run->onSleep = nullptr;
  EXPECT_TRUE(closed);
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_EQ(transfered, 0);
  EXPECT_THAT(debugText(), Not(HasSubstr("entering waiting download loop\n")));
  EXPECT_THAT(filesIn(), ElementsAre("Type0021.md3"));
}

// The acquire's polls fail, so the data callback cannot be cleared: the module may go on
// delivering, into a record that must stay (the sanitizer build catches a released one) and
// that refuses every further piece.
TEST_F(CaptureTest, AnAcquireWhosePollsFailIsACaptureErrorAndItsDeliveryEndsSafely) {
  sim.SetDeliveryPieceSize(1000);
  sim.SetCompletion(commandStart, capAcquire, maidsimCompletePollError, 0);
  captureToFile();
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_THAT(filesIn(), ElementsAre("Type0021.md3")) << "no temporary file is left";
  clearDebug();
  captureStdout([this] {
    for (int i = 0; i < 20; ++i) pollModule();
  });
  EXPECT_THAT(debugText(), Not(HasSubstr("dataproc exiting"))) << "further pieces are refused";
  EXPECT_THAT(filesIn(), ElementsAre("Type0021.md3"));
  EXPECT_EQ(sim.ItemCount(), 1u) << "never acknowledged, the picture stays on the camera";
}

TEST_F(CaptureTest, AQuitEndsTheWaitForTheDeliveryWithoutSuccess) {
  sim.FailDelivery(0, resultNoError);
  PostQuitMessage(0);
  captureToFile();
  EXPECT_THAT(debugText(), HasSubstr("exiting waiting download loop\n"));
  EXPECT_EQ(camera->captureSucceeded, 0) << "nothing was transferred";
  EXPECT_EQ(transfered, 0);
}

TEST_F(CaptureTest, TheTwoCameraHalvesReleaseThenFetch) {
  camera->releaseForBoth();
  EXPECT_EQ(nikonStarts(sim, capCaptureNoWait).size(), 1u);
  EXPECT_TRUE(nikonStarts(sim, capAcquire).empty());
  EXPECT_EQ(nikonSets(sim, capSaveMedia).size(), 1u);

  // As the Canon capture to file leaves them.
  fileto = 1;
  transfered = 0;
  savedFileCount = 1;
  std::snprintf(savedFileNames[0], sizeof savedFileNames[0], "IMG_0001.JPG");
  captureStdout([this] { camera->downloadForBoth(); });
  EXPECT_EQ(camera->captureSucceeded, 1);
  EXPECT_STREQ(savedFileNames[0], "Image001.jpg");
  EXPECT_TRUE(fileExists("Image001.jpg"));
}

TEST_F(CaptureTest, AFailedTwoCameraReleaseIsACaptureError) {
  camera->captureSucceeded = 1;
  sim.FailCommand(commandStart, capCaptureNoWait, resultDeviceBusy, 1);
  camera->releaseForBoth();
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_THAT(debugText(), HasSubstr("cature error\n"));
}

}  // namespace
}  // namespace nikontest
