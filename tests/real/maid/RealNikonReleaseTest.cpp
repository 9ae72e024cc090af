// The release that does not wait, as the module sends it over USB, against a scripted body: the
// operations, their parameters, the waits for a busy body, and which answers leave the shot to
// libgphoto2's own trigger. (Over the network the module uses libgphoto2's trigger, which the
// other tests drive through the simulated body.)
#include <gphoto2/gphoto2-result.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "real/maid/Release.h"

namespace {

using vnikon::nikonop::ChangeCameraMode;
using vnikon::nikonop::DeviceReady;
using vnikon::nikonop::InitiateCaptureRecInMedia;

// One operation as the module sent it; the tests compare the code, the parameters and the order.
struct Sent {
  std::uint16_t operation;
  std::vector<std::uint32_t> params;
};

// Stands in for the USB link. It records what is sent, answers from a script and adds up pauses
// instead of sleeping, so a wait of 2 seconds is tested at once.
class ScriptedBody final : public vnikon::ReleaseLink {
 public:
  int send(std::uint16_t operation, std::initializer_list<std::uint32_t> params) override {
    sent.push_back(Sent{operation, params});
    // Looking up an unscripted operation makes an empty queue, so it answers GP_OK, as does a
    // script that has run out. A row therefore lists only the answers that differ from success.
    std::deque<int>& script = answers[operation];
    if (script.empty()) return GP_OK;
    const int answer = script.front();
    script.pop_front();
    return answer;
  }
  bool liveViewOn() override { return liveView; }
  bool intoMemory() override { return memory; }
  bool autofocusWanted() override { return autofocus; }
  // Takes the place of libgphoto2's own trigger. The count shows whether the shot was handed over,
  // and the answer is what the caller should then pass on.
  int trigger() override {
    ++triggers;
    return triggerAnswer;
  }
  void pause(std::chrono::milliseconds length) override { paused += length; }

  // Repeats count too: a release answered busy three times and then taken gives 4.
  int count(std::uint16_t operation) const {
    int n = 0;
    for (const Sent& one : sent) n += one.operation == operation ? 1 : 0;
    return n;
  }

