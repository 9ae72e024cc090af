// The event callbacks of the four object types.
#include <string>

#include "backend/nikon/NikonTestSupport.h"
#include "nikon/MaidCommands.h"
#include "nikon/MaidEvents.h"
#include "nikon/RecordCommands.h"

namespace nikontest {
namespace {

using ::testing::HasSubstr;

// Drives the event handlers of module, source, item and data objects through a simulated camera
// and checks the text they print and the object records they leave behind. The fixture captures
// one picture so that all four object types are open. Most tests then queue an event in the
// simulator and poll the module, which runs the handler; the outcome is read from captured stdout,
// from the program's records and from the simulator's own count of open objects. Tests that close
// the item must look it up again by id, since the fixture's pointer refers to the closed record.
class EventsTest : public OpenedCameraTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp only returns from that function, so without this wrapper
    // the lines below would run on a camera that may not be open.
    ASSERT_NO_FATAL_FAILURE(OpenedCameraTest::SetUp());
    // An item with its image data object stays open after this capture.
    sim.SetRemoveObject(0);
    captureStdout([this] { camera->captureToFile(); });
    // Exactly one child is required, so children[0] below can only be the item just captured.
    ASSERT_EQ(camera->sourceRecord->childCount, 1u);
    item = camera->sourceRecord->children[0];
    // Data object 1 must be open because deliver() addresses data object events to id 1.
    ASSERT_NE(findChild(item, 1), nullptr);
  }

  // Delivers one event to an open object and returns what the program printed.
  std::string deliver(std::uint32_t objectType, std::uint32_t event, std::uint64_t data) {
    // Items are addressed by their own id, data objects by 1, and module and source by the
    // wildcard. The item pointer is read only for item events, so module and source events can
    // still be delivered after the item is closed.
    const std::uint32_t id = objectType == objectItem ? item->id : objectType == objectDataObj ? 1 : MAIDSIM_ANY;
    EXPECT_EQ(sim.QueueEvent(objectType, id, event, data), 0);
    return captureStdout([this] { pollModule(); });
  }

  // Borrowed from the source record's children; stale once the item is closed, even if the same id
  // is opened again.
  RefObj* item = nullptr;
};

// One row of the event table: the texts the four object types print.
struct EventRow {
  const char* name;
  std::uint32_t event;
  // Payload sent with the event. Its print format depends on the event: 0x2A appears as "ID=0x2A"
  // in the video text, while 12 appears as "error(12)".
  std::uint64_t data;
  const char* module;
  const char* source;
  const char* item;
  const char* data_;
};

// GoogleTest finds this overload through the row's namespace and shows the name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const EventRow& row, std::ostream* out) { *out << row.name; }

class EventTableTest : public EventsTest, public ::testing::WithParamInterface<EventRow> {};

// One open camera serves all four deliveries of a row, so an event placed in the table must leave
// the item and its data object 1 open. For RecordingStopped, only the source prints "Recording was
// stopped by error(12).", and the other three print their default text.
TEST_P(EventTableTest, EachObjectTypePrintsItsText) {
  const EventRow& row = GetParam();
  EXPECT_EQ(deliver(objectModule, row.event, row.data), row.module);
  EXPECT_EQ(deliver(objectSource, row.event, row.data), row.source);
  EXPECT_EQ(deliver(objectItem, row.event, row.data), row.item);
  EXPECT_EQ(deliver(objectDataObj, row.event, row.data), row.data_);
}

constexpr const char* moduleDefault = "Detected unknown Event to the Module object.\n";
constexpr const char* sourceDefault = "Detected unknown Event to the Source object.\n";
constexpr const char* itemDefault = "Detected unknown Event to the Item object.\n";
constexpr const char* dataDefault = "Detected unknown Event to the Data object.\n";

