// The Canon EOS body driven by the real libgphoto2 through its public API, as a program drives
// an EOS on the network; and the EOS rules libgphoto2 never breaks, through a bare client.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GphotoCamera.h"
#include "RawPtpClient.h"
#include "sim/ptp/Codes.h"
#include "sim/ptp/canon/CanonCodes.h"
#include "sim/ptp/canon/CanonPersonality.h"
#include "support/PtpTestBody.h"

namespace {

using ptptest::AddedFile;
using ptptest::GphotoCamera;
namespace canon = ptpsim::canon;

// Longest wait for one added file, in milliseconds. waitForFileAdded returns as soon as a file
// arrives, so only a failing test spends the whole time.
constexpr int kEventMillis = 3000;

// GoogleTest builds this fixture anew for each test, so each one gets its own body and its own
// libgphoto2 session. That is why tests can expect the first file number, as in IMG_0001.JPG,
// whatever ran before them.
class CanonContract : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test itself from running, so tests may take an open camera
  // for granted.
  void SetUp() override { ASSERT_GE(camera.open(body.portPath()), GP_OK); }

  // Lets libgphoto2 take the body's event list, as a program's idle loop does.
  void pollEvents() {
    // One call takes at most one event and waits about 10 ms for it. Type and result are ignored:
    // what counts is that libgphoto2 talks to the body and brings its own picture of the settings
    // up to date.
    CameraEventType type;
    void* data = nullptr;
    gp_camera_wait_for_event(camera.camera(), 10, &type, &data, camera.context());
    // Event data belongs to the caller. It stays null for events that carry none, which free()
    // accepts.
    free(data);
  }
  // Looks through the body's record of operations, so it shows that a request arrived but not how
  // often or in what order.
  bool received(std::uint16_t code) {
    const auto records = body->operations();
    return std::any_of(records.begin(), records.end(), [code](const ptpsim::OperationRecord& r) { return r.code == code; });
  }
  // Compares content only, not names. Objects without bytes are passed over before the pointer is
  // followed.
  bool madeWithBytes(const std::vector<std::uint8_t>& bytes) {
    const auto made = body->madeFiles();
    return std::any_of(made.begin(), made.end(), [&](const ptpsim::StoredObject& file) { return file.bytes && *file.bytes == bytes; });
  }
  // Gives -1 when the body has no value for the code. Use it for integer properties only: std::get
  // throws if the property holds another type.
  std::int64_t value(std::uint16_t code) {
    const std::optional<ptpsim::PropValue> current = body->propertyValue(code);
    return current ? std::get<std::int64_t>(*current) : -1;
  }
  // The result code is dropped. A failed read leaves the text empty, and then the searches for
  // "select=" in the tests find nothing and fail.
  std::string focusInfo() {
    std::string text;
    camera.getConfig("focusinfo", text);
    return text;
  }

  // Declared before the camera so that it is destroyed after it: the camera's destructor ends its
  // session while the body is still there to answer.
  testsupport::PtpTestBody body{ptpsim::Model::canon};
  GphotoCamera camera;
};

