// The settings lists, their setters, contrast focusing and the battery level.
#include <string>

#include "backend/nikon/NikonTestSupport.h"
#include "shared/TransferState.h"

namespace nikontest {
namespace {

using ::testing::HasSubstr;

// Loads the camera's setting lists through a simulated module and checks what lands in the
// camera's counts, current entries and text slots, and which sets reach the module. A test first
// arranges the simulator with values, lists or failures, then calls a load or set method, then
// reads the camera's fields, the debug text or the simulator's records. A capability that is
// removed or altered in the simulator is announced with a queued eventCapChange, and pollModule
// delivers it before the list is loaded.
class ListsTest : public OpenedCameraTest {
 protected:
  void SetUp() override {
    // A fatal assertion only leaves the function it stands in, so the macro is needed to stop here
    // when the camera could not be opened.
    ASSERT_NO_FATAL_FAILURE(OpenedCameraTest::SetUp());
    // Drops what opening printed, so that the debug text holds only the output of the test itself.
    clearDebug();
  }

  // The current entry is given as a 0-based index. The size comes from the string, not from a
  // terminator, because the packed bytes contain zeros of their own.
  void setTexts(std::uint32_t capability, const std::string& packed, std::uint32_t current) {
    ASSERT_EQ(sim.SetTextList(capability, packed.data(), static_cast<std::uint32_t>(packed.size()), current), 0);
  }