// Texts are compared whole, so a missing newline, as in "1st Capture Complete.", is part of the
// expectation, and "" demands silence. Row names become test name suffixes and must therefore be
// unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Table, EventTableTest,
    ::testing::Values(
        EventRow{"WarmingUp", 2, 0, "Event_WarmingUp to Module object is not supported.\n",
                 "Event_WarmingUp to Source object is not supported.\n",
                 "Event_WarmingUp to Item object is not supported.\n",
                 "Event_WarmingUp to Data object is not supported.\n"},
        EventRow{"WarmedUp", 3, 0, "Event_WarmedUp to Module object is not supported.\n",
                 "Event_WarmedUp to Source object is not supported.\n",
                 "Event_WarmedUp to Item object is not supported.\n",
                 "Event_WarmedUp to Data object is not supported.\n"},
        EventRow{"OrphanedChildren", 5, 0, "", "", "", "Event_OrphanedChildren to Data object is not supported.\n"},
        EventRow{"ValueChanged", 6, 0x8117, "The value of Capability(CapID=0x8117) was changed.\n",
                 "The value of Capability(CapID=0x8117) was changed.\n",
                 "The value of Capability(CapID=0x8117) was changed.\n",
                 "The value of Capability(CapID=0x8117) was changed.\n"},
        EventRow{"PreviewImage", 263, 0, moduleDefault, "Event_AddPreviewImage to Item object is not supported.\n",
                 itemDefault, dataDefault},
        EventRow{"CaptureComplete", 264, 0, moduleDefault, "", itemDefault, dataDefault},
        EventRow{"VideoInCard", 265, 0x2A, moduleDefault, "a Video object(ID=0x2A) added in card.\n", itemDefault,
                 dataDefault},
        EventRow{"RecordingStopped", 266, 12, moduleDefault, "Recording was stopped by error(12).\n", itemDefault,
                 dataDefault},
        EventRow{"FirstCapture", 268, 0, moduleDefault, "1st Capture Complete.", itemDefault, dataDefault},
        EventRow{"MirrorUpCancel", 269, 0, moduleDefault, "MirrorUp Cancel Complete.", itemDefault, dataDefault},
        EventRow{"MovieRecord", 277, 0, moduleDefault, "Movie Record  Complete.", itemDefault, dataDefault},
        EventRow{"Unknown", 300, 0, moduleDefault, sourceDefault, itemDefault, dataDefault}),
    [](const ::testing::TestParamInfo<EventRow>& info) { return std::string(info.param.name); });

TEST_F(EventsTest, DataObjectsHaveNoChildren) {
  // The module never announces children of a data object; the handler is called as it would be.
  RefObj* image = findChild(item, dataKindImage);
  EXPECT_EQ(captureStdout([&] { onDataEvent(image, eventAddChild, 5); }),
            "Event_AddChild to Data object is not supported.\n");
  EXPECT_EQ(captureStdout([&] { onDataEvent(image, eventRemoveChild, 5); }),
            "Event_RemoveChild to Data object is not supported.\n");
  // The id 5 passed to both calls must not have been recorded as a child.
  EXPECT_EQ(image->childCount, 0u);
}

TEST_F(EventsTest, AnAddedChildOfAnItemIsOpened) {
  // The thumbnail is already open after SetUp; closing it first gives the add event something to
  // open.
  ASSERT_TRUE(closeChild(item, dataKindThumbnail));
  ASSERT_EQ(findChild(item, dataKindThumbnail), nullptr);
  EXPECT_EQ(deliver(objectItem, eventAddChild, dataKindThumbnail), "");
  RefObj* thumbnail = findChild(item, dataKindThumbnail);
  ASSERT_NE(thumbnail, nullptr);
  MaidCallback callback{};
  // Asks the simulator which callback the reopened object has, since a record alone would not show
  // that its later events reach onDataEvent.
  ASSERT_EQ(sim.GetCallback(objectDataObj, dataKindThumbnail, capEventCallback, &callback), 1);
  EXPECT_EQ(callback.proc, reinterpret_cast<void*>(&onDataEvent));
}

TEST_F(EventsTest, ARemovedChildIsClosed) {
  // Saved now because the second event closes the item, after which its record must not be read.
  const std::uint32_t itemId = item->id;
  deliver(objectItem, eventRemoveChild, 1);
  EXPECT_EQ(findChild(item, 1), nullptr);
  deliver(objectSource, eventRemoveChild, itemId);
  EXPECT_EQ(findChild(camera->sourceRecord, itemId), nullptr);
  EXPECT_EQ(sim.OpenObjectCount(objectItem), 0u);
}

// The module announces a removal itself: its data objects to the item, then the item to the
// source.
TEST_F(EventsTest, AnItemTheCameraRemovesIsClosedOnItsOwnAnnouncement) {
  const std::uint32_t itemId = item->id;
  ASSERT_TRUE(startProcessAndWait(item, kNkMAIDCapability_Remove));
  captureStdout([this] { pollModule(); });
  EXPECT_EQ(findChild(camera->sourceRecord, itemId), nullptr);
  EXPECT_EQ(camera->sourceRecord->childCount, 0u);
  // The simulator's counts show that the objects were closed in the module too, not merely dropped
  // from the program's records.
  EXPECT_EQ(sim.OpenObjectCount(objectItem), 0u);
  EXPECT_EQ(sim.OpenObjectCount(objectDataObj), 0u);
}

