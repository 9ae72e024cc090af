// Object events off Windows: raised on the camera's own threads, they reach the handler only
// inside EdsGetEvent, on the thread that calls it, in the order they happened.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/sim/edsdk/EdsTestSupport.h"
#include "win32/Win32.h"

namespace edsdk_test {
namespace {

// Follows object events from the simulated camera, where they are raised, to a handler, which runs
// only while EdsGetEvent is being called. EventsTest registers `note` as the handler with the
// fixture as its context, and each call appends a Seen that the tests compare with what they
// expect. `raised` watches the simulator's own event count without fetching, which lets a test
// tell an event that has happened from one that was handed over. openNoting therefore comes before
// the events a test wants to record.
constexpr EdsUInt32 kRawPlusLargeJpegFine = 0x00640013;
constexpr EdsObjectEvent kSomeOtherEvent = 0x0201;

struct Seen {
  EdsObjectEvent event;
  std::string fileName;  // empty for an event without an item
  std::thread::id thread;

  // Leaves the thread out, so expected values can be written with `{}` for it; the test that cares
  // about the thread compares it separately.
  bool operator==(const Seen& other) const { return event == other.event && fileName == other.fileName; }
};

void PrintTo(const Seen& seen, std::ostream* out) { *out << std::hex << seen.event << " " << seen.fileName; }

class EventsTest : public EdsTest {
 protected:
  // Puts a small file on the card so that posted events can name an item without a capture.
  void SetUp() override {
    EdsTest::SetUp();
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    ASSERT_EQ(EdsSimAddCardFile(0, "NOTE.TXT", bytes.data(), bytes.size()), kEdsOk);
  }

  EdsCameraRef openNoting() {
    EdsCameraRef camera = openCamera();
    EXPECT_EQ(EdsSetObjectEventHandler(camera, kEdsObjectEventAll, &EventsTest::note, this), kEdsOk);
    return camera;
  }

  // Waits, without fetching, until the camera has raised `count` events in all.
  static bool raised(int count) {
    // The limit only keeps a broken run from hanging; a normal one returns as soon as the count is
    // reached.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (EdsSimObjectEventCount() < count) {
      if (std::chrono::steady_clock::now() > giveUpAt) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Static because the SDK takes a plain function pointer; the fixture comes back through the
  // context.
  static EdsError EDSAPI note(EdsObjectEvent event, EdsBaseRef ref, EdsVoid* context) {
    auto* self = static_cast<EventsTest*>(context);
    // Recorded before `onEvent` runs, so events fetched by a nested call land after this one in
    // `seen`. The name is read here because the reference is released on the next line.
    self->seen.push_back({event, ref != nullptr ? self->itemInfo(ref).fileName : "", std::this_thread::get_id()});
    if (ref != nullptr) EdsRelease(ref);
    // The exchange empties `onEvent` before calling it. Otherwise a nested EdsGetEvent inside it
    // would enter this handler again, find it still set and run it again.
    if (self->onEvent) std::exchange(self->onEvent, nullptr)();
    return kEdsOk;
  }

  std::vector<Seen> seen;
  std::function<void()> onEvent;  // runs once, inside the next handler call
};

TEST_F(EventsTest, EventsReachTheHandlerOnlyInsideEdsGetEventOnTheCallingThread) {
  EdsCameraRef camera = openNoting();
  prepareHostCapture(camera);
  ASSERT_EQ(EdsSendCommand(camera, kEdsCmdTakePicture, 0), kEdsOk);
  ASSERT_TRUE(raised(1));
  // The program's message queue carries nothing of the library's.
  win32::dispatchPending();
  // Gives a wrongly delivered event time to arrive before `seen` is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(seen.empty());

  std::thread::id fetcher;
  // Fetches on a second thread to show that the handler runs on the caller's thread, not on the
  // one that opened the camera. The join makes `seen` and `fetcher` readable here without a lock.
  std::thread([&fetcher] {
    fetcher = std::this_thread::get_id();
    EXPECT_EQ(EdsGetEvent(), kEdsOk);
  }).join();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (Seen{kEdsObjectEventDirItemRequestTransfer, "IMG_0001.JPG", {}}));
  EXPECT_EQ(seen[0].thread, fetcher);

