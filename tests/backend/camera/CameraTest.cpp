// The camera facade against both simulated cameras: its bases, what construction counts and
// selects, the three overridden operations, and where each operation goes for each selection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "camera/Camera.h"
#include "nikon/MaidTree.h"
#include "nikon/NikonState.h"
#include "shared/TransferState.h"
#include "sim/edsdk/EdsSim.h"
#include "support/Files.h"
#include "support/MaidModule.h"
#include "support/ProgramRun.h"
#include "support/ScratchDirectory.h"
#include "support/SimRecords.h"
#include "support/SimulatedCameras.h"

namespace {

// The four combinations of the facade's two flags. With a camera of each brand attached,
// construction itself yields both.
enum class Selection { none, canon, nikon, both };

// The words become part of generated test names, such as StopMovieWithBoth, so they hold letters
// only. The return after the switch serves a value outside the enum.
const char* nameOf(Selection selection) {
  switch (selection) {
    case Selection::none: return "Neither";
    case Selection::canon: return "Canon";
    case Selection::nikon: return "Nikon";
    case Selection::both: return "Both";
  }
  return "";
}

// Gives each test both simulators and an empty slot for the facade. The order is attach, then
// open, then select: construction counts the cameras and sets the flags, and select overwrites
// those flags. The record helpers are public because the lambdas in kOperations call them from
// outside the class.
class FacadeTest : public ::testing::Test {
 public:
  // What the cameras were asked to do since the last clearRecords.
  void clearRecords() {
    EdsSimClearRecords();
    simulator.api.ClearRecords();
  }
  // Static because the Canon simulator is reached through free functions. The Nikon counterparts
  // below need this fixture's loaded module.
  static int canonCommands(EdsCameraCommand command) {
    return static_cast<int>(testsupport::canonCommandParams(command).size());
  }
  int nikonSets(std::uint32_t capability) const {
    return static_cast<int>(testsupport::nikonSets(simulator.api, capability).size());
  }
  int nikonStarts(std::uint32_t capability) const {
    return static_cast<int>(testsupport::nikonStarts(simulator.api, capability).size());
  }

 protected:
  void SetUp() override {
    run.emplace();
    // No window runs here to set this from a quality list. With one file expected per shot, the
    // Canon download's countdown ends at the first file.
    imagesPerShot = 1;
    EdsSimReset();
    testsupport::useFastCanonLibrary(20);
  }

  void TearDown() override {
    // The facade is destroyed while both simulators are still there. Only then is the Nikon module
    // unloaded and the Canon library reset.
    camera.reset();
    simulator.unload();
    EdsSimReset();
    run.reset();
  }

  // Call before open(), because cameras are counted during construction. It returns void because
  // the ASSERT macros need that; a failed one leaves this helper, not the calling test.
  void attach(int canonCameras, bool nikon) {
    ASSERT_TRUE(testsupport::attachCanonCameras(canonCameras));
    if (!nikon) return;
    ASSERT_TRUE(simulator.install());
    simulator.api.SetCameraName(testsupport::kNikonModel);
  }

  Camera& open() {
    // What the constructors print is captured and discarded, which keeps the test output readable.
    // The debug text is separate and stays available through debugText().
    testsupport::captureStdout([this] { camera.emplace(); });
    return *camera;
  }

  // Writes the flags directly and leaves cameraCount and the attached cameras alone, so a test can
  // have both cameras present and still select neither. Needs open() first, as it dereferences the
  // optional.
  void select(Selection selection) {
    camera->canonSelected = selection == Selection::canon || selection == Selection::both;
    camera->nikonSelected = selection == Selection::nikon || selection == Selection::both;
  }

  std::string debugText() const { return run->debugText(); }