  // Texts back to back, each with its terminator.
  static std::string packed(const std::vector<std::string>& texts) {
    std::string bytes;
    // The terminator is appended as a character and counts in the length: "a" and "bc" give 5
    // bytes.
    for (const std::string& text : texts) bytes += text + '\0';
    return bytes;
  }
};

TEST_F(ListsTest, TheIsoListHoldsTheCamerasTextsAndCurrentEntry) {
  // The returned entry counts from 1 while the texts count from 0, so entry 2 is isoTexts()[1],
  // the "100" below.
  EXPECT_EQ(camera->loadIsoList(), 2);
  EXPECT_EQ(camera->isoCount, 21);
  EXPECT_EQ(camera->isoCurrent, 2);
  EXPECT_STREQ(camera->isoTexts()[0], "Lo 1");
  EXPECT_STREQ(camera->isoTexts()[1], "100");
  EXPECT_STREQ(camera->isoTexts()[20], "Hi 1");
  // Entry numbers are padded to two columns, hence the space before 1 and none before 21.
  EXPECT_THAT(debugText(), HasSubstr(" 1. Lo 1\n 2. 100\n"));
  EXPECT_THAT(debugText(), HasSubstr("21. Hi 1\nCurrent Setting: 2\n"));
  const MaidCapInfo* entry = findCapability(camera->sourceRecord, capIsoSensitivity);
  ASSERT_NE(entry, nullptr);
  EXPECT_THAT(debugText(), HasSubstr("[" + std::string(entry->description) + "]\n"));
}

TEST_F(ListsTest, ATableChangeDuringTheReadIsHarmless) {
  // Delivered in the first poll of the read: the source's table is replaced under it.
  sim.QueueEvent(objectSource, MAIDSIM_ANY, eventCapChange, 0);
  EXPECT_EQ(camera->loadIsoList(), 2);
  EXPECT_EQ(camera->isoCount, 21);
  // Queued anew, so that the AF mode read has a change delivered under it as well.
  sim.QueueEvent(objectSource, MAIDSIM_ANY, eventCapChange, 0);
  camera->loadAFModeList();
  EXPECT_EQ(camera->nofafmode, 3);
}

TEST_F(ListsTest, CurrentIsoIndexFourGivesFive) {
  ASSERT_EQ(sim.SetValue(capIsoSensitivity, 4), 0);
  EXPECT_EQ(camera->loadIsoList(), 5);
  EXPECT_EQ(camera->isoCurrent, 5);
}

TEST_F(ListsTest, AnEmptyListGivesNoTextsAndTheCurrentValuePlusOne) {
  // A stale count, so that the 0 below can only come from the load.
  camera->isoCount = 7;
  // No bytes at all make the list empty; a lone terminator would be one empty text. The current
  // index 0 still comes back as 1, although no text belongs to it.
  setTexts(capIsoSensitivity, "", 0);
  EXPECT_EQ(camera->loadIsoList(), 1);
  EXPECT_EQ(camera->isoCount, 0);
  EXPECT_EQ(camera->isoCurrent, 1);
}

TEST_F(ListsTest, EveryListFillsItsOwnSlots) {
  EXPECT_EQ(camera->loadCompressionList(), 3);
  EXPECT_EQ(camera->compressionCount, 7);
  EXPECT_STREQ(camera->compressionTexts()[4], "RAW + JPEG Basic");
  EXPECT_EQ(camera->loadImageSizeList(), 1);
  EXPECT_EQ(camera->imageSizeCount, 3);
  EXPECT_EQ(camera->imageSizeCurrent, 1);
  EXPECT_STREQ(imageSizeTexts[2], "2992x2000");
  EXPECT_EQ(camera->loadWhiteBalanceList(), 1);
  EXPECT_EQ(camera->whiteBalanceCount, 9);
  EXPECT_STREQ(whiteBalanceTexts[7], "Choose color temp.");
}

// More texts than slots, and texts longer than a slot, for each list.
struct ListBounds {
  const char* name;
  std::uint32_t capability;
  int slots;
  std::size_t slotSize;
};

// GoogleTest finds this overload through the namespace of the type and prints the list's name
// instead of the raw bytes of the struct.
void PrintTo(const ListBounds& list, std::ostream* out) { *out << list.name; }

// Maps a capability to its load method, count and texts, so that one test body serves all four
// lists.
class ListBoundsTest : public ListsTest, public ::testing::WithParamInterface<ListBounds> {
 protected:
  std::int32_t load(std::uint32_t capability) {
    switch (capability) {
      case capIsoSensitivity: return camera->loadIsoList();
      case capCompression: return camera->loadCompressionList();
      case capImageSize: return camera->loadImageSizeList();
      // White balance is the default in all three switches. A further list needs its own case in
      // each of them, or it would be checked against the white balance slots.
      default: return camera->loadWhiteBalanceList();
    }
  }
  std::int32_t count(std::uint32_t capability) {
    switch (capability) {
      case capIsoSensitivity: return camera->isoCount;
      case capCompression: return camera->compressionCount;
      case capImageSize: return camera->imageSizeCount;
      default: return camera->whiteBalanceCount;
    }
  }
  const char* text(std::uint32_t capability, int index) {
    switch (capability) {
      case capIsoSensitivity: return camera->isoTexts()[index];
      case capCompression: return camera->compressionTexts()[index];
      case capImageSize: return imageSizeTexts[index];
      default: return whiteBalanceTexts[index];
    }
  }
};

TEST_P(ListBoundsTest, CountsAndTextsStayInsideTheSlots) {
  const ListBounds& list = GetParam();
  std::vector<std::string> texts;
  // Five texts more than there are slots, each over 300 characters and so longer than the widest
  // slot of 200 bytes. The number in front tells the texts apart, so a text in the wrong slot is
  // noticed.
  for (int i = 0; i < list.slots + 5; ++i) texts.push_back("T" + std::to_string(i) + std::string(300, 'x'));
  setTexts(list.capability, packed(texts), 0);
  EXPECT_EQ(load(list.capability), 1);
  EXPECT_EQ(count(list.capability), list.slots);
  // The last slot shows both cuts at once. For image sizes 8 texts are sent and 3 kept, and the
  // last one is "T2" with 27 x, which is 29 characters and the terminator in 30 bytes.
  EXPECT_EQ(std::string(text(list.capability, list.slots - 1)), texts[list.slots - 1].substr(0, list.slotSize - 1));
}

// The slot counts and sizes have to follow the text arrays that the lists are loaded into.
INSTANTIATE_TEST_SUITE_P(Lists, ListBoundsTest,
                         ::testing::Values(ListBounds{"Iso", capIsoSensitivity, 50, 200},
                                           ListBounds{"Compression", capCompression, 50, 200},
                                           ListBounds{"ImageSize", capImageSize, 3, 30},
                                           ListBounds{"WhiteBalance", capWhiteBalance, 15, 20}),
                         [](const ::testing::TestParamInfo<ListBounds>& info) { return std::string(info.param.name); });

TEST_F(ListsTest, AListTheCameraLacksStaysAsItWas) {
  camera->loadWhiteBalanceList();
  sim.RemoveCapability(objectSource, capWhiteBalance);
  sim.QueueEvent(objectSource, MAIDSIM_ANY, eventCapChange, 0);
  pollModule();
  // 0 stands for a failed load; it cannot be mistaken for an entry, because the first entry is 1.
  EXPECT_EQ(camera->loadWhiteBalanceList(), 0);
  EXPECT_EQ(camera->whiteBalanceCount, 9);
  EXPECT_EQ(camera->whiteBalanceCurrent, 1);
  EXPECT_STREQ(whiteBalanceTexts[0], "Auto");
}

TEST_F(ListsTest, AListThatCannotBeReadStaysAsItWas) {
  camera->loadIsoList();
  sim.FailCommand(commandGetArray, capIsoSensitivity, resultUnexpectedError, 1);
  // Moves the camera's current value, so that a load which took it in spite of the failed array
  // read would show 7 instead of 2.
  ASSERT_EQ(sim.SetValue(capIsoSensitivity, 6), 0);
  EXPECT_EQ(camera->loadIsoList(), 0);
  EXPECT_EQ(camera->isoCount, 21);
  EXPECT_EQ(camera->isoCurrent, 2);
}

TEST_F(ListsTest, AListWhoseReadFailsWhenItCompletesStaysAsItWas) {
  camera->loadIsoList();
  // Unlike a refused call, the read is accepted here and fails only when it completes. The texts
  // must not be replaced before that result is known.
  sim.SetLateFailure(commandGetArray, capIsoSensitivity, 1, resultUnexpectedError);
  ASSERT_EQ(sim.SetValue(capIsoSensitivity, 6), 0);
  EXPECT_EQ(camera->loadIsoList(), 0);
  EXPECT_EQ(camera->isoCount, 21);
  EXPECT_EQ(camera->isoCurrent, 2);
  EXPECT_STREQ(camera->isoTexts()[20], "Hi 1");
}

// Each setter sends the 0-based index as an unsigned value of its capability.
struct Setter {
  const char* name;
  std::uint32_t capability;
  // A pointer to member lets one test body call each of the four setters.
  bool (NikonCamera::*set)(std::int32_t);
};

void PrintTo(const Setter& setter, std::ostream* out) { *out << setter.name; }

class SetterTest : public ListsTest, public ::testing::WithParamInterface<Setter> {};

TEST_P(SetterTest, SendsTheIndex) {
  // The member is selected after camera is dereferenced and GetParam().set is evaluated, but a
  // call binds tighter than the selection, so the outer parentheses are required.
  EXPECT_TRUE((*camera.*GetParam().set)(2));
  EXPECT_EQ(sim.GetValue(GetParam().capability), 2);
  // Fetched before the refused call with 500 below, so exactly the one accepted set is expected.
  const auto sets = nikonSets(sim, GetParam().capability);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].objectType, objectSource);
  EXPECT_EQ(sets[0].dataType, typeUnsigned);
  EXPECT_EQ(sets[0].value, 2);
  EXPECT_FALSE((*camera.*GetParam().set)(500)) << "outside the list";
}