  EXPECT_EQ(EdsGetEvent(), kEdsOk);
  EXPECT_EQ(seen.size(), 1u) << "each event is handed over once";
}

TEST_F(EventsTest, EventsComeInTheOrderTheyHappened) {
  EdsCameraRef camera = openNoting();
  prepareHostCapture(camera);
  // With this quality one picture yields two files, and so two events, the CR2 before the JPG.
  ASSERT_EQ(EdsSetPropertyData(camera, kEdsPropImageQuality, 0, 4, &kRawPlusLargeJpegFine), kEdsOk);
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, "NOTE.TXT"), kEdsOk);
  ASSERT_EQ(EdsSimPostObjectEvent(0, kSomeOtherEvent, nullptr), kEdsOk);
  ASSERT_EQ(EdsSendCommand(camera, kEdsCmdTakePicture, 0), kEdsOk);  // raised on the camera's thread
  // Two posted events plus two from the picture. Without this wait the event posted next could
  // overtake those from the camera's thread, and the expected order would depend on chance.
  ASSERT_TRUE(raised(4));
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemRequestTransfer, "NOTE.TXT"), kEdsOk);

  ASSERT_EQ(EdsGetEvent(), kEdsOk);
  const std::vector<Seen> expected{
      {kEdsObjectEventDirItemCreated, "NOTE.TXT", {}},
      {kSomeOtherEvent, "", {}},
      {kEdsObjectEventDirItemRequestTransfer, "IMG_0001.CR2", {}},
      {kEdsObjectEventDirItemRequestTransfer, "IMG_0001.JPG", {}},
      {kEdsObjectEventDirItemRequestTransfer, "NOTE.TXT", {}},
  };
  EXPECT_EQ(seen, expected);
}

TEST_F(EventsTest, AHandlerMayFetchAgainAndEventsRaisedDuringACallWaitForTheNext) {
  openNoting();
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, "NOTE.TXT"), kEdsOk);
  ASSERT_EQ(EdsSimPostObjectEvent(0, kSomeOtherEvent, nullptr), kEdsOk);
  // Runs inside the handler call for NOTE.TXT, so `seen` already holds that event when the nested
  // fetch adds the second.
  onEvent = [] {
    // Inside the first handler: a nested fetch takes the second event, then the camera raises a
    // third, which this call no longer hands over.
    EXPECT_EQ(EdsGetEvent(), kEdsOk);
    EXPECT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemRequestTransfer, "NOTE.TXT"), kEdsOk);
  };
  ASSERT_EQ(EdsGetEvent(), kEdsOk);
  // Only two entries: the third event was raised while the outer call was still running and stays
  // queued for the next one.
  EXPECT_EQ(seen, (std::vector<Seen>{{kEdsObjectEventDirItemCreated, "NOTE.TXT", {}}, {kSomeOtherEvent, "", {}}}));
  ASSERT_EQ(EdsGetEvent(), kEdsOk);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2], (Seen{kEdsObjectEventDirItemRequestTransfer, "NOTE.TXT", {}}));
}

TEST_F(EventsTest, AFailedFetchHandsNothingOverAndLosesNothing) {
  // Before openNoting the SDK has not been initialized, so there is nothing to fetch from.
  EXPECT_EQ(EdsGetEvent(), kEdsErrNotInitialized);
  openNoting();
  ASSERT_EQ(EdsSimPostObjectEvent(0, kSomeOtherEvent, nullptr), kEdsOk);
  // A count of 1 fails just the next fetch; the one after it must still deliver the queued event.
  ASSERT_EQ(EdsSimFailCall("EdsGetEvent", kEdsErrInternal, 1), kEdsOk);
  EXPECT_EQ(EdsGetEvent(), kEdsErrInternal);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(EdsGetEvent(), kEdsOk);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(EventsTest, TheBodysShutterButtonTakesAPictureTheProgramDidNotCommand) {
  EdsCameraRef camera = openNoting();
  EXPECT_EQ(EdsSimPressBodyShutter(0), kEdsErrTakePictureRefused) << "no save-to PC and capacity yet";
  // Index 1 is a possible camera with none attached, whereas kEdsSimMaxCameras is outside the
  // range, hence the different errors.
  EXPECT_EQ(EdsSimPressBodyShutter(1), kEdsErrDeviceNotFound);
  EXPECT_EQ(EdsSimPressBodyShutter(kEdsSimMaxCameras), kEdsErrInvalidParameter);
  prepareHostCapture(camera);
  ASSERT_EQ(EdsSimPressBodyShutter(0), kEdsOk);
  ASSERT_TRUE(pumpUntil([this] { return !seen.empty(); }));
  EXPECT_EQ(seen[0], (Seen{kEdsObjectEventDirItemRequestTransfer, "IMG_0001.JPG", {}}));
  // A press on the body is not recorded as a command, so tests counting commands see only what the
  // program sent.
  EXPECT_EQ(EdsSimCommandCount(), 0);
}

}  // namespace
}  // namespace edsdk_test
