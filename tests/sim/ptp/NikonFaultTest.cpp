// Every fault a test can set on the Nikon body, seen by libgphoto2 as an error and never as a
// hang: libgphoto2's own PTP/IP timeouts bound each call.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "GphotoCamera.h"
#include "sim/ptp/Codes.h"
#include "sim/ptp/NikonCodes.h"
#include "support/PtpTestBody.h"

namespace {

using ptptest::AddedFile;
using ptptest::GphotoCamera;
using ptpsim::Fault;

// libgphoto2 gives up on a silent body after 2.5 s per read; a few reads fit well inside.
constexpr auto kNoHang = std::chrono::seconds(15);

// A card picture for the download faults, taken before the fault is set.
std::optional<AddedFile> cardPicture(GphotoCamera& camera) {
  // Stays empty when a step fails, and that is the only sign of failure the caller gets. The
  // result of the wait is therefore not looked at separately; the callers assert on the returned
  // file.
  std::optional<AddedFile> added;
  if (camera.setConfig("capturetarget", "Memory card") < GP_OK || camera.triggerCapture() < GP_OK) return added;
  camera.waitForFileAdded(3000, added);
  return added;
}

// One row: the operation that carries the fault, the fault itself, and the libgphoto2 call that
// has to run into it. The name also becomes the test's name.
struct FaultCase {
  const char* name;
  std::uint16_t operation;
  Fault fault;
  // The libgphoto2 call that meets the fault; its result is checked.
  std::function<int(GphotoCamera&, const std::optional<AddedFile>&)> action;
};

// Only the result matters to the table, so the bytes are thrown away. A missing file gives
// GP_ERROR, but the test asserts that the picture exists before it runs an action, so that branch
// cannot pass for the fault.
int download(GphotoCamera& camera, const std::optional<AddedFile>& file) {
  std::vector<std::uint8_t> bytes;
  return file ? camera.fileGet(*file, bytes) : GP_ERROR;
}

// Answers the operation with this response code instead of carrying it out. The count is how often
// that happens; 0 is used where the fault has to last until clearFaults().
Fault respond(std::uint16_t code, int times = 1) {
  Fault fault;
  fault.kind = Fault::Kind::respond;
  fault.response = code;
  fault.times = times;
  return fault;
}

Fault ofKind(Fault::Kind kind) {
  Fault fault;
  fault.kind = kind;
  // This matters for breakOffData, which ends the data phase after that many bytes. It is filled
  // in whatever kind is asked for.
  fault.breakAfterBytes = 1000;
  return fault;
}

// Has no shared setup: the body and the camera are made inside the test, because the fault has to
// be set between taking the picture and running the action.
class NikonFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(NikonFaults, LibgphotoSeesAnErrorWithinItsTimeouts) {
  const FaultCase& row = GetParam();
  testsupport::PtpTestBody body(ptpsim::Model::nikon);
  GphotoCamera camera;
  ASSERT_GE(camera.open(body.portPath()), GP_OK);
  // Taken while the body still works normally. With the fault already set, rows on the capture,
  // ready check or event check would fail here and never get to their action.
  const std::optional<AddedFile> picture = cardPicture(camera);
  ASSERT_TRUE(picture);
  body->setFault(row.operation, row.fault);

  // The steady clock is used because a change of the system time cannot move it.
  const auto start = std::chrono::steady_clock::now();
  const int result = row.action(camera, picture);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kNoHang);
  EXPECT_LT(result, GP_OK) << row.name;
  // The body went on to the operation the fault was on.
  const auto records = body->operations();
  // Without this check a row would also pass if the call had failed earlier for some other reason
  // and never met the fault.
  EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const auto& r) { return r.code == row.operation; }));
  body->remove();  // a desynchronised client need not wait for its goodbye
}