  // Members are destroyed in reverse order of declaration: camera, simulator, run, then directory.
  // That agrees with TearDown, so keep the facade declared after the things it uses.
  testsupport::ScratchDirectory directory{"facade-test"};
  std::optional<testsupport::ProgramRun> run;
  testsupport::MaidSimulator simulator;
  std::optional<Camera> camera;
};

// --- Construction ---------------------------------------------------------------------------

TEST_F(FacadeTest, TheCanonBaseComesFirstThenTheNikonBaseThenItsOwnFields) {
  attach(0, false);
  Camera& facade = open();
  // Turns addresses into byte pointers, so that differences between them count bytes. The
  // static_casts below matter too: converting to a base moves the pointer to that base's part of
  // the object.
  const auto at = [](const void* address) { return static_cast<const unsigned char*>(address); };
  const unsigned char* canon = at(static_cast<CanonCamera*>(&facade));
  const unsigned char* nikon = at(static_cast<NikonCamera*>(&facade));
  EXPECT_EQ(canon, at(&facade));
  // At least, not exactly, since alignment padding may lie between the two bases.
  EXPECT_GE(nikon, canon + sizeof(CanonCamera));
  EXPECT_GT(at(&facade.selectedName), at(&facade.nikonPresent));  // the Nikon base's last field
  EXPECT_GT(at(&facade.nikonSelected), at(&facade.selectedName));
  // The only exact distance checked: the two one-byte flags are neighbours, Nikon's first. The
  // other fields are merely held to their order.
  EXPECT_EQ(at(&facade.canonSelected), at(&facade.nikonSelected) + 1);
  EXPECT_GT(at(&facade.cameraCount), at(&facade.canonSelected));
  static_assert(sizeof(Camera::selectedName) == 80);
  static_assert(sizeof(Camera::nikonSelected) == 1 && sizeof(Camera::canonSelected) == 1);
  static_assert(sizeof(Camera::cameraCount) == 4);
}

// One row of the construction table: the first two fields say what to attach, the others what the
// facade must then show. The Nikon flag stands before the Canon flag. The row with two Canon
// cameras expects Canon:1 and a total of 2, so a brand counts once however many of its cameras are
// attached.
struct Found {
  int canon;
  bool nikon;
  int count;
  bool nikonSelected;
  bool canonSelected;
  const char* line;
};

class Construction : public FacadeTest, public ::testing::WithParamInterface<Found> {};

TEST_P(Construction, CountsTheCamerasAndSelectsFromThem) {
  const Found& found = GetParam();
  attach(found.canon, found.nikon);
  Camera& facade = open();
  EXPECT_EQ(facade.cameraCount, found.count);
  EXPECT_EQ(facade.nikonSelected, found.nikonSelected);
  EXPECT_EQ(facade.canonSelected, found.canonSelected);
  // The back ends speak first, then the facade.
  const std::string debug = debugText();
  const std::size_t constructed = debug.find("Camera constructor called\n");
  ASSERT_NE(constructed, std::string::npos);
  // A missing back-end line fails here as well: find then gives npos, the largest size_t, and no
  // position is greater than that.
  EXPECT_GT(constructed, debug.find("Canon constructor called\n"));
  EXPECT_GT(constructed, debug.find("Nikon constructor called\n"));
  // The count line must follow directly. The constructor line is 26 characters long with its
  // newline, so if it starts at 60 the count line has to start at 86.
  EXPECT_EQ(debug.find(found.line), constructed + std::string("Camera constructor called\n").size());
}

INSTANTIATE_TEST_SUITE_P(
    Facade, Construction,
    ::testing::Values(Found{1, false, 1, false, true, "Canon:1 Nikon:0 total:1\n"},
                      Found{0, true, 1, true, false, "Canon:0 Nikon:1 total:1\n"},
                      Found{1, true, 2, true, true, "Canon:1 Nikon:1 total:2\n"},
                      Found{2, true, 2, true, true, "Canon:1 Nikon:1 total:2\n"},
                      Found{0, false, 0, false, false, "Canon:0 Nikon:0 total:0\n"}),
    [](const ::testing::TestParamInfo<Found>& info) {
      // The two inputs identify a row, giving names such as Canon2Nikon1. A new row needs a new
      // pair, since test names must be unique within a suite.
      return "Canon" + std::to_string(info.param.canon) + (info.param.nikon ? "Nikon1" : "Nikon0");
    });

// --- The three overridden operations ----------------------------------------------------------

TEST_F(FacadeTest, TheTextTablesAndTheNameFollowTheNikonFlagThroughEitherBase) {
  attach(1, true);
  Camera& facade = open();
  // Calls through these references are dispatched virtually and so land in the facade's override,
  // whichever base the caller holds. A qualified call such as facade.NikonCamera::isoTexts() skips
  // the override and yields that base's own answer for comparison.
  CanonCamera& asCanon = facade;
  NikonCamera& asNikon = facade;

  select(Selection::both);
  EXPECT_EQ(asCanon.isoTexts(), facade.NikonCamera::isoTexts());
  EXPECT_EQ(asCanon.compressionTexts(), facade.NikonCamera::compressionTexts());
  EXPECT_EQ(asNikon.isoTexts(), facade.NikonCamera::isoTexts());
  EXPECT_STREQ(asCanon.cameraName(), testsupport::kNikonModel);

  // Both selections have the Nikon flag off, and that alone leads to the Canon answers: with
  // neither flag set the Canon base still replies.
  for (Selection selection : {Selection::canon, Selection::none}) {
    select(selection);
    EXPECT_EQ(asNikon.isoTexts(), facade.CanonCamera::isoTexts()) << nameOf(selection);
    EXPECT_EQ(asNikon.compressionTexts(), facade.CanonCamera::compressionTexts()) << nameOf(selection);
    EXPECT_STREQ(asNikon.cameraName(), testsupport::kCanonModel) << nameOf(selection);
  }
}

TEST_F(FacadeTest, TheNameIsCopiedIntoOneBufferThatTheNextCallOverwrites) {
  attach(1, true);
  Camera& facade = open();
  select(Selection::canon);
  const char* first = facade.cameraName();
  EXPECT_EQ(first, facade.selectedName);
  EXPECT_STREQ(first, testsupport::kCanonModel);
  select(Selection::nikon);
  const char* second = facade.cameraName();
  // The pointer from the first call is the same buffer, so it now reads as the Nikon name. A
  // caller that wants to keep a name across calls has to copy it.
  EXPECT_EQ(second, first);
  EXPECT_STREQ(first, testsupport::kNikonModel);
}

TEST_F(FacadeTest, WithoutACameraTheNameIsTheCanonBasesEmptyOne) {
  attach(0, false);
  Camera& facade = open();
  EXPECT_STREQ(facade.cameraName(), "");
  // Even the empty name goes through the facade's buffer, so callers get a valid string and not
  // null.
  EXPECT_EQ(facade.cameraName(), facade.selectedName);
}

// --- Where the operations go ----------------------------------------------------------------------

// One operation and what each camera shows of it afterwards.
struct Dispatched {
  const char* name;
  // Runs while the flags are as construction left them, both set. The preparations therefore call
  // the bases by qualified name, as the facade's own choice would reach Nikon only.
  std::function<void(FacadeTest&, Camera&)> prepare;
  std::function<void(Camera&)> act;
  // Gets the fixture for the simulators' records and the facade for fields of the bases. Some
  // operations show in what was sent to a camera, others only in what the base stored.
  std::function<bool(FacadeTest&, Camera&)> reachedCanon;
  std::function<bool(FacadeTest&, Camera&)> reachedNikon;
};

// Points into the kOperations table, which lives as long as the program, so copies of a case stay
// valid.
struct DispatchCase {
  const Dispatched* operation;
  Selection selection;
};

class Dispatch : public FacadeTest, public ::testing::WithParamInterface<DispatchCase> {};

// The test calls prepare in every case, and an empty std::function would throw, so operations that
// need no preparation use this.
void noPreparation(FacadeTest&, Camera&) {}

// Both cameras' live views on, as the window has them while its loop runs.
void liveViewsOn(FacadeTest&, Camera& facade) {
  facade.CanonCamera::startLiveView();
  facade.NikonCamera::startLiveView();
  liveViewOn = 1;
}

// Starts a movie on each camera, so that stopMovie has one to end whichever camera is selected.
void recording(FacadeTest&, Camera& facade) {
  facade.CanonCamera::startMovie();
  facade.NikonCamera::startMovie();
}

// The evidence must be absent until act runs. Counts taken from the simulators are emptied by
// clearRecords, but fields such as isoCount, liveViewSize and nikonLiveViewData are not, so a
// preparation must not fill the very field its row tests. For that reason SetIso may load the
// Canon list beforehand, while LoadIsoList starts with no preparation.
const Dispatched kOperations[] = {
    {"CaptureToMemory", noPreparation, [](Camera& c) { c.captureToMemory(); },
     [](FacadeTest&, Camera&) { return FacadeTest::canonCommands(kEdsCmdTakePicture) > 0; },
     [](FacadeTest&, Camera& c) { return c.NikonCamera::captureSucceeded == 1; }},
    {"CaptureToFile", noPreparation, [](Camera& c) { c.captureToFile(); },
     [](FacadeTest&, Camera&) { return FacadeTest::canonCommands(kEdsCmdTakePicture) > 0; },
     [](FacadeTest&, Camera& c) { return c.NikonCamera::captureSucceeded == 1; }},
    {"StartLiveView", noPreparation, [](Camera& c) { c.startLiveView(); },
     [](FacadeTest&, Camera&) { return EdsSimPropertyWriteCount() > 0; },
     [](FacadeTest& t, Camera&) { return t.nikonSets(capLiveView) > 0; }},
    {"StopLiveView", liveViewsOn, [](Camera& c) { c.stopLiveView(); },
     [](FacadeTest&, Camera&) { return EdsSimPropertyWriteCount() > 0; },
     [](FacadeTest& t, Camera&) { return t.nikonSets(capLiveView) > 0; }},
    {"FetchLiveViewImage", liveViewsOn, [](Camera& c) { c.fetchLiveViewImage(); },
     [](FacadeTest&, Camera& c) { return c.CanonCamera::liveViewSize > 0; },
     [](FacadeTest&, Camera&) { return nikonLiveViewData != nullptr; }},
    {"StartMovie", noPreparation, [](Camera& c) { c.startMovie(); },
     [](FacadeTest&, Camera&) { return EdsSimPropertyWriteCount() > 0; },
     [](FacadeTest& t, Camera&) { return t.nikonSets(capMovieRecord) > 0; }},
    {"StopMovie", recording, [](Camera& c) { c.stopMovie(); },
     [](FacadeTest&, Camera&) { return EdsSimPropertyWriteCount() > 0; },
     [](FacadeTest& t, Camera&) { return t.nikonSets(capMovieRecord) > 0; }},
    {"AutoFocus", liveViewsOn, [](Camera& c) { c.autoFocus(); },
     [](FacadeTest&, Camera&) { return FacadeTest::canonCommands(kEdsCmdDoEvfAf) > 0; },
     [](FacadeTest& t, Camera&) { return t.nikonSets(capContrastAF) > 0; }},
    {"LoadIsoList", noPreparation, [](Camera& c) { c.loadIsoList(); },
     [](FacadeTest&, Camera& c) { return c.CanonCamera::isoCount > 0; },
     [](FacadeTest&, Camera& c) { return c.NikonCamera::isoCount > 0; }},
    {"SetIso", [](FacadeTest&, Camera& c) { c.CanonCamera::loadIsoList(); }, [](Camera& c) { c.setIso(3); },
     [](FacadeTest&, Camera&) { return EdsSimPropertyWriteCount() > 0; },
     [](FacadeTest& t, Camera&) { return t.nikonSets(capIsoSensitivity) > 0; }},
    {"LoadCompressionList", noPreparation, [](Camera& c) { c.loadCompressionList(); },
     [](FacadeTest&, Camera& c) { return c.CanonCamera::compressionCount > 0; },
     [](FacadeTest&, Camera& c) { return c.NikonCamera::compressionCount > 0; }},
    {"SetCompression", [](FacadeTest&, Camera& c) { c.CanonCamera::loadCompressionList(); },
     [](Camera& c) { c.setCompression(1); }, [](FacadeTest&, Camera&) { return EdsSimPropertyWriteCount() > 0; },
     [](FacadeTest& t, Camera&) { return t.nikonSets(capCompression) > 0; }},
    {"SetWhiteBalance", [](FacadeTest&, Camera& c) { c.CanonCamera::loadWhiteBalanceList(); },
     [](Camera& c) { c.setWhiteBalance(1); }, [](FacadeTest&, Camera&) { return EdsSimPropertyWriteCount() > 0; },
     [](FacadeTest& t, Camera&) { return t.nikonSets(capWhiteBalance) > 0; }},
};

TEST_P(Dispatch, GoesToTheNikonBaseFirstThenTheCanonBase) {
  const Dispatched& operation = *GetParam().operation;
  const Selection selection = GetParam().selection;
  attach(1, true);
  Camera& facade = open();
  operation.prepare(*this, facade);
  // Has to come between prepare and act. Otherwise the property writes of startMovie in the
  // preparation would be taken for those of stopMovie, and the case with no selection would fail.
  clearRecords();
  select(selection);
  operation.act(facade);
  const bool expectNikon = selection == Selection::nikon || selection == Selection::both;
  // True for canon alone. With both flags set, expectNikon is true and this is false, so an
  // operation sent to both cameras fails the test.
  const bool expectCanon = selection == Selection::canon;
  EXPECT_EQ(operation.reachedNikon(*this, facade), expectNikon);
  EXPECT_EQ(operation.reachedCanon(*this, facade), expectCanon);
}

// Pairs each operation with each selection: 13 operations and 4 selections give 52 cases. A new
// row in kOperations is picked up without further changes.
std::vector<DispatchCase> dispatchCases() {
  std::vector<DispatchCase> cases;
  for (const Dispatched& operation : kOperations)
    for (Selection selection : {Selection::none, Selection::canon, Selection::nikon, Selection::both})
      cases.push_back({&operation, selection});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Facade, Dispatch, ::testing::ValuesIn(dispatchCases()),
                         [](const ::testing::TestParamInfo<DispatchCase>& info) {
                           // Builds names such as SetIsoWithNeither, so the operation names in the
                           // table must be unique and made of letters, digits or underscores.
                           return std::string(info.param.operation->name) + "With" + nameOf(info.param.selection);
                         });

// Value-returning operations: each answers from the base that is selected, Nikon first.
struct Answer {
  const char* name;
  std::function<void(Camera&)> setCanon;  // gives the Canon side's answer 11
  std::function<void(Camera&)> setNikon;  // gives the Nikon side's answer 22
  // The wide integer lets counts, flags and a buffer address share one comparison.
  std::function<std::int64_t(Camera&)> ask;
};

// Each row plants 11 on the Canon side and 22 on the Nikon side, so the value returned tells where
// it was read. The buffer row turns these numbers into pointers that are compared but not
// dereferenced. TransferDone ignores the camera in its setters because its two sources are
// globals.
const Answer kAnswers[] = {
    {"IsoCount", [](Camera& c) { c.CanonCamera::isoCount = 11; }, [](Camera& c) { c.NikonCamera::isoCount = 22; },
     [](Camera& c) { return c.getIsoCount(); }},
    {"IsoCurrent", [](Camera& c) { c.CanonCamera::isoCurrent = 11; },
     [](Camera& c) { c.NikonCamera::isoCurrent = 22; }, [](Camera& c) { return c.getIsoCurrent(); }},
    {"CompressionCount", [](Camera& c) { c.CanonCamera::compressionCount = 11; },
     [](Camera& c) { c.NikonCamera::compressionCount = 22; }, [](Camera& c) { return c.getCompressionCount(); }},
    {"CompressionCurrent", [](Camera& c) { c.CanonCamera::compressionCurrent = 11; },
     [](Camera& c) { c.NikonCamera::compressionCurrent = 22; }, [](Camera& c) { return c.getCompressionCurrent(); }},
    {"LiveViewSize", [](Camera& c) { c.CanonCamera::liveViewSize = 11; },
     [](Camera& c) { c.NikonCamera::liveViewSize = 22; }, [](Camera& c) { return c.getLiveViewSize(); }},
    {"LiveViewBuffer",
     [](Camera& c) { c.CanonCamera::liveViewBuffer = reinterpret_cast<std::uint8_t*>(std::uintptr_t{11}); },
     [](Camera& c) { c.NikonCamera::liveViewBuffer = reinterpret_cast<std::uint8_t*>(std::uintptr_t{22}); },
     [](Camera& c) { return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(c.getLiveViewBuffer())); }},
    {"TransferDone", [](Camera&) { downloadDone = 11; }, [](Camera&) { transfered = 22; },
     [](Camera& c) { return c.isTransferDone(); }},
};

