// Movie recording and the transfer of the movie into MovieDataNNN.mov.
#include <string>
#include <vector>

#include "backend/nikon/NikonTestSupport.h"
#include "nikon/MaidCommands.h"
#include "nikon/MaidTree.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace nikontest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Not a whole number of five-mebibyte pieces, so the last piece of a transfer is shorter than the
// others.
constexpr std::uint32_t movieBytes = 12000000;
constexpr std::uint32_t movieDataObject = 4;

// Recording is already running when a test body begins, and the debug text and sleeps of the start
// are cleared. A test that changes the simulator therefore affects the stop and the transfer, not
// the start.
class MovieTest : public OpenedCameraTest {
 protected:
  void SetUp() override {
    // A fatal assertion leaves just the function it stands in. Without this wrapper the lines
    // below would go on with a camera that was not found.
    ASSERT_NO_FATAL_FAILURE(OpenedCameraTest::SetUp());
    sim.SetMovieSize(movieBytes);
    camera->startMovie();
    clearDebug();
    clearSleeps();
  }

  // Returns the console output of the stop. The transfer into the file and the removal from the
  // camera happen within the same call, so both can be checked as soon as it returns.
  std::string stopMovie() {
    return captureStdout([this] { camera->stopMovie(); });
  }

  // Takes the expected bytes from the simulator itself, starting at the beginning of its movie,
  // for comparison with the written file.
  std::string recordedMovie(std::uint32_t size) const {
    std::string bytes(size, '\0');
    sim.CopyMovie(0, bytes.data(), size);
    return bytes;
  }
};

TEST_F(MovieTest, StartingSwitchesLiveViewAndRecordingOn) {
  EXPECT_EQ(sim.GetValue(capLiveView), 1);
  EXPECT_EQ(sim.GetValue(capMovieRecord), 1);
  stopMovie();
  EXPECT_EQ(sim.GetValue(capLiveView), 0);
  // SetUp has cleared the texts of its own start, so a second start is needed to compare them.
  clearDebug();
  camera->startMovie();
  EXPECT_EQ(debugText(), "LiveViewOn!\nRecoding movie started\n");
}

TEST_F(MovieTest, TheMovieIsWrittenToTheFirstFreeFileAndRemovedFromTheCamera) {
  const std::string out = stopMovie();
  EXPECT_EQ(sim.GetValue(capMovieRecord), 0);
  EXPECT_EQ(transfered, 1);
  EXPECT_STREQ(savedFileNames[0], "MovieData001.mov");
  ASSERT_EQ(sim.MovieSize(), movieBytes);
  // Compared inside EXPECT_TRUE, so a mismatch does not print millions of bytes.
  EXPECT_TRUE(readFile("MovieData001.mov") == recordedMovie(movieBytes));
  // The removal has to show on both sides: the item is gone from the camera, and the program's
  // tree and the module's open objects no longer hold it.
  ASSERT_EQ(sim.RemovedItemCount(), 1u);
  EXPECT_EQ(sim.ItemCount(), 0u);
  EXPECT_EQ(camera->sourceRecord->childCount, 0u);
  EXPECT_EQ(sim.OpenObjectCount(objectItem), 0u);
  EXPECT_THAT(out, HasSubstr("1. Internal ID = "));
  EXPECT_THAT(out, HasSubstr("0. Exit\nSelect (1, 0)\n>"));
  // The source's add-child event opened the item and its data objects before the stop looked.
  EXPECT_THAT(out, Not(HasSubstr("Item object is opened.")));
  EXPECT_THAT(debugText(), HasSubstr("Movie Stopped!\n"));
  EXPECT_THAT(debugText(), Not(HasSubstr("Movie Object is opened.\n")));
  EXPECT_THAT(debugText(), HasSubstr("Please press the Ctrl+C to cancel.\nMovieData001.mov was saved.\n"));
}