  std::map<std::uint16_t, std::deque<int>> answers;
  bool liveView = false;
  bool memory = true;
  bool autofocus = false;
  int triggerAnswer = GP_OK;
  std::vector<Sent> sent;
  int triggers = 0;
  std::chrono::milliseconds paused{0};
};

// The first fields set up the scripted body, the ones after triggerAnswer say what must come out.
// The rows fill them by position, so their order matters.
struct ReleaseCase {
  const char* name;
  bool liveView, memory, autofocus;
  std::map<std::uint16_t, std::deque<int>> answers;
  int triggerAnswer;
  // What is expected.
  int result;
  // DeviceReady operations sent, the successful one included: two busy answers and then GP_OK make
  // 3.
  int readyAsks;
  int releases;
  std::vector<std::uint32_t> lastRelease;  // its parameters
  int triggers;
};

// Builds a script of count equal answers followed by then. times(2, GP_ERROR_CAMERA_BUSY) is busy
// twice, after which the emptied queue gives GP_OK.
std::deque<int> times(int count, int answer, std::deque<int> then = {}) {
  std::deque<int> answers(static_cast<std::size_t>(count), answer);
  answers.insert(answers.end(), then.begin(), then.end());
  return answers;
}

class RealNikonReleaseTest : public ::testing::TestWithParam<ReleaseCase> {};

// Each row gets a new body and a new ReleaseState, so the camera mode must be sent first every
// time.
TEST_P(RealNikonReleaseTest, TheBodyIsReleasedAsLibgphotoWouldAndNotWaitedFor) {
  const ReleaseCase& row = GetParam();
  ScriptedBody body;
  body.liveView = row.liveView;
  body.memory = row.memory;
  body.autofocus = row.autofocus;
  body.answers = row.answers;
  body.triggerAnswer = row.triggerAnswer;
  vnikon::ReleaseState state;
  EXPECT_EQ(vnikon::releaseWithoutWaiting(body, state), row.result);
  // front() and back() need at least one element, so the test stops here when nothing was sent.
  ASSERT_FALSE(body.sent.empty());
  EXPECT_EQ(body.sent.front().operation, ChangeCameraMode);
  EXPECT_EQ(body.sent.front().params, std::vector<std::uint32_t>{1});
  EXPECT_EQ(body.count(DeviceReady), row.readyAsks);
  EXPECT_EQ(body.count(InitiateCaptureRecInMedia), row.releases);
  // The release must be the last operation sent: a DeviceReady after it would mean that the call
  // waited for the shot. Rows without a release have no parameters to compare.
  if (row.releases > 0) {
    EXPECT_EQ(body.sent.back().operation, InitiateCaptureRecInMedia);
    EXPECT_EQ(body.sent.back().params, row.lastRelease);
  }
  EXPECT_EQ(body.triggers, row.triggers);
}

// The release's first parameter: af is expected just where autofocus is wanted and live view is
// off, noAf otherwise. The second is 1 for a picture into memory and 0 for the card.
constexpr std::uint32_t af = 0xFFFFFFFE;
constexpr std::uint32_t noAf = 0xFFFFFFFF;

// In the rows with one trigger the result is the trigger's answer, whatever the body said before.
// A body that stays busy gets neither a release nor a trigger: 1000 scripted answers outlast the
// wait, which ends after 201 asks, the first one and one after each of 200 pauses.
INSTANTIATE_TEST_SUITE_P(
    Release, RealNikonReleaseTest,
    ::testing::Values(
        ReleaseCase{"IntoMemory", false, true, false, {}, GP_OK, GP_OK, 1, 1, {noAf, 1}, 0},
        ReleaseCase{"OntoTheCardWithAutofocus", false, false, true, {}, GP_OK, GP_OK, 1, 1, {af, 0}, 0},
        ReleaseCase{"InLiveViewWithoutAutofocus", true, true, true, {}, GP_OK, GP_OK, 1, 1, {noAf, 1}, 0},
        ReleaseCase{"ABusyBodyIsWaitedForFirst", false, true, false,
                    {{DeviceReady, times(2, GP_ERROR_CAMERA_BUSY)}}, GP_OK, GP_OK, 3, 1, {noAf, 1}, 0},
        ReleaseCase{"ABusyReleaseIsSentAgain", false, true, false,
                    {{InitiateCaptureRecInMedia, times(3, GP_ERROR_CAMERA_BUSY)}}, GP_OK, GP_OK, 1, 4, {noAf, 1}, 0},
        ReleaseCase{"ABodyNeverReadyIsBusy", false, true, false, {{DeviceReady, times(1000, GP_ERROR_CAMERA_BUSY)}},
                    GP_OK, GP_ERROR_CAMERA_BUSY, 201, 0, {}, 0},
        ReleaseCase{"AnOddReadyAnswerGoesToLibgphoto", false, true, false, {{DeviceReady, {GP_ERROR}}}, GP_OK, GP_OK,
                    1, 0, {}, 1},
        // libgphoto2 sends it again and is refused again: the shot fails.
        ReleaseCase{"ARefusedReleaseFails", false, true, false, {{InitiateCaptureRecInMedia, {GP_ERROR}}}, GP_ERROR,
                    GP_ERROR, 1, 1, {noAf, 1}, 1},
        ReleaseCase{"ABodyWithoutTheOperationGoesToLibgphoto", false, true, false,
                    {{InitiateCaptureRecInMedia, {GP_ERROR_NOT_SUPPORTED}}}, GP_OK, GP_OK, 1, 1, {noAf, 1}, 1},
        ReleaseCase{"ABodyGoneFails", false, true, false, {{InitiateCaptureRecInMedia, {GP_ERROR_IO}}},
                    GP_ERROR_IO, GP_ERROR_IO, 1, 1, {noAf, 1}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The same ReleaseState goes into both calls and carries the knowledge that the mode is set. A new
// state for the second call would send ChangeCameraMode again.
TEST(RealNikonReleaseOnce, TheCameraModeIsSetOnlyBeforeTheFirstRelease) {
  ScriptedBody body;
  vnikon::ReleaseState state;
  ASSERT_EQ(vnikon::releaseWithoutWaiting(body, state), GP_OK);
  ASSERT_EQ(vnikon::releaseWithoutWaiting(body, state), GP_OK);
  EXPECT_EQ(body.count(ChangeCameraMode), 1);
  EXPECT_EQ(body.count(InitiateCaptureRecInMedia), 2);
}

// Only the sum of the pauses is checked here: 200 pauses of 10 ms make 2000 ms. The table's row
// for a body never ready holds the matching number of asks.
TEST(RealNikonReleaseOnce, ABusyBodyIsAskedEvery10MsFor2Seconds) {
  ScriptedBody body;
  body.answers[DeviceReady] = times(1000, GP_ERROR_CAMERA_BUSY);
  vnikon::ReleaseState state;
  EXPECT_EQ(vnikon::releaseWithoutWaiting(body, state), GP_ERROR_CAMERA_BUSY);
  EXPECT_EQ(body.paused, std::chrono::milliseconds(2000));
}

}  // namespace