struct AnswerCase {
  const Answer* answer;
  Selection selection;
};

class Answers : public FacadeTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answers, ComeFromTheSelectedBaseNikonFirst) {
  const Answer& answer = *GetParam().answer;
  const Selection selection = GetParam().selection;
  attach(1, true);
  Camera& facade = open();
  // Both sides are filled before the selection is made, so reading the wrong one gives a wrong
  // number and not just a zero.
  answer.setCanon(facade);
  answer.setNikon(facade);
  select(selection);
  // Neither gives 0 although both sides hold values, Canon gives 11, and Nikon or both give 22.
  const std::int64_t expected = selection == Selection::none ? 0 : selection == Selection::canon ? 11 : 22;
  EXPECT_EQ(answer.ask(facade), expected);
  // Takes the made-up addresses out before TearDown destroys the facade. The two globals below
  // outlive the facade, so they are put back to 0 as well.
  facade.CanonCamera::liveViewBuffer = nullptr;
  facade.NikonCamera::liveViewBuffer = nullptr;
  downloadDone = transfered = 0;
}

// Seven answers and four selections give 28 cases.
std::vector<AnswerCase> answerCases() {
  std::vector<AnswerCase> cases;
  for (const Answer& answer : kAnswers)
    for (Selection selection : {Selection::none, Selection::canon, Selection::nikon, Selection::both})
      cases.push_back({&answer, selection});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Facade, Answers, ::testing::ValuesIn(answerCases()),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                           return std::string(info.param.answer->name) + "With" + nameOf(info.param.selection);
                         });