TEST_F(MovieTest, TheMovieMovesInPiecesOfFiveMebibytes) {
  // Only the pieces stay pending for a poll (one sleep each), so the sleeps count the pieces.
  sim.SetCompletion(MAIDSIM_ANY, MAIDSIM_ANY, maidsimCompleteInCall, 0);
  sim.SetCompletion(commandGetArray, capMovieData, maidsimCompleteAfterPolls, 2);
  stopMovie();
  // A piece holds 5242880 bytes. Two full pieces make 10485760, and the remaining 1514240 bytes
  // form the third.
  EXPECT_EQ(sleeps().size(), 3u);
  EXPECT_EQ(readFile("MovieData001.mov").size(), movieBytes);
}

TEST_F(MovieTest, NumbersSkipTheMoviesPresent) {
  writeFile("MovieData001.mov", "one");
  writeFile("MovieData002.mov", "two");
  stopMovie();
  EXPECT_STREQ(savedFileNames[0], "MovieData003.mov");
  // The movies already present must be skipped and not overwritten, so the first one still has its
  // short text.
  EXPECT_EQ(readFile("MovieData001.mov"), "one");
  EXPECT_EQ(readFile("MovieData003.mov").size(), movieBytes);
}

TEST_F(MovieTest, WithoutTheWindowsLiveViewTheCamerasLiveViewEnds) {
  // startMovie switched the camera's live view on. Whether the stop switches it off again depends
  // on this flag, and the next test covers the other value.
  liveViewOn = 0;
  stopMovie();
  EXPECT_EQ(sim.GetValue(capLiveView), 0);
  EXPECT_THAT(debugText(), HasSubstr("LiveViewOff!\n"));
}

TEST_F(MovieTest, TheWindowsLiveViewKeepsTheCamerasLiveView) {
  liveViewOn = 1;
  stopMovie();
  EXPECT_EQ(sim.GetValue(capLiveView), 1);
  EXPECT_THAT(debugText(), Not(HasSubstr("LiveViewOff!\n")));
}

TEST_F(MovieTest, AnItemWithImageDataIsNoMovie) {
  sim.SetItemDataTypes(dataKindImage | dataKindVideo);
  stopMovie();
  EXPECT_THAT(debugText(), HasSubstr("inconsistent error in movie handling"));
  // transfered is 1 although nothing was saved, so it cannot be read as a sign of success.
  EXPECT_EQ(transfered, 1);
  EXPECT_FALSE(fileExists("MovieData001.mov"));
  EXPECT_EQ(sim.RemovedItemCount(), 0u);
}

// A movie the transfer could not bring over stays on the camera: it is passed over by the next
// shots and by the next movie stop, which each take the item their own release or recording made.
TEST_F(MovieTest, AMovieKeptOnTheCameraIsPassedOverByLaterShotsAndMovies) {
  sim.FailMovieRead(1, resultUnexpectedError);
  stopMovie();
  EXPECT_FALSE(fileExists("MovieData001.mov"));
  ASSERT_EQ(sim.ItemCount(), 1u);
  // The id is noted because it is what tells the kept movie from the items that later shots and
  // recordings add.
  const std::uint32_t keptMovie = sim.ItemId(0);

  for (const char* name : {"Image001.jpg", "Image002.jpg"}) {
    captureStdout([this] { camera->captureToFile(); });
    EXPECT_EQ(camera->captureSucceeded, 1) << name;
    EXPECT_STREQ(savedFileNames[0], name);
  }

  // At 4000000 bytes against 12000000, a stop that fetched the kept movie by mistake would show up
  // in the size.
  constexpr std::uint32_t secondMovieBytes = movieBytes / 3;
  sim.SetMovieSize(secondMovieBytes);
  camera->startMovie();
  stopMovie();
  // Number 001 is still free because the failed transfer left no file behind.
  EXPECT_STREQ(savedFileNames[0], "MovieData001.mov");
  ASSERT_EQ(sim.MovieSize(), secondMovieBytes);
  EXPECT_TRUE(readFile("MovieData001.mov") == recordedMovie(secondMovieBytes)) << "the new movie";
  ASSERT_EQ(sim.ItemCount(), 1u);
  EXPECT_EQ(sim.ItemId(0), keptMovie) << "the kept movie stays on the camera";
}

