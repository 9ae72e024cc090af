// Start and end of the Nikon session.
#include <string>

#include "backend/nikon/NikonTestSupport.h"
#include "nikon/MaidCommands.h"
#include "nikon/MaidEvents.h"
#include "nikon/MaidTree.h"
#include "nikon/ModuleFile.h"
#include "shared/TransferState.h"

namespace nikontest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Installs the module and connects sim, but leaves the camera unopened. A test can thus change the
// simulated camera first and then watch start-up meet it.
class SessionTest : public NikonTest {
 protected:
  void SetUp() override {
    NikonTest::SetUp();
    prepareModule();
  }
};

// Whether the texts appear in `text` in the order given.
bool appearInOrder(const std::string& text, std::initializer_list<std::string> parts) {
  // Each search begins behind the previous match. In "abab" the parts "ab" and "ab" are found at 0
  // and 2, and a third "ab" would fail. Text between the parts is ignored, so additional lines do
  // not break a test.
  std::size_t from = 0;
  for (const std::string& part : parts) {
    const std::size_t at = text.find(part, from);
    if (at == std::string::npos) return false;
    from = at + part.size();
  }
  return true;
}

TEST_F(SessionTest, StartUpOpensTheModuleAndTheFirstSource) {
  NikonCamera& nikon = openCamera();
  EXPECT_EQ(nikon.nikonPresent, 1);
  ASSERT_NE(nikon.moduleRecord, nullptr);
  ASSERT_NE(nikon.sourceRecord, nullptr);
  EXPECT_EQ(nikon.sourceRecord->id, 1u);
  EXPECT_EQ(nikon.sourceRecord->parent, nikon.moduleRecord);
  EXPECT_EQ(nikon.moduleRecord->id, 0x8000u);
  // The object leads back to its record, so code that is handed just the object can find its place
  // in the tree.
  EXPECT_EQ(nikon.moduleRecord->object->clientRef, nikon.moduleRecord);
  EXPECT_GT(nikon.moduleRecord->capCount, 0u);
  EXPECT_GT(nikon.sourceRecord->capCount, 0u);
  EXPECT_EQ(cameratype, 69u);
  EXPECT_STREQ(nikon.cameraName(), "Corvid 7100");
  EXPECT_TRUE(appearInOrder(debugText(), {"Nikon constructor called\n", "InitRefObj\n", "module object opened\n",
                                          "enumcapabilities\n", "call back function set\n", "ulsrcid is 1\n",
                                          "cameratype is 69\n"}))
      << debugText();
  EXPECT_EQ(sim.OpenObjectCount(objectModule), 1u);
  EXPECT_EQ(sim.OpenObjectCount(objectSource), 1u);
}

TEST_F(SessionTest, ModuleModeIsSetToOneWhenTheModuleOffersIt) {
  openCamera();
  const auto sets = nikonSets(sim, kNkMAIDCapability_ModuleMode);
  // A single entry shows that start-up sets the mode once and does not repeat it.
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].objectType, objectModule);
  EXPECT_EQ(sets[0].dataType, typeUnsigned);
  EXPECT_EQ(sets[0].value, 1);
}

TEST_F(SessionTest, WithoutModuleModeNothingIsSetAndStartUpGoesOn) {
  // Has to happen before openCamera, because the capabilities are read while the camera is
  // constructed.
  sim.RemoveCapability(objectModule, kNkMAIDCapability_ModuleMode);
  NikonCamera& nikon = openCamera();
  EXPECT_TRUE(nikonSets(sim, kNkMAIDCapability_ModuleMode).empty());
  EXPECT_EQ(nikon.nikonPresent, 1);
}

TEST_F(SessionTest, AFailedModuleModeSetIsOnlyReported) {
  // This failure is reported and passed over, unlike the steps listed for StartUpFailureTest,
  // which end start-up and leave no module record.
  sim.FailCommand(commandSet, kNkMAIDCapability_ModuleMode, resultNotSupported, 1);
  NikonCamera& nikon = openCamera();
  EXPECT_THAT(debugText(), HasSubstr("Failed in setting kNkMAIDCapability_ModuleMode."));
  EXPECT_EQ(nikon.nikonPresent, 1);
}

