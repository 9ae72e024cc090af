// The Nikon DSLR body driven by the real libgphoto2 through its public API, as a program
// drives a Nikon on the network.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GphotoCamera.h"
#include "sim/ptp/Codes.h"
#include "sim/ptp/NikonCodes.h"
#include "sim/ptp/NikonPersonality.h"
#include "support/PtpTestBody.h"

namespace {

using ptptest::AddedFile;
using ptptest::GphotoCamera;

// An upper limit for one file, not for a whole capture: a row that expects two files waits up to
// this long for the first and again for the second.
constexpr int kEventMillis = 3000;

// GoogleTest builds a new fixture for each test, so each one starts from a fresh body with no
// pictures and its starting settings; checks such as ISO 200 or the name DSC_0001.JPG rest on
// that. The body is declared before the camera, so it is built first and destroyed last, and the
// camera is torn down while the body still exists.
class NikonContract : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can take an open
    // connection for granted.
    ASSERT_GE(camera.open(body.portPath()), GP_OK);
    // libgphoto2 keeps its settings for the whole process: start from its default target.
    ASSERT_GE(camera.setConfig("capturetarget", "Internal RAM"), GP_OK);
  }

  // Lets libgphoto2 take the body's pending events, as a program's idle loop does.
  void pollEvents() {
    CameraEventType type;
    // Null to begin with, so that the free() below does nothing when the wait ends without any
    // event data. Data that does come belongs to the caller.
    void* data = nullptr;
    // The result is dropped on purpose: running into the 10 ms limit with nothing pending is as
    // good an outcome here as an event.
    gp_camera_wait_for_event(camera.camera(), 10, &type, &data, camera.context());
    free(data);
  }

  // Gives a copy of the first made file with exactly this name, or nothing. Callers assert on the
  // result before they go on to its bytes.
  std::optional<ptpsim::StoredObject> madeNamed(const std::string& name) {
    for (const ptpsim::StoredObject& file : body->madeFiles()) {
      if (file.name == name) return file;
    }
    return std::nullopt;
  }

  // Looks only for the operation's code in the body's log. An operation that the body refused
  // counts too, so a test that cares about the answer has to look at the record's response itself.
  bool received(std::uint16_t code) {
    // Kept in a local so that begin() and end() below belong to the same list.
    const auto records = body->operations();
    return std::any_of(records.begin(), records.end(), [code](const ptpsim::OperationRecord& r) { return r.code == code; });
  }

  testsupport::PtpTestBody body{ptpsim::Model::nikon};
  GphotoCamera camera;
};

// The whole summary is printed with a failed check, since the text searched for is only a small
// part of it.
TEST_F(NikonContract, InitFindsANikonWithItsModelAndSerial) {
  std::string summary;
  ASSERT_GE(camera.summary(summary), GP_OK);
  EXPECT_NE(summary.find("Manufacturer: Nikon Corporation"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Model: Testbody N1"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Serial Number: 3000001"), std::string::npos) << summary;
  // 0xa is the number that stands for Nikon among the PTP vendor extensions.
  EXPECT_NE(summary.find("Vendor Extension ID: 0xa"), std::string::npos) << summary;
  // libgphoto2 asked for the vendor properties, so it treats the body as a Nikon DSLR.
  EXPECT_TRUE(received(ptpsim::nikon::op::GetVendorPropCodes));
}