TEST_F(CanonContract, InitFindsAnEosInRemoteMode) {
  std::string summary;
  ASSERT_GE(camera.summary(summary), GP_OK);
  EXPECT_NE(summary.find("Manufacturer: Canon Inc."), std::string::npos) << summary;
  EXPECT_NE(summary.find("Model: Testbody C1"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Vendor Extension ID: 0xb"), std::string::npos) << summary;
  // libgphoto2 treats the body as an EOS: remote mode at once, the event list from the first
  // setting on.
  EXPECT_NE(summary.find("Canon EOS Capture"), std::string::npos) << summary;
  EXPECT_TRUE(received(canon::op::SetRemoteMode));
  std::string iso;
  ASSERT_GE(camera.getConfig("iso", iso), GP_OK);
  EXPECT_EQ(iso, "100");
  EXPECT_TRUE(received(canon::op::GetEvent));
}

// One row ties libgphoto2's wording to the raw number in the body, so a wrong translation shows
// even if libgphoto2 reads its own text back correctly.
struct SettingCase {
  const char* widget;
  const char* text;  // what is set through libgphoto2
  std::uint16_t property;
  std::int64_t expected;  // what the body then holds
};

class CanonSettings : public CanonContract, public ::testing::WithParamInterface<SettingCase> {};

// Checks each row from three sides: the text is among the offered choices, the body holds the raw
// number, and the text reads back. For the first row, "1600" must leave 0x68 in the body and then
// read as "1600" again.
TEST_P(CanonSettings, SetThroughLibgphoto2ReachesTheBodyAndReadsBack) {
  const SettingCase& setting = GetParam();
  std::string before;
  std::vector<std::string> choices;
  ASSERT_GE(camera.getConfig(setting.widget, before, &choices), GP_OK);
  EXPECT_NE(std::find(choices.begin(), choices.end(), setting.text), choices.end()) << setting.widget;
  ASSERT_GE(camera.setConfig(setting.widget, setting.text), GP_OK) << setting.widget;
  EXPECT_EQ(value(setting.property), setting.expected);
  // Lets libgphoto2 take the body's events before the read, so that the text compared below is not
  // read ahead of them.
  pollEvents();
  std::string after;
  ASSERT_GE(camera.getConfig(setting.widget, after), GP_OK);
  EXPECT_EQ(after, setting.text);
}

// The index is part of the name because widgets repeat and GoogleTest needs unique names: the rows
// become iso0, iso1, whitebalance2, imageformat3, imageformat4 and output5.
INSTANTIATE_TEST_SUITE_P(
    Table, CanonSettings,
    ::testing::Values(SettingCase{"iso", "1600", canon::prop::ISOSpeed, 0x68},
                      SettingCase{"iso", "Auto", canon::prop::ISOSpeed, 0x00},
                      SettingCase{"whitebalance", "Shadow", canon::prop::WhiteBalance, 8},
                      SettingCase{"imageformat", "RAW + Large Fine JPEG", canon::prop::ImageFormat,
                                  canon::kRawAndLargeFineJpeg},
                      SettingCase{"imageformat", "Small Normal JPEG", canon::prop::ImageFormat, 0x2200},
                      SettingCase{"output", "TFT + PC", canon::prop::EVFOutputDevice, 3}),
    [](const auto& info) { return std::string(info.param.widget) + std::to_string(info.index); });

TEST_F(CanonContract, AValueOutsideTheListIsRefusedAndNothingChanges) {
  EXPECT_LT(camera.setConfig("iso", "16000"), GP_OK);
  // 0x48 is the value a new body starts with, the one the init test reads as "100". Checking the
  // body as well as the error shows that the refused value was not stored.
  EXPECT_EQ(value(canon::prop::ISOSpeed), 0x48);
}

TEST_F(CanonContract, BatteryIsReadOnlyAndFollowsTheBody) {
  std::string level;
  ASSERT_GE(camera.getConfig("batterylevel", level), GP_OK);
  EXPECT_EQ(level, "100%");
  // The level is changed on the body's side, as a draining battery would do it. The raw value 5
  // must come out as "25%", and the poll in between lets libgphoto2 learn of the change.
  ASSERT_TRUE(body->setPropertyValue(canon::prop::BatteryPower, std::int64_t{5}));
  pollEvents();
  ASSERT_GE(camera.getConfig("batterylevel", level), GP_OK);
  EXPECT_EQ(level, "25%");
}

// One capture and what must come of it. The number of extensions is also the number of files the
// test waits for, so a row with two formats needs two entries.
struct CaptureCase {
  const char* name;
  const char* target;  // libgphoto2's capture target
  std::int64_t format;
  // Written in lower case, because the test lowers the file name before it searches.
  std::vector<const char*> extensions;  // of the files added, in order
};

class CanonCaptures : public CanonContract, public ::testing::WithParamInterface<CaptureCase> {};

// A single trigger has to yield all files of the row. For CardRawAndJpeg the loop runs twice: the
// first wait must bring the cr2, the second the jpg, and each download must equal a file the body
// made.
TEST_P(CanonCaptures, TriggerThenWaitGivesTheFilesTheBodyMadeByteForByte) {
  const CaptureCase& capture = GetParam();
  ASSERT_GE(camera.setConfig("capturetarget", capture.target), GP_OK);
  // Set directly on the body, so a row can give the raw format number and needs no libgphoto2
  // wording for it.
  ASSERT_TRUE(body->setPropertyValue(canon::prop::ImageFormat, capture.format));
  ASSERT_GE(camera.triggerCapture(), GP_OK);
  for (const char* extension : capture.extensions) {
    std::optional<AddedFile> added;
    ASSERT_GE(camera.waitForFileAdded(kEventMillis, added), GP_OK);
    ASSERT_TRUE(added);
    // The body names its files in capitals, such as IMG_0001.JPG, while the table has "jpg".
    std::string lowerName = added->name;
    std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(), ::tolower);
    EXPECT_NE(lowerName.find(extension), std::string::npos) << added->name;
    std::vector<std::uint8_t> bytes;
    ASSERT_GE(camera.fileGet(*added, bytes), GP_OK);
    EXPECT_TRUE(madeWithBytes(bytes)) << added->folder << "/" << added->name;
  }
  // A picture for the PC leaves the body's memory once libgphoto2 has it.
  if (std::string(capture.target) == "Internal RAM") {
    EXPECT_TRUE(received(canon::op::TransferComplete));
    const auto objects = body->objects();
    // Objects with storage id 0 that are not folders are the pictures held outside the card. None
    // may be left after the download; for the card rows this is not checked, since their files
    // stay.
    EXPECT_TRUE(std::none_of(objects.begin(), objects.end(), [](const auto& object) { return object.storageId == 0 && !object.folder(); }));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CanonCaptures,
    ::testing::Values(CaptureCase{"MemoryJpeg", "Internal RAM", canon::kLargeFineJpeg, {"jpg"}},
                      CaptureCase{"MemoryRaw", "Internal RAM", canon::kRaw, {"cr2"}},
                      CaptureCase{"CardJpeg", "Memory card", canon::kLargeFineJpeg, {"jpg"}},
                      CaptureCase{"CardRawAndJpeg", "Memory card", canon::kRawAndLargeFineJpeg, {"cr2", "jpg"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one card picture through its whole life: announced under its folder and name, read in
// pieces, compared with the body's own bytes, then deleted.
TEST_F(CanonContract, ACardPictureReadsInPiecesAndIsGoneOnceDeleted) {
  ASSERT_GE(camera.setConfig("capturetarget", "Memory card"), GP_OK);
  ASSERT_GE(camera.triggerCapture(), GP_OK);
  std::optional<AddedFile> added;
  ASSERT_GE(camera.waitForFileAdded(kEventMillis, added), GP_OK);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->folder, "/store_00020001/DCIM/100CANON");
  EXPECT_EQ(added->name, "IMG_0001.JPG");
  const auto objects = body->objects();
  // The iterator points into the local list, so that list has to live as long as it is used below.
  const auto made = std::find_if(objects.begin(), objects.end(), [](const auto& object) { return object.name == "IMG_0001.JPG"; });
  ASSERT_NE(made, objects.end());

  std::vector<std::uint8_t> joined;
  constexpr std::uint64_t kPiece = 100'000;
  // The offset moves by the full piece size, and only the last piece may be shorter. A file of
  // 250,000 bytes would be read at 0, 100,000 and 200,000, the last read giving 50,000 bytes.
  for (std::uint64_t offset = 0; offset < made->bytes->size(); offset += kPiece) {
    std::vector<std::uint8_t> piece;
    ASSERT_GE(camera.fileRead(*added, offset, kPiece, piece), GP_OK) << offset;
    // An empty piece before the end stops the test at its offset, which tells more than the failed
    // comparison that would follow.
    ASSERT_FALSE(piece.empty()) << offset;
    joined.insert(joined.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(joined, *made->bytes);

  ASSERT_GE(camera.fileDelete(*added), GP_OK);
  // Needs a new list: the one above was taken before the deletion and still holds the picture.
  const auto after = body->objects();
  EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](const auto& object) { return object.name == "IMG_0001.JPG"; }));
}

TEST_F(CanonContract, PreviewTurnsTheViewfinderToThePcAndGivesJpegFrames) {
  std::vector<std::uint8_t> first, second;
  ASSERT_GE(camera.capturePreview(first), GP_OK);
  ASSERT_GE(camera.capturePreview(second), GP_OK);
  for (const auto* frame : {&first, &second}) {
    ASSERT_GT(frame->size(), 1000u);
    // 0xFF 0xD8 is the marker that begins every JPEG stream.
    EXPECT_EQ((*frame)[0], 0xFF);
    EXPECT_EQ((*frame)[1], 0xD8);
  }
  EXPECT_NE(first, second);  // the frame counter moved
  // The test never sets these two properties itself, so the values must come from what libgphoto2
  // does for a preview.
  EXPECT_EQ(value(canon::prop::EVFMode), 1);
  // Masked, because the property is a set of bits and other outputs may be on as well.
  EXPECT_EQ(value(canon::prop::EVFOutputDevice) & canon::kOutputPC, canon::kOutputPC);
}

TEST_F(CanonContract, AutofocusAndTheHalfPressFocusTheMiddlePoint) {
  EXPECT_NE(focusInfo().find("select={}"), std::string::npos);
  // A half press without focusing leaves the points alone.
  ASSERT_GE(camera.setConfig("eosremoterelease", "Press Half"), GP_OK);
  ASSERT_GE(camera.setConfig("eosremoterelease", "Release Half"), GP_OK);
  // Focus points reach libgphoto2 with the body's events, so without this poll the next check
  // could pass on old information.
  pollEvents();
  EXPECT_NE(focusInfo().find("select={}"), std::string::npos);
  ASSERT_GE(camera.setToggle("autofocusdrive", 1), GP_OK);
  EXPECT_TRUE(received(canon::op::DoAf));
  pollEvents();
  // The list prints a comma after each selected point, so "{4,}" means point 4 and no other.
  EXPECT_NE(focusInfo().find("select={4,}"), std::string::npos) << focusInfo();
  ASSERT_GE(camera.setToggle("cancelautofocus", 1), GP_OK);
  EXPECT_TRUE(received(canon::op::AfCancel));
}

// No triggerCapture here: the picture must come from the press and release alone. Both are sent,
// since the release is a separate command.
TEST_F(CanonContract, TheFullPressTakesAPicture) {
  ASSERT_GE(camera.setConfig("capturetarget", "Memory card"), GP_OK);
  ASSERT_GE(camera.setConfig("eosremoterelease", "Press Full"), GP_OK);
  ASSERT_GE(camera.setConfig("eosremoterelease", "Release Full"), GP_OK);
  std::optional<AddedFile> added;
  ASSERT_GE(camera.waitForFileAdded(kEventMillis, added), GP_OK);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->name, "IMG_0001.JPG");
}

// The order is the point of this test: recording is refused, then allowed once an output is on,
// and the file is awaited only after the stop.
TEST_F(CanonContract, AMovieRecordsOntoTheCardAndArrivesAsANewFile) {
  // Nothing records while no output device is on.
  EXPECT_LT(camera.setConfig("movierecordtarget", "Card"), GP_OK);
  ASSERT_GE(camera.setConfig("output", "TFT"), GP_OK);
  ASSERT_GE(camera.setConfig("movierecordtarget", "Card"), GP_OK);
  // The cast is valid because the fixture makes its body as Model::canon. withCore is used to ask
  // the personality itself, since the accepted setting alone would not prove that it records.
  EXPECT_TRUE(body.body().withCore(
      [](ptpsim::Core& core) { return static_cast<ptpsim::CanonPersonality&>(core.personality()).recording(); }));
  // Settings stay as they are while a movie records.
  EXPECT_LT(camera.setConfig("iso", "1600"), GP_OK);
  ASSERT_GE(camera.setConfig("movierecordtarget", "None"), GP_OK);
  std::optional<AddedFile> added;
  ASSERT_GE(camera.waitForFileAdded(kEventMillis, added), GP_OK);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->name, "MVI_0001.MOV");
  std::vector<std::uint8_t> bytes;
  ASSERT_GE(camera.fileGet(*added, bytes), GP_OK);
  EXPECT_TRUE(madeWithBytes(bytes));
  // Guards the reads of bytes 4 to 7 below, which would run past the end of a shorter file.
  ASSERT_GT(bytes.size(), 12u);
  // A QuickTime file opens with a four-byte size followed by a four-letter type, so the type
  // stands at bytes 4 to 7.
  EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "ftyp");
}

// The operation decides two things: which request goes wrong in the body and which client call the
// test makes to provoke it.
struct FaultCase {
  const char* name;
  std::uint16_t operation;
  ptpsim::Fault::Kind kind;
};

class CanonFaults : public CanonContract, public ::testing::WithParamInterface<FaultCase> {};

// Each fault is an error libgphoto2 reports, within its own network timeout.
TEST_P(CanonFaults, AFaultIsAnErrorNeverAHang) {
  const FaultCase& fault = GetParam();
  ASSERT_GE(camera.setConfig("capturetarget", "Memory card"), GP_OK);
  // All kinds get the same response and byte limit, so that a row need only name its kind.
  ptpsim::Fault set;
  set.kind = fault.kind;
  set.response = ptpsim::rc::GeneralError;
  set.breakAfterBytes = 500;
  body->setFault(fault.operation, set);
  const auto start = std::chrono::steady_clock::now();
  int result = GP_OK;
  // A new operation in the table needs its own branch here, unless it is one that a file download
  // sends: everything else falls to the last branch.
  if (fault.operation == canon::op::GetViewFinderData) {
    std::vector<std::uint8_t> frame;
    result = camera.capturePreview(frame);
  } else if (fault.operation == canon::op::RemoteReleaseOn) {
    result = camera.triggerCapture();
  } else {
    // For downloads the fault is lifted while the picture is taken and set again once the file is
    // known. The error can then only come from fileGet, not from an earlier step.
    body->clearFaults();
    ASSERT_GE(camera.triggerCapture(), GP_OK);
    std::optional<AddedFile> added;
    ASSERT_GE(camera.waitForFileAdded(kEventMillis, added), GP_OK);
    ASSERT_TRUE(added);
    body->setFault(fault.operation, set);
    std::vector<std::uint8_t> bytes;
    result = camera.fileGet(*added, bytes);
  }
  EXPECT_LT(result, GP_OK);
  // The time runs from before the calls, so in the download rows it also covers taking the picture
  // and waiting for it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CanonFaults,
    ::testing::Values(FaultCase{"ReleaseRefused", canon::op::RemoteReleaseOn, ptpsim::Fault::Kind::respond},
                      FaultCase{"ReleaseDropsTheConnection", canon::op::RemoteReleaseOn, ptpsim::Fault::Kind::closeConnection},
                      FaultCase{"ViewfinderStalls", canon::op::GetViewFinderData, ptpsim::Fault::Kind::stall},
                      FaultCase{"ViewfinderBreaksOff", canon::op::GetViewFinderData, ptpsim::Fault::Kind::breakOffData},
                      FaultCase{"ReadBreaksOff", ptpsim::op::GetObject, ptpsim::Fault::Kind::breakOffData},
                      FaultCase{"ReadRefused", ptpsim::op::GetObject, ptpsim::Fault::Kind::respond}),
    [](const auto& info) { return std::string(info.param.name); });

// Stops after OpenSession and does not enter remote mode, so each test starts from a body that has
// had no Canon command yet.
class CanonStrictness : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.handshake());
    // The parameter is the session id, which PTP requires to be other than 0.
    auto opened = client.transact(ptpsim::op::OpenSession, {1});
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->code, ptpsim::rc::OK);
  }
  // Gives 0 when no response came. No PTP response code is 0, so a lost connection cannot pass for
  // an expected answer.
  std::uint16_t answer(std::uint16_t code, const std::vector<std::uint32_t>& params = {},
                       const std::vector<std::uint8_t>* data = nullptr) {
    auto result = client.transact(code, params, data);
    return result ? result->code : 0;
  }
  // Builds the data of SetDevicePropValueEx: three little-endian 32-bit numbers, namely the total
  // size (12), the property code and the value. For the value 0x68 the last four bytes are 68 00
  // 00 00.
  static std::vector<std::uint8_t> setValue(std::uint32_t code, std::uint32_t value) {
    std::vector<std::uint8_t> data;
    ptptest::putLe32(data, 12);
    ptptest::putLe32(data, code);
    ptptest::putLe32(data, value);
    return data;
  }

  testsupport::PtpTestBody body{ptpsim::Model::canon};
  // Has to follow the body, because its initializer asks the body for its port and members are
  // initialized in order of declaration.
  ptptest::RawPtpClient client{body->port()};
};