TEST_F(SessionTest, NoSourceMeansNoCamera) {
  // The module can still be loaded and opened. Start-up fails later, when it looks for a source to
  // choose.
  sim.SetCameraPresent(0);
  NikonCamera& nikon = openCamera();
  EXPECT_EQ(nikon.nikonPresent, 0);
  EXPECT_EQ(nikon.sourceRecord, nullptr);
  EXPECT_TRUE(appearInOrder(debugText(), {"There is no Source object.\n0. Exit\n>", "source not found\n"}))
      << debugText();
}

TEST_F(SessionTest, SourceIdZeroCountsAsNoCamera) {
  // Without the announcement no event opens the source beforehand, so start-up has to judge the id
  // itself. Zero is also the number of the "0. Exit" choice and cannot stand for a camera.
  sim.SetAnnounceSource(0);
  sim.SetSourceId(0);
  NikonCamera& nikon = openCamera();
  EXPECT_EQ(nikon.nikonPresent, 0);
  EXPECT_STREQ(nikon.cameraName(), "");
  EXPECT_THAT(debugText(), HasSubstr("oops no nikon cameras\n"));
}

TEST_F(SessionTest, ASourceOpenedByTheAddChildEventIsNotOpenedTwice) {
  NikonCamera& nikon = openCamera();
  // The event arrives during start-up and opens the source, so start-up must look in the tree
  // before opening one. A second opening would print this line and could leave two children.
  EXPECT_THAT(debugText(), Not(HasSubstr("Source object is opened.\n")));
  EXPECT_EQ(nikon.moduleRecord->childCount, 1u);
  EXPECT_EQ(sim.OpenObjectCount(objectSource), 1u);
  EXPECT_EQ(nikon.nikonPresent, 1);
}

TEST_F(SessionTest, AnUnannouncedSourceIsOpenedByStartUp) {
  sim.SetAnnounceSource(0);
  NikonCamera& nikon = openCamera();
  EXPECT_THAT(debugText(), HasSubstr("ulsrcid is 1\nSource object is opened.\n"));
  EXPECT_EQ(nikon.moduleRecord->childCount, 1u);
  ASSERT_NE(nikon.sourceRecord, nullptr);
  MaidCallback callback{};
  ASSERT_EQ(sim.GetCallback(objectSource, MAIDSIM_ANY, capEventCallback, &callback), 1);
  // A source opened by start-up needs the same wiring as any other: the event procedure, and its
  // own record as refCon so that an event can be matched to the source.
  EXPECT_EQ(callback.proc, reinterpret_cast<void*>(&onSourceEvent));
  EXPECT_EQ(callback.refCon, nikon.sourceRecord);
}

TEST_F(SessionTest, ANameThatCannotBeReadKeepsTheCamera) {
  // nikonPresent does not depend on the name. A failed read leaves an empty string and the camera
  // stays usable.
  sim.FailCommand(commandGet, capName, resultNotSupported, 0);
  NikonCamera& nikon = openCamera();
  EXPECT_EQ(nikon.nikonPresent, 1);
  EXPECT_STREQ(nikon.cameraName(), "");
  EXPECT_THAT(debugText(), HasSubstr("get camera name failed\n"));
}

TEST_F(SessionTest, ALongNameIsCutToItsSlot) {
  const std::string longName(300, 'N');
  sim.SetCameraName(longName.c_str());
  NikonCamera& nikon = openCamera();
  // Of the 300 characters 79 are kept, which together with the terminating zero take 80 bytes.
  EXPECT_EQ(std::string(nikon.cameraName()), std::string(79, 'N'));
}