TEST_F(NikonContract, ModelAndSerialComeFromTheTestControls) {
  // The connection from SetUp was made while the body still had its old name and serial. It is
  // closed before they change, and a second camera object then asks for them from the start.
  camera.close();
  body->setModelName("Testbody N2");
  body->setSerial("3000777");
  GphotoCamera second;
  ASSERT_GE(second.open(body.portPath()), GP_OK);
  std::string summary;
  ASSERT_GE(second.summary(summary), GP_OK);
  EXPECT_NE(summary.find("Model: Testbody N2"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Serial Number: 3000777"), std::string::npos) << summary;
}

// One row of the settings table: the same value in libgphoto2's words and in the body's own form.
// The numbers in the rows are written as std::int64_t because that is the form in which the body's
// values are compared.
struct SettingCase {
  const char* widget;
  const char* text;  // what is set through libgphoto2
  std::uint16_t property;
  ptpsim::PropValue expected;  // what the body then holds
};

// Adds a table row to the fixture above. Each row runs with its own body, so a setting made by one
// row cannot reach the next.
class NikonSettings : public NikonContract, public ::testing::WithParamInterface<SettingCase> {};

// Checks a setting from both ends: libgphoto2 offers the text, the body holds the matching value
// after the set, and reading it back gives the same text again.
TEST_P(NikonSettings, SetThroughLibgphoto2ReachesTheBodyAndReadsBack) {
  const SettingCase& setting = GetParam();
  std::string before;
  std::vector<std::string> choices;
  ASSERT_GE(camera.getConfig(setting.widget, before, &choices), GP_OK);
  // With no list of choices there is nothing to search, and the row goes straight on to the set.
  if (!choices.empty()) {
    EXPECT_NE(std::find(choices.begin(), choices.end(), setting.text), choices.end()) << setting.widget;
  }
  ASSERT_GE(camera.setConfig(setting.widget, setting.text), GP_OK) << setting.widget;
  // Asked of the body directly and not through libgphoto2, so a value that had only reached the
  // library's own copy of the setting would fail here.
  EXPECT_EQ(body->propertyValue(setting.property), std::optional<ptpsim::PropValue>(setting.expected));
  // Gives libgphoto2 a chance to take in what the body reports after the set, before the value is
  // read back.
  pollEvents();
  std::string after;
  ASSERT_GE(camera.getConfig(setting.widget, after), GP_OK);
  EXPECT_EQ(after, setting.text);
}

// The index is part of the name because GoogleTest needs unique names and a widget may have
// several rows: the two for image quality become imagequality2 and imagequality3.
INSTANTIATE_TEST_SUITE_P(
    Table, NikonSettings,
    ::testing::Values(SettingCase{"iso", "800", ptpsim::prop::ExposureIndex, std::int64_t{800}},
                      SettingCase{"whitebalance", "Daylight", ptpsim::prop::WhiteBalance, std::int64_t{4}},
                      SettingCase{"imagequality", "JPEG Normal", ptpsim::prop::CompressionSetting, std::int64_t{1}},
                      SettingCase{"imagequality", "NEF+Fine", ptpsim::prop::CompressionSetting, std::int64_t{7}},
                      SettingCase{"imagesize", "1504x1000", ptpsim::prop::ImageSize, std::string("1504x1000")},
                      SettingCase{"liveviewafmode", "Normal-area AF", ptpsim::nikon::prop::LiveViewAFArea, std::int64_t{2}},
                      SettingCase{"liveviewaffocus", "Full-time-servo AF", ptpsim::nikon::prop::LiveViewAFFocus,
                                  std::int64_t{2}}),
    [](const auto& info) { return std::string(info.param.widget) + std::to_string(info.index); });

TEST_F(NikonContract, AValueOutsideTheListIsRefusedAndNothingChanges) {
  EXPECT_LT(camera.setConfig("iso", "12345"), GP_OK);
  // 200 is the value the body starts with, so the refused set has left it alone.
  EXPECT_EQ(body->propertyValue(ptpsim::prop::ExposureIndex), std::optional<ptpsim::PropValue>(std::int64_t{200}));
}

// 80% is the body's starting level. The plain number given to setBattery() comes back from
// libgphoto2 as text with a percent sign, 35 as "35%".
TEST_F(NikonContract, BatteryLevelIsReadOnlyAndFollowsTheBody) {
  std::string level;
  ASSERT_GE(camera.getConfig("batterylevel", level), GP_OK);
  EXPECT_EQ(level, "80%");
  body->setBattery(35);
  pollEvents();  // the body reports the change; libgphoto2 then asks again
  ASSERT_GE(camera.getConfig("batterylevel", level), GP_OK);
  EXPECT_EQ(level, "35%");
}

TEST_F(NikonContract, AListChangedByATestIsWhatLibgphoto2Offers) {
  // The new list still holds 200, the body's current value, next to the 12800 that is set below.
  ASSERT_TRUE(body->setPropertyList(ptpsim::prop::ExposureIndex, {std::int64_t{200}, std::int64_t{12800}}));
  pollEvents();
  // libgphoto2 keeps a description for a while; a new connection reads it afresh.
  camera.close();
  // A separate camera object, so that nothing the first one remembers about the property can
  // answer for the body.
  GphotoCamera second;
  ASSERT_GE(second.open(body.portPath()), GP_OK);
  ASSERT_GE(second.setConfig("iso", "12800"), GP_OK);
  EXPECT_EQ(body->propertyValue(ptpsim::prop::ExposureIndex), std::optional<ptpsim::PropValue>(std::int64_t{12800}));
}

// One row of the capture table: where the picture goes, which image quality the body has, and
// which files must come out of it.
struct CaptureCase {
  const char* name;
  const char* target;         // libgphoto2's capture target
  std::int64_t compression;   // the body's image quality
  // The length of this list is also the number of files the test waits for.
  std::vector<const char*> extensions;  // of the files added, in order
};

class NikonCaptures : public NikonContract, public ::testing::WithParamInterface<CaptureCase> {};

// Sets up the body, triggers once, then fetches the announced files one after another and compares
// each with what the body says it made.
TEST_P(NikonCaptures, TriggerThenWaitGivesTheFilesTheBodyMadeByteForByte) {
  const CaptureCase& capture = GetParam();
  ASSERT_GE(camera.setConfig("capturetarget", capture.target), GP_OK);
  // Quality and size are set on the body itself, so this test does not depend on how libgphoto2
  // translates those settings.
  ASSERT_TRUE(body->setPropertyValue(ptpsim::prop::CompressionSetting, capture.compression));
  ASSERT_TRUE(body->setPropertyValue(ptpsim::prop::ImageSize, std::string("1504x1000")));
  ASSERT_GE(camera.triggerCapture(), GP_OK);
  // One wait for each expected file, and the order counts: for CardRawAndJpeg the first file has
  // to be the JPEG and the second the NEF.
  for (const char* extension : capture.extensions) {
    std::optional<AddedFile> added;
    ASSERT_GE(camera.waitForFileAdded(kEventMillis, added), GP_OK);
    // Checked apart from the result code because the file is dereferenced from here on.
    ASSERT_TRUE(added);
    std::string lowerName = added->name;
    // Names can arrive in capitals, as DSC_0001.JPG does, while the table has its extensions in
    // small letters.
    std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(), ::tolower);
    EXPECT_NE(lowerName.find(extension), std::string::npos) << added->name;
    std::vector<std::uint8_t> bytes;
    ASSERT_GE(camera.fileGet(*added, bytes), GP_OK);
    // The made file with these bytes: libgphoto2 names memory pictures itself.
    const auto made = body->madeFiles();
    // Matching by content means the name given by libgphoto2 does not matter. The pointer is
    // tested first, so a made file without bytes is passed over.
    const bool identical = std::any_of(made.begin(), made.end(), [&](const ptpsim::StoredObject& file) {
      return file.bytes && *file.bytes == bytes;
    });
    EXPECT_TRUE(identical) << added->folder << "/" << added->name << " (" << bytes.size() << " bytes)";
    // A JPEG begins with the two bytes FF D8. The size is asserted first because the next lines
    // index into the data.
    if (std::string(extension) == "jpg") {
      ASSERT_GE(bytes.size(), 2u);
      EXPECT_EQ(bytes[0], 0xFF);
      EXPECT_EQ(bytes[1], 0xD8);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NikonCaptures,
    ::testing::Values(CaptureCase{"MemoryJpeg", "Internal RAM", 2, {"jpg"}},
                      CaptureCase{"MemoryRaw", "Internal RAM", 4, {"nef"}},
                      CaptureCase{"CardJpeg", "Memory card", 1, {"jpg"}},
                      CaptureCase{"CardRawAndJpeg", "Memory card", 6, {"jpg", "nef"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses gp_camera_capture directly, which hands back the picture's path without a separate wait for
// an event. SetUp has chosen "Internal RAM", so the picture comes from the body's memory.
TEST_F(NikonContract, CaptureInOneCallFetchesTheMemoryPicture) {
  CameraFilePath path;
  ASSERT_GE(gp_camera_capture(camera.camera(), GP_CAPTURE_IMAGE, &path, camera.context()), GP_OK);
  std::vector<std::uint8_t> bytes;
  ASSERT_GE(camera.fileGet({path.folder, path.name}, bytes), GP_OK);
  const auto made = body->madeFiles();
  // Fatal because back() on an empty list is undefined.
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(bytes, *made.back().bytes);
  // The handle shows that the picture was made in memory and not on the card.
  EXPECT_EQ(made.back().handle, ptpsim::nikon::kSdramHandle);
}

// The proof lies in the body's log: at least one DeviceReady was answered with DeviceBusy, and the
// file still arrived within the limit.
TEST_F(NikonContract, APacedBodyIsBusyForItsExposureAndLibgphotoWaitsItOut) {
  body->setPaced(true);
  ASSERT_GE(camera.triggerCapture(), GP_OK);
  std::optional<AddedFile> added;
  ASSERT_GE(camera.waitForFileAdded(kEventMillis, added), GP_OK);
  ASSERT_TRUE(added);
  const auto records = body->operations();
  const bool waitedOut = std::any_of(records.begin(), records.end(), [](const ptpsim::OperationRecord& r) {
    return r.code == ptpsim::nikon::op::DeviceReady && r.response == ptpsim::rc::DeviceBusy;
  });
  EXPECT_TRUE(waitedOut);
}

TEST_F(NikonContract, ACardPictureReadsInPiecesAndIsGoneOnceDeleted) {
  ASSERT_GE(camera.setConfig("capturetarget", "Memory card"), GP_OK);
  ASSERT_GE(camera.triggerCapture(), GP_OK);
  std::optional<AddedFile> added;
  ASSERT_GE(camera.waitForFileAdded(kEventMillis, added), GP_OK);
  ASSERT_TRUE(added);
  // libgphoto2 names the top folder after the storage ID in hexadecimal.
  EXPECT_EQ(added->folder, "/store_00010001/DCIM/100NCSIM");
  EXPECT_EQ(added->name, "DSC_0001.JPG");
  const auto made = madeNamed("DSC_0001.JPG");
  ASSERT_TRUE(made);

  std::vector<std::uint8_t> joined;
  // The last piece is usually shorter than the others. A file of 250,000 bytes would be read at
  // offsets 0, 100,000 and 200,000, and the last read would ask for 100,000 bytes and get 50,000.
  constexpr std::uint64_t kPiece = 100'000;
  for (std::uint64_t offset = 0; offset < made->bytes->size(); offset += kPiece) {
    std::vector<std::uint8_t> piece;
    ASSERT_GE(camera.fileRead(*added, offset, kPiece, piece), GP_OK) << offset;
    // Stops at the first read that succeeds without giving data, and names its offset, where the
    // comparison at the end would only say that something differs.
    ASSERT_FALSE(piece.empty()) << offset;
    joined.insert(joined.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(joined, *made->bytes);
  // Shows that the pieces really came through partial reads and were not cut from one whole
  // download.
  EXPECT_TRUE(received(ptpsim::op::GetPartialObject));

  ASSERT_GE(camera.fileDelete(*added), GP_OK);
  const auto objects = body->objects();
  // The body's own list is asked because libgphoto2 can report a delete as done although the body
  // refused it.
  EXPECT_TRUE(std::none_of(objects.begin(), objects.end(), [&](const auto& object) { return object.name == "DSC_0001.JPG"; }));
  std::vector<std::uint8_t> again;
  EXPECT_LT(camera.fileGet(*added, again), GP_OK);
}

TEST_F(NikonContract, PreviewStartsLiveViewAndGivesItsJpegFrames) {
  std::vector<std::uint8_t> first, second;
  ASSERT_GE(camera.capturePreview(first), GP_OK);
  ASSERT_GE(camera.capturePreview(second), GP_OK);
  for (const auto* frame : {&first, &second}) {
    // Fatal, because the first two bytes are indexed next.
    ASSERT_GT(frame->size(), 1000u);
    EXPECT_EQ((*frame)[0], 0xFF);
    EXPECT_EQ((*frame)[1], 0xD8);
  }
  EXPECT_NE(first, second);  // the frame counter moved
  EXPECT_TRUE(received(ptpsim::nikon::op::StartLiveView));
  // Live view stays on after a preview and runs until the viewfinder toggle below ends it.
  EXPECT_EQ(body->propertyValue(ptpsim::nikon::prop::LiveViewStatus), std::optional<ptpsim::PropValue>(std::int64_t{1}));
  ASSERT_GE(camera.setToggle("viewfinder", 0), GP_OK);
  EXPECT_EQ(body->propertyValue(ptpsim::nikon::prop::LiveViewStatus), std::optional<ptpsim::PropValue>(std::int64_t{0}));
}

TEST_F(NikonContract, AutofocusDrivesTheBodyAndFailsInManualFocus) {
  std::vector<std::uint8_t> frame;
  // Taking a preview is how this test brings the body into live view before focusing.
  ASSERT_GE(camera.capturePreview(frame), GP_OK);
  ASSERT_GE(camera.setToggle("autofocusdrive", 1), GP_OK);
  EXPECT_TRUE(received(ptpsim::nikon::op::AfDrive));
  ASSERT_GE(camera.setConfig("liveviewaffocus", "Manual Focus (selection)"), GP_OK);
  // The same call as before, so only the change to manual focus can account for the failure.
  EXPECT_LT(camera.setToggle("autofocusdrive", 1), GP_OK);
}

TEST_F(NikonContract, TheAfAreaMovesInLiveViewOnly) {
  // Live view is not running yet, so the body refuses. The identical call succeeds once a preview
  // has started it.
  EXPECT_LT(camera.setConfig("changeafarea", "100x200"), GP_OK);
  std::vector<std::uint8_t> frame;
  ASSERT_GE(camera.capturePreview(frame), GP_OK);
  ASSERT_GE(camera.setConfig("changeafarea", "100x200"), GP_OK);
  // The cast holds because the fixture's body is built as a Nikon. The lambda returns by value, so
  // the area is a copy and stays usable after withCore() has returned.
  const auto area = body->withCore([](ptpsim::Core& core) {
    return static_cast<ptpsim::NikonPersonality&>(core.personality()).afArea();
  });
  EXPECT_EQ(area.centreX, 100u);
  EXPECT_EQ(area.centreY, 200u);
}

TEST_F(NikonContract, AMovieRecordsFromLiveViewAndArrivesAsANewFile) {
  // No preview is taken first. The body refuses to start a movie outside live view, so a
  // successful toggle means that libgphoto2 has started live view by itself.
  ASSERT_GE(camera.setToggle("movie", 1), GP_OK);
  ASSERT_GE(camera.setToggle("movie", 0), GP_OK);
  std::optional<AddedFile> added;
  ASSERT_GE(camera.waitForFileAdded(kEventMillis, added), GP_OK);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->name, "DSC_0001.MOV");
  std::vector<std::uint8_t> bytes;
  ASSERT_GE(camera.fileGet(*added, bytes), GP_OK);
  const auto made = madeNamed("DSC_0001.MOV");
  ASSERT_TRUE(made);
  EXPECT_EQ(bytes, *made->bytes);
  ASSERT_GT(bytes.size(), 12u);
  // A QuickTime file opens with a four-byte size followed by the four letters of the box type,
  // hence bytes 4 to 7.
  EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "ftyp");
}

TEST_F(NikonContract, EveryOperationIsRecordedWithItsParametersInClockOrder) {
  std::string value;
  ASSERT_GE(camera.getConfig("iso", value), GP_OK);
  const auto records = body->operations();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().code, ptpsim::op::OpenSession);
  // The one parameter is the session number that libgphoto2 chose.
  EXPECT_EQ(records.front().params, std::vector<std::uint32_t>{1});
  EXPECT_EQ(records.front().response, ptpsim::rc::OK);
  // Records with equal times pass as well, since the comparison is strict; only a step backwards
  // fails.
  EXPECT_TRUE(std::is_sorted(records.begin(), records.end(),
                             [](const auto& a, const auto& b) { return a.micros < b.micros; }));
  const bool askedIso = std::any_of(records.begin(), records.end(), [](const ptpsim::OperationRecord& r) {
    // Comparing the whole list checks that the property code was the only parameter.
    return r.code == ptpsim::op::GetDevicePropDesc && r.params == std::vector<std::uint32_t>{ptpsim::prop::ExposureIndex};
  });
  EXPECT_TRUE(askedIso);
}

TEST(NikonBodies, TwoBodiesAreDrivenAtOnceFromTwoThreads) {
  testsupport::PtpTestBody first(ptpsim::Model::nikon), second(ptpsim::Model::nikon);
  GphotoCamera firstCamera, secondCamera;
  // libgphoto2's settings file is written during init: one at a time.
  ASSERT_GE(firstCamera.open(first.portPath()), GP_OK);
  ASSERT_GE(secondCamera.open(second.portPath()), GP_OK);
  // Results are counted rather than asserted inside the thread. Each thread writes only to its own
  // counter, and the counters are read after both joins, so no lock is needed.
  auto drive = [](GphotoCamera& camera, int* frames) {
    for (int i = 0; i < 5; ++i) {
      std::vector<std::uint8_t> frame;
      // The size is tested before the first byte is looked at, so a short frame is simply not
      // counted.
      if (camera.capturePreview(frame) >= GP_OK && frame.size() > 2 && frame[0] == 0xFF) ++*frames;
    }
  };
  int firstFrames = 0, secondFrames = 0;
  // std::thread copies its arguments, and std::ref is what passes the camera itself.
  std::thread one(drive, std::ref(firstCamera), &firstFrames);
  std::thread two(drive, std::ref(secondCamera), &secondFrames);
  one.join();
  two.join();
  EXPECT_EQ(firstFrames, 5);
  EXPECT_EQ(secondFrames, 5);
}

}  // namespace