// The same request is sent before and after SetRemoteMode, so the mode is the only thing that can
// account for the different answers.
TEST_F(CanonStrictness, TheShutterAnswersOnlyInRemoteMode) {
  EXPECT_EQ(answer(canon::op::RemoteReleaseOn, {3, 0}), ptpsim::rc::GeneralError);
  EXPECT_EQ(answer(canon::op::SetRemoteMode, {1}), ptpsim::rc::OK);
  EXPECT_EQ(answer(canon::op::RemoteReleaseOn, {3, 0}), ptpsim::rc::OK);
  // Only halfway (1) and fully (2, 3) are presses.
  EXPECT_EQ(answer(canon::op::RemoteReleaseOn, {4, 0}), ptpsim::rc::InvalidParameter);
}

TEST_F(CanonStrictness, NoViewfinderDataWhileLiveViewIsOff) {
  EXPECT_EQ(answer(canon::op::GetViewFinderData, {0x00100000}), canon::kNotReady);
  const auto on = setValue(canon::prop::EVFMode, 1);
  EXPECT_EQ(answer(canon::op::SetDevicePropValueEx, {}, &on), ptpsim::rc::OK);
  // The mode alone is not enough: frames come only after the output is sent to the PC too.
  EXPECT_EQ(answer(canon::op::GetViewFinderData, {0x00100000}), canon::kNotReady);
  const auto toPC = setValue(canon::prop::EVFOutputDevice, canon::kOutputPC);
  EXPECT_EQ(answer(canon::op::SetDevicePropValueEx, {}, &toPC), ptpsim::rc::OK);
  auto frame = client.transact(canon::op::GetViewFinderData, {0x00100000});
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->code, ptpsim::rc::OK);
  ASSERT_GT(frame->data.size(), 10u);
  // The first eight bytes are the block's header, with its type from byte 4 on, so the JPEG itself
  // starts at byte 8.
  EXPECT_EQ(frame->data[4], 1);  // the JPEG block
  EXPECT_EQ(frame->data[8], 0xFF);
  EXPECT_EQ(frame->data[9], 0xD8);
}

