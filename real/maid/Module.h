// The module's one instance: the MAID object tree the program opens (module, a source per
// Nikon body, items for the body's new pictures and movies, their data objects), the commands
// still running on a body, and the hand-over of everything the bodies bring back. Used only on
// the program's thread; the bodies' worker threads reach it only through the mailbox, whose
// deliveries run inside the program's polls.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Body.h"
#include "Mailbox.h"
#include "maid/Maid.h"

namespace vnikon {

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

struct Callbacks {
  MaidProgressProc progress = nullptr;
  MaidRef progressRef = nullptr;
  MaidEventProc event = nullptr;
  MaidRef eventRef = nullptr;
  MaidUserRequestProc userRequest = nullptr;
  MaidRef userRequestRef = nullptr;
  MaidDataProc data = nullptr;
  MaidRef dataRef = nullptr;
};

// A Nikon body as the program's side knows it.
struct Source {
  std::unique_ptr<Body> body;
  bool listed = false;  // opened, and not gone since
  std::vector<NewFile> items;         // what the body holds that the program may fetch
  std::vector<std::uint8_t> frame;    // the last live view image, handed out by the get-array
  bool focused = false;               // the last autofocus found focus
  std::uint32_t recording = 0;        // the movie recording as last set
};

// An object the program opened.
struct Object {
  MaidObject* record = nullptr;
  std::uint32_t type = 0;
  std::uint32_t id = 0;
  Object* parent = nullptr;
  std::uint64_t serial = 0;  // tells a record apart from a later one at the same address
  Callbacks callbacks;
  Source* source = nullptr;  // sources, items, data objects
  NewFile item;              // items and data objects
};

// What an enumeration's elements are.
enum ArrayKind : std::uint32_t {
  arrayOfUnsigned = 3,
  arrayOfPackedTexts = 8,  // texts back to back, each with its terminator; elements count bytes
};

struct CapabilityEntry {
  std::uint32_t id;
  std::uint32_t type;
  std::uint32_t operations;
  const char* description;
};

class Module final : public BodyListener {
 public:
  Module() = default;
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  std::int32_t entryPoint(const Call& call);

  // BodyListener, on the program's thread.
  void fileAdded(std::uint32_t sourceId, const NewFile& file) override;
  void propertyChanged(std::uint32_t sourceId, std::uint32_t capability) override;
  void bodyGone(std::uint32_t sourceId) override;

  // What a command brings back, written into the caller's data on the program's thread when the
  // command completes; its result is the completion's.
  using Answer = std::function<std::int32_t(const Call& call, Object& object)>;
  // Work on the body's worker thread: it may use the body and the values it captured, nothing of
  // the module, and returns the answer.
  using BodyWork = std::function<Answer(Body& body)>;

 private:
  struct Ticket {
    Call call;
    std::uint64_t serial = 0;
    Source* source = nullptr;
  };

  std::int32_t open(const Call& call);
  std::int32_t openModule(MaidObject* record);
  std::int32_t close(Object& object);
  void startBodies();
  void stopBodies();
  std::int32_t poll(const Call& call);
  std::int32_t capability(const Call& call, Object& object);
  std::int32_t commonCapability(const Call& call, Object& object, bool& handled);
  std::int32_t moduleCapability(const Call& call, Object& object);
  std::int32_t sourceCapability(const Call& call, Object& object);
  std::int32_t settingCapability(const Call& call, Object& object, bool& handled);
  std::int32_t shootingCapability(const Call& call, Object& object);
  std::int32_t itemCapability(const Call& call, Object& object);
  std::int32_t dataCapability(const Call& call, Object& object);
  std::int32_t acquire(const Call& call, Object& object);
  std::int32_t readMoviePiece(const Call& call, Object& object);

  std::vector<CapabilityEntry> capabilitiesOf(const Object& object) const;
  std::optional<CapabilityEntry> findEntry(const Object& object, std::uint32_t capability) const;
  std::vector<std::uint32_t> childrenOf(const Object& object) const;

  // Runs `work` on the object's body; the command completes in a later poll.
  std::int32_t onBody(const Call& call, Object& object, BodyWork work);
  // Completes the command at the next poll, after what the bodies handed over before it.
  std::int32_t later(const Call& call, Object& object, Answer answer);
  // Completes the command of a ticket, unless its object was closed or it failed already.
  void finish(std::uint64_t ticket, const Answer& answer);
  std::int32_t completeNow(const Call& call, std::int32_t result);

  Object* find(MaidObject* record);
  Object* alive(MaidObject* record, std::uint64_t serial);
  Object* openSource(std::uint32_t sourceId);
  Source* sourceById(std::uint32_t sourceId);
  void raise(Object* target, std::uint32_t event, MaidParam data);
  // An item's file has left the body: the source no longer lists it.
  void forgetItem(Source& source, std::uint32_t itemId);

  Mailbox mailbox_;
  std::vector<std::unique_ptr<Source>> sources_;  // index + 1 is the source id
  std::map<MaidObject*, std::unique_ptr<Object>> objects_;
  Object* module_ = nullptr;
  std::map<std::uint64_t, Ticket> pending_;
  std::uint64_t nextTicket_ = 1;
  std::uint64_t nextSerial_ = 1;
  std::uint32_t moduleMode_ = 0;
};

Module& theModule();

// Writes a typeTextRef answer (256 characters with the terminator).
void putText(const Call& call, const std::string& text);

}  // namespace vnikon