TEST_P(SetterTest, ASetThatFailsWhenItCompletesIsRefused) {
  const std::int64_t before = sim.GetValue(GetParam().capability);
  // The module accepts the set and fails it at a later poll, so the setter can only return false
  // if it waits for the completion.
  sim.SetLateFailure(commandSet, GetParam().capability, 2, resultDeviceBusy);
  EXPECT_FALSE((*camera.*GetParam().set)(2));
  EXPECT_EQ(sim.GetValue(GetParam().capability), before);
}

INSTANTIATE_TEST_SUITE_P(Lists, SetterTest,
                         ::testing::Values(Setter{"Iso", capIsoSensitivity, &NikonCamera::setIso},
                                           Setter{"Compression", capCompression, &NikonCamera::setCompression},
                                           Setter{"ImageSize", capImageSize, &NikonCamera::setImageSize},
                                           Setter{"WhiteBalance", capWhiteBalance, &NikonCamera::setWhiteBalance}),
                         [](const ::testing::TestParamInfo<Setter>& info) { return std::string(info.param.name); });

// afModeValues holds the camera's own mode values, and afinde is a position in that table, not a
// value. In the debug text "1 : 2 : AF-F" reads position, value, text, while "Current Setting"
// counts from 1.
TEST_F(ListsTest, AFModesShowTheirTexts) {
  camera->loadAFModeList();
  EXPECT_EQ(camera->nofafmode, 3);
  EXPECT_EQ(camera->afinde, 0);
  EXPECT_EQ(afModeValues[0], 0u);
  EXPECT_EQ(afModeValues[1], 2u);
  EXPECT_EQ(afModeValues[2], 3u);
  EXPECT_STREQ(afModeText(afModeValues[0]), "AF-S");
  EXPECT_STREQ(afModeText(afModeValues[1]), "AF-F");
  EXPECT_STREQ(afModeText(afModeValues[2]), "MF(fix)");
  EXPECT_THAT(debugText(), HasSubstr("Current Setting: 1\n0 : 0 : AF-S\n1 : 2 : AF-F\n2 : 3 : MF(fix)\n0:0 1:2\n"
                                     "nofafmode:3 afinde:0\n"));
}

