// Faults in every phase of a shot, and the body removed: each ends as the failure the back end
// knows, never as a hang, and every picture keeps one whole copy, on the PC or on the card.
#include <chrono>
#include <string>
#include <vector>

#include "tests/real/edsdk/CanonBodyFixture.h"
#include "canon/CanonState.h"
#include "shared/TransferState.h"

namespace {

using namespace ptpsim::canon;
using Fault = ptpsim::Fault;

struct FaultRow {
  const char* name;
  std::uint16_t operation;  // 0: the body is removed right before the shot
  Fault fault;
  std::int32_t captureSucceeded;
  bool onPC;    // the picture's whole copy is on the PC
  bool onCard;  // and/or still on the card
  const char* debug;  // a text the debug output holds, or ""
};

Fault respond(std::uint16_t code) {
  Fault fault;
  fault.kind = Fault::Kind::respond;
  fault.response = code;
  return fault;
}

Fault ofKind(Fault::Kind kind, std::size_t breakAfter = 0) {
  Fault fault;
  fault.kind = kind;
  fault.breakAfterBytes = breakAfter;
  return fault;
}

class CanonGphotoFaultTest : public CanonBodyFixture, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(CanonGphotoFaultTest, TheShotFailsOrLandsAndOneWholeCopyStays) {
  const FaultRow& row = GetParam();
  CanonCamera& canon = open();
  ASSERT_EQ(canon.canonPresent, 1);
  if (row.operation == 0) {
    body->body().remove();
  } else {
    body->body().setFault(row.operation, row.fault);
  }
  const auto start = std::chrono::steady_clock::now();
  canon.captureToFile();
  // libgphoto2's own network timeout (2.5 s) bounds a stall.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
  EXPECT_EQ(canon.captureSucceeded, row.captureSucceeded) << debugText();

  // Nothing cut short under a final name; the picture whole where the row says.
  const std::vector<std::string> onPC = filesIn(workDir);
  for (const std::string& name : onPC) EXPECT_EQ(readFile(workDir / name), bodyMade(name)) << name;
  EXPECT_EQ(onPC, row.onPC ? std::vector<std::string>{"IMG_0001.JPG"} : std::vector<std::string>{});
  body->body().attach();
  body->body().clearFaults();
  std::vector<std::string> onCard;
  for (const ptpsim::StoredObject& object : body->body().objects())
    if (!object.folder() && object.storageId != 0 && object.bytes && isWholeJpeg(std::string(object.bytes->begin(), object.bytes->end())))
      onCard.push_back(object.name);
  EXPECT_EQ(onCard, row.onCard ? std::vector<std::string>{"IMG_0001.JPG"} : std::vector<std::string>{});
  EXPECT_NE(debugText().find(row.debug), std::string::npos) << debugText();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CanonGphotoFaultTest,
    ::testing::Values(
        FaultRow{"ReleaseRefusedAsBusy", op::RemoteReleaseOn, respond(ptpsim::rc::DeviceBusy), 0, false, false,
                 "takepicture err code:0081"},
        FaultRow{"BodyRemovedBeforeTheShot", 0, {}, 0, false, false, "takepicture err code:0080"},
        FaultRow{"EventListFailsOnce", op::GetEvent, respond(ptpsim::rc::GeneralError), 1, true, false, ""},
        FaultRow{"FileInfoConnectionDropped", ptpsim::op::GetObjectInfo, ofKind(Fault::Kind::closeConnection), 0, false,
                 true, ""},
        FaultRow{"DownloadBrokenOff", ptpsim::op::GetPartialObject, ofKind(Fault::Kind::breakOffData, 1000), 0, false,
                 true, ""},
        FaultRow{"DownloadStalls", ptpsim::op::GetPartialObject, ofKind(Fault::Kind::stall), 0, false, true, ""},
        FaultRow{"DownloadRefused", ptpsim::op::GetPartialObject, respond(ptpsim::rc::GeneralError), 0, false, true, ""},
        // libgphoto2 does not report a refused delete: the shot counts as complete, and the card
        // keeps a second whole copy.
        FaultRow{"DeleteRefused", ptpsim::op::DeleteObject, respond(ptpsim::rc::GeneralError), 1, true, true,
                 "downloadImage completed\n"}),
    [](const ::testing::TestParamInfo<FaultRow>& info) { return std::string(info.param.name); });

using CanonGphotoRemovalTest = CanonBodyFixture;

TEST_F(CanonGphotoRemovalTest, LiveViewOfARemovedBodyEndsAtOnceWithAnEmptyFrame) {
  CanonCamera& canon = open();
  canon.startLiveView();
  body->body().remove();
  if (liveViewStream != nullptr) EdsRelease(liveViewStream);
  liveViewStream = nullptr;
  canon.fetchLiveViewImage();
  EXPECT_EQ(canon.liveViewSize, 0u);
  EXPECT_TRUE(run->sleeps().empty());  // not taken for a frame that is late
}

TEST_F(CanonGphotoRemovalTest, AMovieWhoseBodyGoesBringsNoFile) {
  CanonCamera& canon = open();
  canon.startMovie();
  body->body().remove();
  canon.stopMovie();
  EXPECT_FALSE(pumpUntil([&] { return downloadDone != 0; }, 300));
  EXPECT_TRUE(filesIn(workDir).empty());
}

TEST_F(CanonGphotoRemovalTest, SettingsOfARemovedBodyFailAsTheBackEndKnows) {
  CanonCamera& canon = open();
  body->body().remove();
  canon.loadIsoList();
  EXPECT_NE(debugText().find("error at EdsGetPropertyDesc\n"), std::string::npos);
  EXPECT_EQ(canon.batteryLevel(), 0);
}

}  // namespace