// Each request breaks one rule and must get the response code for just that rule, so a change in
// the order of the body's checks can show up here.
TEST_F(CanonStrictness, PropertySettingsAreChecked) {
  const auto unknown = setValue(0xD1FF, 1);
  EXPECT_EQ(answer(canon::op::SetDevicePropValueEx, {}, &unknown), ptpsim::rc::DevicePropNotSupported);
  const auto notListed = setValue(canon::prop::ISOSpeed, 0x83);
  EXPECT_EQ(answer(canon::op::SetDevicePropValueEx, {}, &notListed), ptpsim::rc::InvalidDevicePropValue);
  const auto readOnly = setValue(canon::prop::BatteryPower, 1);
  EXPECT_EQ(answer(canon::op::SetDevicePropValueEx, {}, &readOnly), ptpsim::rc::AccessDenied);
  std::vector<std::uint8_t> wrongSize = setValue(canon::prop::ISOSpeed, 0x68);
  // The size field now claims 40 bytes while 12 are sent. Code and value stay valid, so only the
  // size can be refused.
  wrongSize[0] = 40;
  EXPECT_EQ(answer(canon::op::SetDevicePropValueEx, {}, &wrongSize), ptpsim::rc::InvalidDevicePropFormat);
  EXPECT_EQ(answer(canon::op::TransferComplete, {0x1234}), ptpsim::rc::InvalidObjectHandle);
}