TEST_F(ListsTest, TheAFIndexStaysZeroBased) {
  const std::uint32_t values[] = {4, 1};
  // The last argument is the current position. Position 1 stays 1 in afinde, where the ISO list
  // would report 2.
  ASSERT_EQ(sim.SetAFModeValues(values, 2, 1), 0);
  camera->loadAFModeList();
  EXPECT_EQ(camera->nofafmode, 2);
  EXPECT_EQ(camera->afinde, 1);
  EXPECT_STREQ(afModeText(afModeValues[0]), "MF");
  EXPECT_STREQ(afModeText(afModeValues[1]), "NA");
}

TEST_F(ListsTest, MoreAFModesThanTheTableHoldsAreCut) {
  const std::uint32_t values[] = {0, 2, 3, 4, 9};
  ASSERT_EQ(sim.SetAFModeValues(values, 5, 4), 0);
  camera->loadAFModeList();
  EXPECT_EQ(camera->nofafmode, 3);
  EXPECT_EQ(afModeValues[2], 3u);
  // Only the count and the values are cut to three. The current position is kept as the camera
  // gave it, so it can lie at or above nofafmode.
  EXPECT_EQ(camera->afinde, 4);
}

TEST_F(ListsTest, AnAFModeWithoutTextIsShownAsUnknown) {
  const std::uint32_t values[] = {7};
  ASSERT_EQ(sim.SetAFModeValues(values, 1, 0), 0);
  camera->loadAFModeList();
  EXPECT_STREQ(afModeText(afModeValues[0]), "unknown");
  EXPECT_THAT(debugText(), HasSubstr("0 : 7 : unknown\n"));
  EXPECT_STREQ(afModeText(5), "unknown");
}

