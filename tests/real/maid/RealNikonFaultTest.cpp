// Faults of a body behind libgphoto2 in every phase: operations answered with errors, the body
// unplugged (the connection dropped) and transfers that stall. Nothing hangs, the back end
// reports the failure it knows, and every picture and movie the body made exists exactly once,
// whole: on the PC or still on the body.
#include <functional>
#include <string>
#include <vector>

#include "tests/real/maid/RealNikonTestSupport.h"
#include "nikon/MaidCommands.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"
#include "sim/ptp/Codes.h"
#include "sim/ptp/NikonCodes.h"

namespace realnikontest {
namespace {

using ptpsim::Fault;
namespace op = ptpsim::op;
namespace nikonop = ptpsim::nikon::op;

class RealNikonFaultTest : public RealNikonTest {
 protected:
  void SetUp() override {
    RealNikonTest::SetUp();
    openCamera();
    ASSERT_EQ(camera->nikonPresent, 1);
  }

  // For every file the body made: how many whole copies exist, on the PC (a file of the current
  // directory with its bytes) and on the body.
  std::vector<int> copiesOfEachMadeFile() const {
    std::vector<std::string> pcFiles;
    for (const std::string& name : filesIn(".")) {
      if (name != "VendraskoNikon.md3") pcFiles.push_back(readFile(name));
    }
    const std::vector<ptpsim::StoredObject> held = body->objects();
    std::vector<int> copies;
    for (const ptpsim::StoredObject& made : body->madeFiles()) {
      const std::string bytes(made.bytes->begin(), made.bytes->end());
      int count = static_cast<int>(std::count(pcFiles.begin(), pcFiles.end(), bytes));
      for (const ptpsim::StoredObject& object : held) {
        if (object.handle == made.handle && object.storageId == made.storageId && object.name == made.name) ++count;
      }
      copies.push_back(count);
    }
    return copies;
  }

