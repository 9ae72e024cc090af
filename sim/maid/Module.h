// The module's one instance: the camera body, the open object records, the commands still
// running, and the events waiting for a poll. Every MAIDEntryPoint call and every test control
// call goes through it under its lock; callbacks run on the calling thread inside those calls
// and may call MAIDEntryPoint again.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "maid/Maid.h"
#include "sim/body/SimBody.h"
#include "sim/maid/Capabilities.h"
#include "sim/maid/Card.h"
#include "sim/maid/Faults.h"
#include "sim/maid/LiveView.h"
#include "sim/maid/Movie.h"
#include "sim/maid/ObjectTree.h"
#include "sim/maid/Pictures.h"
#include "sim/maid/Records.h"
#include "sim/maid/Settings.h"

namespace maid_sim {

class Module;

// One MAIDEntryPoint call.
struct Call {
  MaidObject* object = nullptr;
  std::uint32_t command = 0;
  std::uint32_t param = 0;
  std::uint32_t dataType = 0;
  MaidParam data = 0;
  MaidCompletionProc completion = nullptr;
  MaidRef completionRef = nullptr;

  template <typename T>
  T* pointer() const {
    return reinterpret_cast<T*>(data);
  }
};

// What a command still has to do after its call returned (take the picture, deliver data).
class Work {
 public:
  struct Step {
    bool done = false;
    std::int32_t result = resultNoError;      // the completion's result once done
    std::optional<std::uint64_t> waitUntil;  // not done: nothing happens before this clock time
    bool stalled = false;                    // not done, and nothing more will happen
  };
  virtual ~Work() = default;
  virtual Step step(Module& module) = 0;
};

// What a command does the moment it completes, as its caller sees it (a value written into the
// caller's record, a setting taking hold); returns the completion's result.
using Effect = std::function<std::int32_t(Module& module, OpenObject& object)>;

// What a capability handler answers: the call's result (a refusal when negative), maybe work left
// for later polls, and the effect that waits for the completion.
struct Outcome {
  std::int32_t result = resultNoError;
  std::unique_ptr<Work> work;
  Effect effect;
};

class Module {
 public:
  Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  std::recursive_mutex& mutex() { return mutex_; }

  std::int32_t entryPoint(const Call& call);
  void reset();  // the test defaults; drops every record and pending command without calling back

  // --- For the capability handlers ---
  std::uint64_t now() const { return clock_->nowMicros(); }
  // Queues an event for an open object; delivered before the raising command completes.
  void raise(const MaidObject* target, std::uint32_t event, MaidParam data);
  // Queues an event for the next poll. A test's event is delivered as it is; the camera's own
  // add-child announcements are skipped when the child is open by then.
  enum class Filter { asQueued, unlessChildOpen };
  void queueForPoll(const MaidObject* target, std::uint32_t event, MaidParam data, Filter filter);
  void queueUserRequest(std::uint32_t type, std::uint32_t defaultAnswer, std::string prompt, std::string detail);
  OpenObject* openSource() { return tree.find(objectSource, MAIDSIM_ANY); }
  TableContext tableContext(const OpenObject& object) const;
  // The source's table has changed: event 4 (entries came or went) or 267 (operations only).
  void sourceTableChanged(std::uint32_t event);
  // Children the object lists now.
  std::vector<std::uint32_t> childrenOf(const OpenObject& object) const;
  std::string settingsLine() const;
  // Waits (real clock) or moves the manual clock to `micros`.
  void waitUntil(std::uint64_t micros);
  // Work of the camera's own that polls advance, owned by an open object (no completion).
  void startBackgroundWork(MaidObject* owner, std::unique_ptr<Work> work);
  // Creates the items of one shot, announcing each to the open source.
  void takePicture();
  // Takes an item off the camera. At the next poll the item's open record hears that its open
  // data objects are gone, then the source that the item is. False when it was not there.
  bool removeItem(std::uint32_t id);
  // Whether an image delivered whole leaves the camera: the save media says so (the camera's
  // memory, not the card) unless a test decided.
  bool removesDelivered() const;
  // Attaching or detaching the camera; an open source hears at the next poll that it is gone.
  void setCameraPresent(bool present);
  void setClock(bool real);
  void advanceClock(std::uint64_t micros);
  std::uint64_t random(std::uint64_t bound);

  Settings settings;
  Faults faults;
  ObjectTree tree;
  Card items;
  PictureMaker pictures;
  LiveView liveView;
  MovieRecorder movie;
  Records records;
  std::vector<std::uint8_t> pendingLiveViewImage;  // taken by the last get, handed out by get-array

 private:
  struct PendingEvent {
    const MaidObject* target;
    std::uint32_t event;
    MaidParam data;
    bool awaitPoll;
    bool asQueued;
  };
  struct PendingUserRequest {
    std::uint32_t type;
    std::uint32_t defaultAnswer;
    std::string prompt;
    std::string detail;
  };
  struct Job {
    Call call;
    std::unique_ptr<Work> work;
    Effect effect;
    CompletionRule rule;
    std::uint32_t pollsSeen = 0;
    bool workDone = false;
    std::int32_t result = resultNoError;
    bool busy = false;
    bool cancelled = false;  // its object closed while its work ran
  };

  void applySettings(Settings fresh);
  std::int32_t dispatch(const Call& call, OpenObject* object, bool& completed);
  std::int32_t open(const Call& call);
  std::int32_t close(const Call& call, OpenObject& object);
  Outcome capabilityCommand(const Call& call, OpenObject& object);
  Outcome capabilityCount(const Call& call);
  Outcome capabilityTable(const Call& call, OpenObject& object);
  Outcome listChildren();
  void recordCommand(const Call& call, const OpenObject& object, std::int32_t result);
  // Runs the command's completion now, or leaves a job for the polls.
  std::int32_t finish(const Call& call, Outcome outcome);
  // The rule of the call, or the default: complete after the pending polls.
  CompletionRule completionFor(const Call& call) const;
  // Ends a job: its effect (unless it failed), the events that raised, then its completion.
  void completeJob(std::uint64_t jobId);
  std::int32_t poll();
  // Events waiting for a poll go out only from a poll; the others at the next chance.
  enum class EventsDue { immediate, withPolled };
  void deliverEvents(EventsDue which);
  void deliverUserRequests();
  enum class WorkSteps { one, toEnd };
  // Advances a job's work by one step or to its end.
  void runWork(std::uint64_t jobId, WorkSteps steps);
  void complete(const Call& call, std::int32_t result);
  // Commands of closed objects never complete.
  void dropJobsOfClosedObjects();

  std::recursive_mutex mutex_;
  std::unique_ptr<simbody::Clock> clock_;
  simbody::ManualClock* manualClock_ = nullptr;
  simbody::Random random_;
  std::deque<PendingEvent> events_;
  std::deque<PendingUserRequest> userRequests_;
  std::map<std::uint64_t, Job> jobs_;
  std::uint64_t nextJobId_ = 1;
  std::uint32_t shots_ = 0;
};

// The one instance, created with the hand-run settings on first use.
Module& theModule();

}  // namespace maid_sim