TEST_F(ListsTest, AnAFModeListOfTheWrongTypeIsNotRead) {
  // A count no load can produce, since at most three modes are kept; it shows that the list was
  // left alone.
  camera->nofafmode = 9;
  sim.SetCapabilityType(objectSource, capAFMode, capTypeUnsigned);
  sim.QueueEvent(objectSource, MAIDSIM_ANY, eventCapChange, 0);
  pollModule();
  camera->loadAFModeList();
  EXPECT_EQ(camera->nofafmode, 9);
}

TEST_F(ListsTest, SetAFModeSendsTheIndexAsEnumerationValue) {
  EXPECT_TRUE(camera->setAFMode(2));
  const auto sets = nikonSets(sim, capAFMode);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].dataType, typeEnumRef);
  // The position is sent, not the mode value: position 2 of the default list holds the value 3.
  EXPECT_EQ(sets[0].value, 2);
  EXPECT_EQ(sim.GetValue(capAFMode), 2);
}

TEST_F(ListsTest, TheAFAreaIsReadAndSet) {
  camera->loadAFArea();
  EXPECT_EQ(camera->nofafarea, 3);
  EXPECT_EQ(camera->afareainde, 2);
  EXPECT_THAT(debugText(), HasSubstr("nofafarea:3 afareainde:2\n"));
  EXPECT_TRUE(camera->setAFArea(1));
  EXPECT_EQ(sim.GetValue(capAFArea), 1);
  const auto sets = nikonSets(sim, capAFArea);
  // Loading the area sent nothing; the single record comes from setAFArea.
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].dataType, typeUnsigned);
}

TEST_F(ListsTest, TheBatteryLevelIsTheCamerasInteger) {
  EXPECT_EQ(camera->batteryLevel(), 87);
  // A negative level is passed on as it is. It does not mean a failed read, which gives 0.
  ASSERT_EQ(sim.SetValue(capBatteryLevel, -1), 0);
  EXPECT_EQ(camera->batteryLevel(), -1);
}

TEST_F(ListsTest, ABatteryOfTheWrongTypeGivesZero) {
  // The capability still exists but is no longer an integer; the simulated level of 87 must not be
  // returned.
  sim.SetCapabilityType(objectSource, capBatteryLevel, capTypeUnsigned);
  sim.QueueEvent(objectSource, MAIDSIM_ANY, eventCapChange, 0);
  pollModule();
  EXPECT_EQ(camera->batteryLevel(), 0);
}

TEST_F(ListsTest, ABatteryThatCannotBeReadGivesZero) {
  sim.FailCommand(commandGet, capBatteryLevel, resultDeviceBusy, 1);
  EXPECT_EQ(camera->batteryLevel(), 0);
}

TEST_F(ListsTest, ContrastFocusWithLiveViewOffDoesNothing) {
  liveViewOn = 0;
  // Forgets the sets made so far, so that the count of 0 covers contrastAF alone.
  sim.ClearRecords();
  camera->contrastAF();
  EXPECT_EQ(sim.SetRecordCount(), 0u);
  EXPECT_EQ(debugText(), "");
}

TEST_F(ListsTest, ContrastFocusRunsWhileLiveViewRuns) {
  // Two states are needed: this switches the camera's live view, and liveViewOn is the flag that
  // contrastAF looks at before it sends anything.
  camera->startLiveView();
  liveViewOn = 1;
  camera->contrastAF();
  const auto sets = nikonSets(sim, capContrastAF);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].dataType, typeUnsigned);
  EXPECT_EQ(sets[0].value, 0);
  EXPECT_THAT(debugText(), ::testing::Not(HasSubstr("contrast AF command failed\n")));
}

TEST_F(ListsTest, AFailedContrastFocusIsReported) {
  liveViewOn = 1;  // the window's flag without the camera's live view: the camera refuses
  camera->contrastAF();
  EXPECT_THAT(debugText(), HasSubstr("contrast AF command failed\n"));
}

}  // namespace
}  // namespace nikontest