  // No file of the current directory is a cut-short copy: each is whole or not there at all.
  void expectExactlyOneCopyOfEachFile() const {
    for (const int copies : copiesOfEachMadeFile()) EXPECT_EQ(copies, 1);
    const std::vector<int> all = copiesOfEachMadeFile();
    const std::size_t pcFiles = filesIn(".").size() - 1;
    EXPECT_LE(pcFiles, all.size()) << "a file on the PC that the body never made whole";
  }
};

struct CaptureFault {
  const char* name;
  std::uint16_t operation;
  Fault fault;
  bool shotSucceeds;
  bool bodyStays;  // the body is still usable afterwards
  // The simulated body gives up a memory picture once it has answered its GetObject, even when
  // the answer is cut off; such a picture may be nowhere, but never half on the PC.
  bool pictureMayBeLost = false;
};

class RealNikonCaptureFaultTest : public RealNikonFaultTest, public ::testing::WithParamInterface<CaptureFault> {};

TEST_P(RealNikonCaptureFaultTest, AFailedShotLeavesEveryPictureWholeInOnePlace) {
  const CaptureFault& row = GetParam();
  body->setFault(row.operation, row.fault);
  captureStdout([&] { camera->captureToFile(); });
  EXPECT_EQ(camera->captureSucceeded, row.shotSucceeds ? 1 : 0);
  if (row.pictureMayBeLost) {
    for (const int copies : copiesOfEachMadeFile()) EXPECT_LE(copies, 1);
    EXPECT_EQ(filesIn(".").size(), 1u);
  } else {
    expectExactlyOneCopyOfEachFile();
  }

  // The body that stayed takes the next shot whole; a gone one takes none.
  body->clearFaults();
  const std::size_t madeBefore = body->madeFiles().size();
  captureStdout([&] { camera->captureToFile(); });
  EXPECT_EQ(camera->captureSucceeded, row.bodyStays ? 1 : 0);
  const std::vector<int> copies = copiesOfEachMadeFile();
  ASSERT_EQ(copies.size(), madeBefore + (row.bodyStays ? 1 : 0));
  if (row.bodyStays) {
    EXPECT_EQ(copies.back(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RealNikonCaptureFaultTest,
    ::testing::Values(
        CaptureFault{"ReleaseRefused", nikonop::InitiateCaptureRecInMedia,
                     Fault{Fault::Kind::respond, ptpsim::rc::GeneralError}, false, true},
        // libgphoto2 asks again while the body says it is busy.
        CaptureFault{"ReleaseBusyAWhile", nikonop::InitiateCaptureRecInMedia,
                     Fault{Fault::Kind::respond, ptpsim::rc::DeviceBusy, 0, 0, 3}, true, true},
        CaptureFault{"UnpluggedAtRelease", nikonop::InitiateCaptureRecInMedia, Fault{Fault::Kind::closeConnection},
                     false, false},
        CaptureFault{"ReleaseStalls", nikonop::InitiateCaptureRecInMedia, Fault{Fault::Kind::stall}, false, false},
        CaptureFault{"UnpluggedDuringTheTransfer", op::GetObject, Fault{Fault::Kind::breakOffData, 0, 0, 20000},
                     false, false, true},
        CaptureFault{"TransferStalls", op::GetObject, Fault{Fault::Kind::stall}, false, false, true},
        CaptureFault{"TransferRefused", op::GetObject, Fault{Fault::Kind::respond, ptpsim::rc::GeneralError}, false,
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReleaseFault {
  const char* name;
  Fault fault;
  bool released;
};

class RealNikonReleaseForBothFaultTest : public RealNikonFaultTest,
                                         public ::testing::WithParamInterface<ReleaseFault> {};

// The release that does not wait still fails when the body refuses it, and still takes a body
// that is busy a moment.
TEST_P(RealNikonReleaseForBothFaultTest, TheCommandSaysWhetherTheBodyTookTheRelease) {
  const ReleaseFault& row = GetParam();
  body->setFault(nikonop::InitiateCaptureRecInMedia, row.fault);
  captureStdout([&] { camera->releaseForBoth(); });
  EXPECT_EQ(debugText().find("cature error") == std::string::npos, row.released) << debugText();
  if (!row.released) {
    EXPECT_TRUE(body->madeFiles().empty());
    return;
  }
  fileto = 1;
  transfered = 0;
  captureStdout([&] { camera->downloadForBoth(); });
  EXPECT_EQ(camera->captureSucceeded, 1);
  expectExactlyOneCopyOfEachFile();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RealNikonReleaseForBothFaultTest,
    ::testing::Values(ReleaseFault{"Refused", Fault{Fault::Kind::respond, ptpsim::rc::GeneralError}, false},
                      ReleaseFault{"BusyAWhile", Fault{Fault::Kind::respond, ptpsim::rc::DeviceBusy, 0, 0, 3}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RealNikonFaultTest, ABodyUnpluggedWhileIdleIsGoneAndNothingWaitsForIt) {
  body->remove();
  // The module notices at its next look at the body, or at the next command (libgphoto2 may
  // answer a setting it read before from its own copy).
  captureStdout([&] { camera->captureToFile(); });
  EXPECT_EQ(camera->captureSucceeded, 0);
  EXPECT_EQ(camera->batteryLevel(), 0);
  EXPECT_EQ(filesIn(".").size(), 1u);
}

TEST_F(RealNikonFaultTest, ABodyUnpluggedDuringLiveViewEndsTheFrames) {
  camera->startLiveView();
  liveViewOn = 1;
  camera->fetchLiveViewImage();
  ASSERT_NE(nikonLiveViewData, nullptr);
  std::free(nikonLiveViewData);
  nikonLiveViewData = nullptr;
  body->remove();
  camera->fetchLiveViewImage();
  EXPECT_EQ(nikonLiveViewData, nullptr);
  EXPECT_THAT(debugText(), ::testing::HasSubstr("can't download live view data"));
  camera->contrastAF();
  liveViewOn = 0;
  camera->stopLiveView();
}

TEST_F(RealNikonFaultTest, ABodyUnpluggedWhileRecordingEndsTheMovieWaitWithoutAFile) {
  camera->startMovie();
  body->remove();
  captureStdout([&] { camera->stopMovie(); });
  EXPECT_EQ(transfered, 1);
  EXPECT_FALSE(fileExists("MovieData001.mov"));
}

struct MovieFault {
  const char* name;
  std::uint16_t operation;
  Fault fault;
  bool saved;  // a body refusing partial reads still gives the movie whole
  std::uint16_t alsoOperation = 0;  // the same fault on a second operation
};

class RealNikonMovieFaultTest : public RealNikonFaultTest, public ::testing::WithParamInterface<MovieFault> {};

TEST_P(RealNikonMovieFaultTest, TheMovieIsWholeOnThePcOrStillOnTheCard) {
  camera->startMovie();
  body->setFault(GetParam().operation, GetParam().fault);
  if (GetParam().alsoOperation != 0) body->setFault(GetParam().alsoOperation, GetParam().fault);
  captureStdout([&] { camera->stopMovie(); });
  EXPECT_EQ(transfered, 1);
  EXPECT_EQ(fileExists("MovieData001.mov"), GetParam().saved);
  expectExactlyOneCopyOfEachFile();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RealNikonMovieFaultTest,
    ::testing::Values(
        MovieFault{"Unplugged", op::GetPartialObject, Fault{Fault::Kind::breakOffData, 0, 0, 4096}, false},
        MovieFault{"Stalls", op::GetPartialObject, Fault{Fault::Kind::stall}, false},
        MovieFault{"PartialReadsRefused", op::GetPartialObject,
                   Fault{Fault::Kind::respond, ptpsim::rc::GeneralError, 0, 0, 0}, true},
        MovieFault{"EveryReadRefused", op::GetPartialObject,
                   Fault{Fault::Kind::respond, ptpsim::rc::GeneralError, 0, 0, 0}, false, op::GetObject}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace realnikontest