TEST(PtpBodies, ANikonAndACanonTakePicturesAtOnceFromTwoThreads) {
  // Bodies come before the cameras so that both cameras are closed while their bodies still run.
  testsupport::PtpTestBody nikon(ptpsim::Model::nikon), canonBody(ptpsim::Model::canon);
  GphotoCamera nikonCamera, canonCamera;
  // libgphoto2's settings file is written during init: one at a time.
  ASSERT_GE(nikonCamera.open(nikon.portPath()), GP_OK);
  ASSERT_GE(canonCamera.open(canonBody.portPath()), GP_OK);
  // Each thread takes three pictures onto its body's card and reads each back.
  auto shoot = [](GphotoCamera* camera, std::vector<std::size_t>* sizes) {
    if (camera->setConfig("capturetarget", "Memory card") < GP_OK) return;
    for (int shot = 0; shot < 3; ++shot) {
      std::optional<AddedFile> added;
      std::vector<std::uint8_t> bytes;
      if (camera->triggerCapture() < GP_OK || camera->waitForFileAdded(kEventMillis, added) < GP_OK || !added ||
          camera->fileGet(*added, bytes) < GP_OK)
        return;
      sizes->push_back(bytes.size());
    }
  };
  std::vector<std::size_t> nikonSizes, canonSizes;
  // Each thread has its own camera and its own list, so no lock is needed. The lists are read only
  // after both joins.
  std::thread nikonThread(shoot, &nikonCamera, &nikonSizes);
  std::thread canonThread(shoot, &canonCamera, &canonSizes);
  nikonThread.join();
  canonThread.join();
  EXPECT_EQ(nikonSizes.size(), 3u);
  EXPECT_EQ(canonSizes.size(), 3u);
  for (std::size_t size : canonSizes) EXPECT_GT(size, 10000u);
  for (std::size_t size : nikonSizes) EXPECT_GT(size, 10000u);
}

}  // namespace