TEST_F(FacadeTest, TheBatteryLevelComesFromTheSelectedCamera) {
  attach(1, true);
  Camera& facade = open();
  select(Selection::both);
  // The simulated cameras report different levels, 87 for Nikon and 85 for Canon, so the number
  // shows which one was asked. With neither selected the facade answers 0.
  EXPECT_EQ(facade.getBatteryLevel(), 87);
  select(Selection::canon);
  EXPECT_EQ(facade.getBatteryLevel(), 85);
  select(Selection::none);
  EXPECT_EQ(facade.getBatteryLevel(), 0);
}

// With both flags set, the Canon base answers, the reverse of the order in kAnswers. This getter
// could not be a row there, since that test expects Nikon's value for both.
TEST_F(FacadeTest, CaptureSuccessIsReadFromTheCanonBaseFirst) {
  attach(1, true);
  Camera& facade = open();
  facade.CanonCamera::captureSucceeded = 1;
  facade.NikonCamera::captureSucceeded = 0;
  select(Selection::both);
  EXPECT_EQ(facade.isCaptureSucceeded(), 1);
  select(Selection::nikon);
  EXPECT_EQ(facade.isCaptureSucceeded(), 0);
  // The same questions with the values swapped. Now both must give 0 although the Nikon base holds
  // 1, which rules out a getter that combines the two.
  facade.CanonCamera::captureSucceeded = 0;
  facade.NikonCamera::captureSucceeded = 1;
  select(Selection::both);
  EXPECT_EQ(facade.isCaptureSucceeded(), 0);
  select(Selection::nikon);
  EXPECT_EQ(facade.isCaptureSucceeded(), 1);
  select(Selection::none);
  EXPECT_EQ(facade.isCaptureSucceeded(), 0);
}