TEST_F(MovieTest, CtrlCCancelsLeavesNoFileAndKeepsTheCamerasCopy) {
  // Ctrl+C arrives while the first piece is on its way: only the pieces stay pending.
  sim.SetCompletion(MAIDSIM_ANY, MAIDSIM_ANY, maidsimCompleteInCall, 0);
  sim.SetCompletion(commandGetArray, capMovieData, maidsimCompleteAfterPolls, 2);
  run->onSleep = [&](DWORD) {
    // The sleep hook can run more than once. While cancelRequested is set, further sleeps raise no
    // second event.
    if (cancelRequested == 0) win32::raiseConsoleCtrlEvent(CTRL_C_EVENT);
  };
  stopMovie();
  EXPECT_THAT(debugText(), HasSubstr("Get Video image was canceled.\n"));
  EXPECT_THAT(debugText(), Not(HasSubstr("was saved.")));
  EXPECT_THAT(debugText(), HasSubstr("get video image failed"));
  EXPECT_STREQ(savedFileNames[0], "");
  // The module put there by SetUp is the one file expected, which also rules out a partial movie
  // under some other name.
  EXPECT_EQ(filesIn(), std::vector<std::string>{"Type0021.md3"}) << "no part of the movie is left";
  EXPECT_EQ(cancelRequested, 0);
  EXPECT_EQ(transfered, 1);
  EXPECT_EQ(sim.RemovedItemCount(), 0u) << "a cancelled transfer keeps the camera's copy";
  // consoleControlHandler returns true for this event, so a false result shows that it is no
  // longer registered.
  EXPECT_FALSE(win32::raiseConsoleCtrlEvent(CTRL_C_EVENT)) << "the handler is removed again";
}

TEST_F(MovieTest, PiecesThatStopAdvancingEndTheTransfer) {
  // No command is made to fail here. The transfer has to end through this limit, because the
  // pieces stop bringing the movie forward before it is complete.
  NikonWaitLimits::emptyMoviePieces = 4;
  sim.SetMoviePieces(1024 * 1024, 2);
  stopMovie();
  EXPECT_THAT(debugText(), HasSubstr("get video image failed"));
  EXPECT_EQ(transfered, 1);
  EXPECT_FALSE(fileExists("MovieData001.mov")) << "a movie cut short is not left looking whole";
  EXPECT_EQ(sim.RemovedItemCount(), 0u);
  EXPECT_EQ(sim.OpenObjectCount(objectItem), 0u);
}

TEST_F(MovieTest, AFailedPieceEndsTheTransfer) {
  // A busy answer to a piece ends the transfer, and the item stays on the camera with its data.
  sim.FailCommand(commandGetArray, capMovieData, resultDeviceBusy, 1);
  stopMovie();
  EXPECT_THAT(debugText(), HasSubstr("get video image failed"));
  EXPECT_EQ(transfered, 1);
  EXPECT_EQ(sim.RemovedItemCount(), 0u);
}

