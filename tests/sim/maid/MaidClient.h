// A small MAID client for the module's tests: loads Type0021.md3 with LoadLibraryA exactly as the
// program does, resolves its entry point and test controls, and records every callback.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "maid/Maid.h"
#include "sim/maid/MaidSim.h"
#include "win32/Win32.h"

namespace maidtest {

struct Completion {
  int count = 0;
  std::int32_t result = 0;
  std::uint32_t command = 0;
  std::uint32_t param = 0;
};

struct Event {
  const MaidObject* object;  // the object whose callback got it
  std::uint32_t event;
  MaidParam data;
};

struct Progress {
  std::uint32_t command;
  std::uint32_t param;
  std::uint32_t done;
  std::uint32_t total;
};

// Everything the data callback was given, piece by piece.
struct Delivery {
  std::vector<MaidFileInfo> filePieces;
  std::vector<MaidImageInfo> linePieces;
  std::vector<std::uint8_t> fileBytes;  // the first file delivered, each piece at its start
  std::vector<std::uint8_t> lineBytes;  // the line data, each piece at its first row
  std::size_t fileReceived = 0;         // bytes of each so far
  std::size_t lineReceived = 0;
  std::int32_t answer = 0;              // what the callback answers
};

class MaidClient {
 public:
  // Loads the module once per process; every client shares it, as the program would.
  MaidClient();

  // What a callback's reference points at: the client and the object it was set on.
  struct Listener {
    MaidClient* client;
    const MaidObject* object;
  };

  MaidSimApi sim{};
  MaidEntryPointProc entry = nullptr;
  std::vector<Event> events;
  std::vector<Progress> progress;
  Delivery delivery;

  std::int32_t call(MaidObject* object, std::uint32_t command, std::uint32_t param, std::uint32_t dataType,
                    MaidParam data, Completion* completion);
  std::int32_t poll(MaidObject* object) { return call(object, commandPollAsync, 0, typeNone, 0, nullptr); }
  // Issues the command and polls until it completes (test failure after `maxPolls` polls);
  // returns what the command returned and leaves the completion in `completion`.
  std::int32_t callAndWait(MaidObject* object, std::uint32_t command, std::uint32_t param, std::uint32_t dataType,
                           MaidParam data, Completion* completion = nullptr, int maxPolls = 500);

  std::int32_t openModule(MaidObject& record);
  std::int32_t open(MaidObject& parent, std::uint32_t id, MaidObject& record);
  std::int32_t close(MaidObject& record) { return call(&record, commandClose, 0, typeNone, 0, nullptr); }
  std::int32_t clearCallback(MaidObject& object, std::uint32_t capability);
  // Event and progress callbacks recording into this client; the data callback into `delivery`.
  void listen(MaidObject& object);
  std::int32_t setDataCallback(MaidObject& object);

  std::vector<MaidCapInfo> table(MaidObject& object);
  std::vector<std::uint32_t> children(MaidObject& object);
  std::int32_t getUnsigned(MaidObject& object, std::uint32_t capability, std::uint32_t& value);
  std::int32_t setUnsigned(MaidObject& object, std::uint32_t capability, std::uint32_t value);
  std::int32_t start(MaidObject& object, std::uint32_t capability, Completion* completion = nullptr);
  // Packed texts of an enumeration, and its current index.
  std::vector<std::string> texts(MaidObject& object, std::uint32_t capability, std::uint32_t* current = nullptr);

  // Module, source, first item and its image data object, opened and listened to.
  struct Tree {
    MaidObject module{};
    MaidObject source{};
    MaidObject item{};
    MaidObject image{};
  };
  void openSource(Tree& tree);
  // Takes a picture and opens its item (the last listed) and its image data object with the data
  // callback set.
  void captureAndOpen(Tree& tree);
  // One live view image of the source, as the program fetches it: size, then the bytes.
  std::vector<std::uint8_t> liveViewImage(MaidObject& source);

  bool hasEvent(const MaidObject& object, std::uint32_t event, MaidParam data) const;

 private:
  std::int32_t setCallback(MaidObject& object, std::uint32_t capability, void* proc, void* reference);
  std::deque<Listener> listeners_;
};

}  // namespace maidtest