TEST_F(FacadeTest, TheDeliveredPictureAndReleaseTestNoFlag) {
  attach(1, true);
  Camera& facade = open();
  // With neither flag set the value getters above answer 0, whereas these two still return the
  // shared globals.
  select(Selection::none);
  std::uint8_t bytes[4] = {};
  deliveredPicture = bytes;
  deliveredSize = 4;
  EXPECT_EQ(facade.getDeliveredPicture(), bytes);
  EXPECT_EQ(facade.getDeliveredSize(), 4);

  EdsStreamRef stream = nullptr;
  ASSERT_EQ(EdsCreateMemoryStream(0, &stream), 0);
  // Counted after the stream exists, so its own reference is included and the release must lower
  // the count by exactly one.
  const int references = EdsSimLiveReferenceCount();
  facade.releaseRef(stream);
  EXPECT_EQ(EdsSimLiveReferenceCount(), references - 1);
}

TEST_F(FacadeTest, AFacadeWithTwoCamerasTakesAPictureWithTheNikonBaseWhileBothFlagsAreSet) {
  attach(1, true);
  Camera& facade = open();
  // The flags are used as construction set them, with no call to select, which is the state of a
  // program that has just found two cameras.
  ASSERT_TRUE(facade.nikonSelected && facade.canonSelected);
  clearRecords();
  facade.captureToMemory();
  EXPECT_EQ(nikonStarts(capCapture), 1);
  EXPECT_EQ(canonCommands(kEdsCmdTakePicture), 0);
  ASSERT_NE(deliveredPicture, nullptr);
  // The stored size is signed and the simulator's is unsigned; the cast keeps the comparison
  // between like types.
  EXPECT_EQ(static_cast<std::uint32_t>(deliveredSize), simulator.api.LastDeliveredSize());
}

}  // namespace