// The module writes a movie's pieces straight into the program's buffer. A piece that completes
// after the program gave up waiting for it must still find that memory there (the sanitizer
// build sees a write into freed memory).
TEST_F(MovieTest, APieceCompletingAfterItsWaitWasGivenUpLandsInMemoryTheModuleStillHolds) {
  constexpr std::uint32_t piece = 1024 * 1024;
  sim.SetMoviePieces(piece, MAIDSIM_ANY);
  // Ends the recording through the capability alone. camera->stopMovie would also fetch and remove
  // the movie, which this test wants to read piece by piece.
  ASSERT_TRUE(setCapability(camera->sourceRecord->object, capMovieRecord, typeUnsigned, 0));
  const std::uint32_t itemId = sim.ItemId(sim.ItemCount() - 1);
  // The source's add-child event may have opened the item and its data objects already, so each is
  // opened here just when the tree does not hold it.
  if (findChild(camera->sourceRecord, itemId) == nullptr) {
    ASSERT_TRUE(openChild(camera->sourceRecord, itemId));
  }
  RefObj* item = findChild(camera->sourceRecord, itemId);
  if (findChild(item, movieDataObject) == nullptr) {
    ASSERT_TRUE(openChild(item, movieDataObject));
  }
  MaidObject* movie = findChild(item, movieDataObject)->object;

  sim.SetCompletion(commandGetArray, capMovieData, maidsimCompleteAfterPolls, 4);
  // With no time to wait, the call gives up while the piece, which needs four polls, is still
  // pending.
  NikonWaitLimits::commandWaitMs = 0;
  LentBuffer given(piece);
  MaidVideo video{2, 0, 0, piece, given.data()};
  EXPECT_EQ(callAndWait(movie, commandGetArray, capMovieData, typeVideoRef, asParam(&video), &given),
            resultWaitAbandoned);
  EXPECT_EQ(given.data(), nullptr) << "the buffer went to the module";
  // Five polls are one more than the piece needs, so it completes here and is written into the
  // buffer that now belongs to the module.
  for (int i = 0; i < 5; ++i) pollAsync(movie);

  // The late piece was taken: the camera's next piece starts after it.
  NikonWaitLimits::commandWaitMs = 2000;
  sim.SetCompletion(commandGetArray, capMovieData, maidsimCompleteAfterPolls, 1);
  LentBuffer next(piece);
  video = MaidVideo{2, 0, 0, piece, next.data()};
  // The late piece moved the camera's position to 1048576, so asking for offset 0 again is
  // refused. The same request with the offset raised by one piece succeeds.
  EXPECT_EQ(callAndWait(movie, commandGetArray, capMovieData, typeVideoRef, asParam(&video), &next),
            resultValueOutOfBounds);
  video.offset = piece;
  EXPECT_EQ(callAndWait(movie, commandGetArray, capMovieData, typeVideoRef, asParam(&video), &next), resultNoError);
  EXPECT_EQ(video.readSize, piece);
  EXPECT_EQ(video.data, next.data()) << "no copy in between";
  // The expected bytes run from 1048576 up to 2097152: two pieces are taken from the recording and
  // the first is cut off.
  EXPECT_TRUE(std::string(static_cast<const char*>(next.data()), piece) == recordedMovie(2 * piece).substr(piece));
}

TEST_F(MovieTest, AFailedRemovalIsReported) {
  // The file is complete before the removal is tried, so a failed removal is reported while the
  // saved name stands.
  sim.FailCommand(commandStart, kNkMAIDCapability_Remove, resultDeviceBusy, 1);
  stopMovie();
  EXPECT_THAT(debugText(), HasSubstr("kNkMAIDCapability_Remove failed 0\n"));
  EXPECT_STREQ(savedFileNames[0], "MovieData001.mov");
}

TEST_F(MovieTest, AMovieItemThatNeverAppearsEndsTheWait) {
  // No item will appear, and without a waiting time the stop gives up at once.
  NikonWaitLimits::itemWaitMs = 0;
  sim.SetItemsAppear(0);
  stopMovie();
  EXPECT_THAT(debugText(), HasSubstr("There is no item.\n"));
  EXPECT_EQ(transfered, 1);
  EXPECT_FALSE(fileExists("MovieData001.mov"));
}

TEST_F(MovieTest, ACameraThatCannotStopSaysSoAndGoesOn) {
  sim.DropCapabilityOperations(objectSource, capMovieRecord, opSet);
  // The program works from capabilities it has already read. The change event, delivered by
  // pollModule, lets it learn of the dropped operation before the stop.
  sim.QueueEvent(objectSource, MAIDSIM_ANY, eventCapChange, 0);
  pollModule();
  stopMovie();
  EXPECT_THAT(debugText(), HasSubstr("something bad happened\n"));
  EXPECT_EQ(transfered, 1);
}

TEST_F(MovieTest, ACameraWithoutRecordingEndsAtOnce) {
  // Here the whole capability is missing and not just its set operation, so the stop prints a
  // single line and never gets as far as looking for an item.
  sim.RemoveCapability(objectSource, capMovieRecord);
  sim.QueueEvent(objectSource, MAIDSIM_ANY, eventCapChange, 0);
  pollModule();
  clearDebug();
  stopMovie();
  EXPECT_EQ(debugText(), "getcapinfo failed\n");
  EXPECT_EQ(transfered, 1);
}

}  // namespace
}  // namespace nikontest