TEST_F(EventsTest, ADetachedCameraIsClosedAndWhatFollowsFailsQuietly) {
  sim.SetCameraPresent(0);
  captureStdout([this] { pollModule(); });
  EXPECT_EQ(camera->moduleRecord->childCount, 0u);
  EXPECT_EQ(sim.OpenObjectCount(objectSource), 0u);
  EXPECT_EQ(sim.OpenObjectCount(objectItem), 0u);
  EXPECT_EQ(camera->batteryLevel(), 0);
  captureStdout([this] { camera->captureToFile(); });
  EXPECT_EQ(camera->captureSucceeded, 0);
  // Closing has to cope with a source that is already gone and still leave no object of any type
  // open.
  closeCamera();
  EXPECT_EQ(sim.OpenObjectCount(MAIDSIM_ANY), 0u);
}

TEST_F(EventsTest, AnAddedItemIsOpenedAndListsItsChildren) {
  const std::uint32_t itemId = item->id;
  // Closes only the program's side; the item remains on the camera, so its id is still valid for
  // the add event.
  ASSERT_TRUE(closeChild(camera->sourceRecord, itemId));
  deliver(objectSource, eventAddChild, itemId);
  RefObj* reopened = findChild(camera->sourceRecord, itemId);
  ASSERT_NE(reopened, nullptr);
  // Listing its children made the module announce them to the item.
  EXPECT_NE(findChild(reopened, dataKindImage), nullptr);
  EXPECT_NE(findChild(reopened, dataKindThumbnail), nullptr);
}

// Found by fuzzing: the second change, announced during the first one's table read, left a
// table nobody released (a leak the sanitizer build reports when the test ends).
TEST_F(EventsTest, ATableChangeDuringATableChangeLeavesOneTable) {
  // Both events are queued before a single poll so that the second can arrive while the first is
  // being handled. Calling deliver() twice would poll in between and lose that overlap.
  ASSERT_EQ(sim.QueueEvent(objectSource, MAIDSIM_ANY, eventCapChange, 0), 0);
  ASSERT_EQ(sim.QueueEvent(objectSource, MAIDSIM_ANY, eventCapChange, 0), 0);
  captureStdout([this] { pollModule(); });
  EXPECT_GT(camera->sourceRecord->capCount, 0u);
  EXPECT_NE(findCapability(camera->sourceRecord, capIsoSensitivity), nullptr);
}

// A table change leaves the object with the table the camera reports now.
class TableChangeTest : public EventsTest, public ::testing::WithParamInterface<std::uint32_t> {};

// Repeats one pattern from module to data object: remove a capability in the simulator, send the
// event, and expect the program's table to lack it.
TEST_P(TableChangeTest, TheNewTableIsRead) {
  camera->loadWhiteBalanceList();
  sim.RemoveCapability(objectSource, capWhiteBalance);
  // The removal alone leaves the program's table as it was; only the event makes it read again.
  ASSERT_NE(findCapability(camera->sourceRecord, capWhiteBalance), nullptr);
  EXPECT_EQ(deliver(objectSource, GetParam(), 0), "");
  EXPECT_EQ(findCapability(camera->sourceRecord, capWhiteBalance), nullptr);
  // A capability that was not removed must survive, which tells a fresh table from an empty one.
  EXPECT_NE(findCapability(camera->sourceRecord, capIsoSensitivity), nullptr);
  EXPECT_EQ(camera->whiteBalanceCount, 9) << "lists are not read again";

  sim.RemoveCapability(objectModule, kNkMAIDCapability_ModuleMode);
  deliver(objectModule, GetParam(), 0);
  EXPECT_EQ(findCapability(camera->moduleRecord, kNkMAIDCapability_ModuleMode), nullptr);

  sim.RemoveCapability(objectItem, capDataTypes);
  deliver(objectItem, GetParam(), 0);
  EXPECT_EQ(findCapability(item, capDataTypes), nullptr);

  sim.RemoveCapability(objectDataObj, capAcquire);
  deliver(objectDataObj, GetParam(), 0);
  // This lookup also relies on the item and its data object staying open through the earlier table
  // changes.
  EXPECT_EQ(findCapability(findChild(item, 1), capAcquire), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Events, TableChangeTest, ::testing::Values(eventCapChange, eventCapChangeOperationOnly));

}  // namespace
}  // namespace nikontest