INSTANTIATE_TEST_SUITE_P(
    Table, NikonFaults,
    ::testing::Values(
        FaultCase{"DownloadAnswersAnError", ptpsim::op::GetObject, respond(ptpsim::rc::GeneralError), download},
        FaultCase{"DownloadStalls", ptpsim::op::GetObject, ofKind(Fault::Kind::stall), download},
        FaultCase{"DownloadBreaksOff", ptpsim::op::GetObject, ofKind(Fault::Kind::breakOffData), download},
        FaultCase{"DownloadDropsTheConnection", ptpsim::op::GetObject, ofKind(Fault::Kind::closeConnection), download},
        FaultCase{"PartialReadAnswersAnError", ptpsim::op::GetPartialObject, respond(ptpsim::rc::AccessDenied),
                  [](GphotoCamera& camera, const std::optional<AddedFile>& file) {
                    // The file can be dereferenced here because the test has asserted that the
                    // picture exists before any action runs.
                    std::vector<std::uint8_t> bytes;
                    return camera.fileRead(*file, 0, 4096, bytes);
                  }},
        FaultCase{"CaptureAnswersAnError", ptpsim::nikon::op::InitiateCaptureRecInMedia,
                  respond(ptpsim::rc::GeneralError), [](GphotoCamera& camera, const auto&) { return camera.triggerCapture(); }},
        FaultCase{"ReadyCheckStalls", ptpsim::nikon::op::DeviceReady, ofKind(Fault::Kind::stall),
                  [](GphotoCamera& camera, const auto&) { return camera.triggerCapture(); }},
        FaultCase{"EventCheckDropsTheConnection", ptpsim::nikon::op::GetEvent, ofKind(Fault::Kind::closeConnection),
                  [](GphotoCamera& camera, const auto&) {
                    // GetEvent carries the fault in this row, so the wait itself has to report the
                    // lost connection as an error.
                    std::optional<AddedFile> added;
                    return camera.waitForFileAdded(500, added);
                  }},
        FaultCase{"SettingIsRefused", ptpsim::op::SetDevicePropValue, respond(ptpsim::rc::DeviceBusy),
                  [](GphotoCamera& camera, const auto&) { return camera.setConfig("iso", "800"); }},
        FaultCase{"LiveViewFrameAnswersAnError", ptpsim::nikon::op::GetLiveViewImg, respond(ptpsim::rc::GeneralError, 0),
                  [](GphotoCamera& camera, const auto&) {
                    // This row's fault has the count 0 and not the default 1, so a repeated
                    // request for the frame is refused as well.
                    std::vector<std::uint8_t> frame;
                    return camera.capturePreview(frame);
                  }},
        FaultCase{"AutofocusIsOutOfFocus", ptpsim::nikon::op::AfDrive, respond(ptpsim::nikon::rc::OutOfFocus),
                  [](GphotoCamera& camera, const auto&) { return camera.setToggle("autofocusdrive", 1); }},
        FaultCase{"MovieStartIsRefused", ptpsim::nikon::op::StartMovieRecInCard, respond(ptpsim::rc::DeviceBusy),
                  [](GphotoCamera& camera, const auto&) { return camera.setToggle("movie", 1); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NikonFaultControls, ALateAnswerStillArrivesWhole) {
  testsupport::PtpTestBody body(ptpsim::Model::nikon);
  GphotoCamera camera;
  ASSERT_GE(camera.open(body.portPath()), GP_OK);
  const std::optional<AddedFile> picture = cardPicture(camera);
  ASSERT_TRUE(picture);
  Fault late;
  // Unlike the faults in the table, this one delays the answer and lets it through, so the
  // download is expected to succeed.
  late.kind = Fault::Kind::late;
  late.delayMillis = 300;
  body->setFault(ptpsim::op::GetObject, late);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::uint8_t> bytes;
  ASSERT_GE(camera.fileGet(*picture, bytes), GP_OK);
  // Proves that the delay took place. Without it the test would also pass if the fault had been
  // ignored.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  // back() is the right file because this body has made only one picture.
  EXPECT_EQ(bytes, *body->madeFiles().back().bytes);
}

TEST(NikonFaultControls, AFaultFiresItsNumberOfTimesThenClears) {
  testsupport::PtpTestBody body(ptpsim::Model::nikon);
  GphotoCamera camera;
  ASSERT_GE(camera.open(body.portPath()), GP_OK);
  // With a count of 2 the first two sets are refused and the third goes through without any call
  // to clear the fault.
  body->setFault(ptpsim::op::SetDevicePropValue, respond(ptpsim::rc::DeviceBusy, 2));
  EXPECT_LT(camera.setConfig("iso", "400"), GP_OK);
  EXPECT_LT(camera.setConfig("iso", "400"), GP_OK);
  EXPECT_GE(camera.setConfig("iso", "400"), GP_OK);
  // Now with the count 0, and this time the fault is lifted by clearFaults() and not by running
  // out.
  body->setFault(ptpsim::op::SetDevicePropValue, respond(ptpsim::rc::DeviceBusy, 0));
  EXPECT_LT(camera.setConfig("iso", "800"), GP_OK);
  body->clearFaults();
  EXPECT_GE(camera.setConfig("iso", "800"), GP_OK);
}

TEST(NikonFaultControls, ARemovedCameraFailsAtOnceAndComesBackWhenAttached) {
  testsupport::PtpTestBody body(ptpsim::Model::nikon);
  GphotoCamera camera;
  ASSERT_GE(camera.open(body.portPath()), GP_OK);
  // From here on the open connection is dead and no new one is accepted, until attach().
  body->remove();
  std::string value;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_LT(camera.setConfig("iso", "800"), GP_OK);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kNoHang);
  camera.close();
  GphotoCamera refused;
  // The port path is the same one that worked before, so the refusal comes from the body being
  // removed.
  EXPECT_LT(refused.open(body.portPath()), GP_OK);
  body->attach();
  GphotoCamera again;
  ASSERT_GE(again.open(body.portPath()), GP_OK);
  ASSERT_GE(again.getConfig("iso", value), GP_OK);
  // Still the starting value: the attempt to set 800 on the removed body did not get through.
  EXPECT_EQ(value, "200");
}

// libgphoto2 2.5.30 ignores DeleteObject's answer: a library built on it has to look whether the
// file is really gone before it says so.
TEST(NikonFaultControls, ARefusedDeleteIsReportedDoneByLibgphotoButTheFileStays) {
  testsupport::PtpTestBody body(ptpsim::Model::nikon);
  GphotoCamera camera;
  ASSERT_GE(camera.open(body.portPath()), GP_OK);
  const std::optional<AddedFile> picture = cardPicture(camera);
  ASSERT_TRUE(picture);
  body->setFault(ptpsim::op::DeleteObject, respond(ptpsim::rc::ObjectWriteProtected));
  // libgphoto2 reports success here although the fault makes the body refuse the delete.
  EXPECT_GE(camera.fileDelete(*picture), GP_OK);
  const auto objects = body->objects();
  EXPECT_TRUE(std::any_of(objects.begin(), objects.end(), [&](const auto& object) { return object.name == picture->name; }));
  const auto records = body->operations();
  ASSERT_FALSE(records.empty());
  // The delete is the last thing in the log, so libgphoto2 asked nothing afterwards that could
  // have told it the file was still there.
  EXPECT_EQ(records.back().code, ptpsim::op::DeleteObject);
  EXPECT_EQ(records.back().response, ptpsim::rc::ObjectWriteProtected);
}

TEST(NikonFaultControls, ASessionThatCannotOpenFailsInit) {
  testsupport::PtpTestBody body(ptpsim::Model::nikon);
  // Set before the first connection, and with the count 0, so that a second try at opening the
  // session is refused too.
  body->setFault(ptpsim::op::OpenSession, respond(ptpsim::rc::GeneralError, 0));
  GphotoCamera camera;
  EXPECT_LT(camera.open(body.portPath()), GP_OK);
}

}  // namespace