TEST_F(SessionTest, TheModuleGetsItsCallbacks) {
  NikonCamera& nikon = openCamera();
  MaidCallback callback{};
  ASSERT_EQ(sim.GetCallback(objectModule, MAIDSIM_ANY, capEventCallback, &callback), 1);
  EXPECT_EQ(callback.proc, reinterpret_cast<void*>(&onModuleEvent));
  EXPECT_EQ(callback.refCon, nikon.moduleRecord);
  // For the request and progress callbacks the procedure alone is compared; the module's record is
  // checked on the event callback above.
  ASSERT_EQ(sim.GetCallback(objectModule, MAIDSIM_ANY, capUserRequestCallback, &callback), 1);
  EXPECT_EQ(callback.proc, reinterpret_cast<void*>(&onUserRequest));
  ASSERT_EQ(sim.GetCallback(objectModule, MAIDSIM_ANY, capProgressCallback, &callback), 1);
  EXPECT_EQ(callback.proc, reinterpret_cast<void*>(&onProgress));
}

TEST_F(SessionTest, DestructionClosesEverythingAndReleasesTheModule) {
  openCamera();
  clearDebug();
  closeCamera();
  EXPECT_EQ(debugText(), "This sample program has terminated.\n");
  // MAIDSIM_ANY counts objects of all types, so a source left open would be noticed as well as the
  // module.
  EXPECT_EQ(sim.OpenObjectCount(MAIDSIM_ANY), 0u);
  EXPECT_EQ(moduleLibrary, nullptr);
  // The entry point lies inside the library, so the pointer must not survive the library's
  // release.
  EXPECT_EQ(maidEntryPoint, nullptr);
}

TEST_F(SessionTest, AModuleThatCannotBeClosedIsStillReleased) {
  openCamera();
  // The failed close is reported, yet destruction goes on to release the library. Stopping there
  // would leave it loaded after the camera is gone.
  sim.FailCommand(commandClose, MAIDSIM_ANY, resultUnexpectedError, 1);
  clearDebug();
  closeCamera();
  EXPECT_EQ(debugText(), "Module object can not be closed.\nThis sample program has terminated.\n");
  EXPECT_EQ(moduleLibrary, nullptr);
}

// Start-up failures before the source: the texts, no camera, and nothing left to destroy.
struct StartUpFailure {
  const char* name;
  std::uint32_t command;
  // MAIDSIM_ANY where the failing command is not tied to one capability.
  std::uint32_t capability;
  // Searched for as one piece, so the messages must follow each other directly. The first
  // enumeration message has no line break, which is why the next one runs on behind it.
  const char* texts;
};

// GoogleTest finds this function through the argument's namespace. Without it a failing case would
// be shown as the raw bytes of the struct.
void PrintTo(const StartUpFailure& failure, std::ostream* out) { *out << failure.name; }

// SessionTest already derives from ::testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StartUpFailureTest : public SessionTest, public ::testing::WithParamInterface<StartUpFailure> {};

TEST_P(StartUpFailureTest, LeavesNoModuleRecord) {
  const StartUpFailure& failure = GetParam();
  sim.FailCommand(failure.command, failure.capability, resultUnexpectedError, 1);
  NikonCamera& nikon = openCamera();
  EXPECT_EQ(nikon.nikonPresent, 0);
  EXPECT_EQ(nikon.moduleRecord, nullptr);
  EXPECT_THAT(debugText(), HasSubstr(failure.texts));
  EXPECT_EQ(moduleLibrary, nullptr);
  // Start-up has already released the library, so destruction must stay silent and omit even the
  // usual line about termination.
  clearDebug();
  closeCamera();
  EXPECT_EQ(debugText(), "");
}

// The rows fail start-up at successive steps: opening the module, counting its capabilities,
// reading their table and setting the event callback. The lambda turns each name into part of the
// test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Steps, StartUpFailureTest,
    ::testing::Values(StartUpFailure{"Open", commandOpen, MAIDSIM_ANY, "Module object can't be opened.\n"},
                      StartUpFailure{"Count", commandCapabilityCount, MAIDSIM_ANY,
                                     "Failed in enumeration of capabilities.get enumcapabilities failed\n"},
                      StartUpFailure{"Table", commandCapabilityTable, MAIDSIM_ANY,
                                     "Failed in enumeration of capabilities.get enumcapabilities failed\n"},
                      StartUpFailure{"Callback", commandSet, capEventCallback,
                                     "Failed in setting a call back function."}),
    [](const ::testing::TestParamInfo<StartUpFailure>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nikontest
