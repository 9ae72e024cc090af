// One Nikon body: a worker thread that alone owns its libgphoto2 camera. Commands reach it as
// jobs; what they bring back, and what the body announces by itself (a new file, a changed
// property, the body gone), goes to the mailbox for the program's thread.
#pragma once

#include <gphoto2/gphoto2-file.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Gphoto.h"
#include "Mailbox.h"
#include "Release.h"
#include "maid/Maid.h"

namespace vnikon {

// A picture or movie the body has made, as the program's side knows it.
struct NewFile {
  std::uint32_t itemId = 0;
  std::uint32_t dataKind = dataKindImage;  // dataKindImage or dataKindVideo
  std::uint32_t fileDataType = 0;          // fileTypeJpeg, fileTypeNef, ... (pictures)
  std::uint64_t size = 0;
  bool inCameraMemory = false;  // held in the camera's memory, not on its card
  std::string name;
};

// What the body tells the program's side; called on the program's thread.
class BodyListener {
 public:
  virtual void fileAdded(std::uint32_t sourceId, const NewFile& file) = 0;
  virtual void propertyChanged(std::uint32_t sourceId, std::uint32_t capability) = 0;
  virtual void bodyGone(std::uint32_t sourceId) = 0;

 protected:
  ~BodyListener() = default;
};

class Body {
 public:
  using Job = std::function<void(Body&)>;

  Body(std::uint32_t sourceId, BodyAddress address, Mailbox& mailbox, BodyListener& listener);
  ~Body();
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  // Starts the worker, which opens the camera and learns what it offers; `opened` then says the
  // outcome (waitOpened waits for it).
  void start();
  bool waitOpened();
  // Ends the worker: jobs not yet run are dropped, the camera is closed.
  void shutdown();

  void submit(Job job);

  // --- Known once opened, fixed afterwards ---
  std::uint32_t sourceId() const { return sourceId_; }
  const BodyAddress& address() const { return address_; }
  const std::string& name() const { return name_; }
  bool offers(const std::string& widget) const;
  int openResult() const { return openResult_; }
  const std::string& openDiagnostic() const { return openDiagnostic_; }

  // --- For jobs, on the worker thread ---
  Session& session() { return session_; }
  // Hands a step to the program's thread.
  void deliver(Mailbox::Delivery delivery) { mailbox_.post(std::move(delivery)); }
  // Looks at a libgphoto2 result: one that means the body is gone marks it so (once, with the
  // event for the program). Returns the result.
  int check(int result, const char* doing);
  bool gone() const { return gone_.load(); }
  bool stopping() const { return stopping_.load(); }
  // Looks at the body's events: new files become items. Returns how many files it announced;
  // stops at the first timeout or failure (then in `failure`), `captureComplete` says whether
  // the body said its shot was done.
  int takeEvents(int waitMs, bool* captureComplete = nullptr, int* failure = nullptr);
  // Keep looking at events eagerly for a while (after a release that does not wait, or a movie's
  // end), until `files` more files arrived.
  void watchFor(std::chrono::milliseconds period, int files);
  // Whether files are expected now (any thread).
  bool expectingFiles() const { return expecting_.load(); }
  // What the releases that do not wait remember of the body.
  ReleaseState& releaseState() { return releaseState_; }

  // Where the file of an item lies, worker side.
  struct StoredFile {
    std::string folder;
    std::string name;
    std::uint64_t size = 0;
    CameraFile* held = nullptr;  // the whole file, when libgphoto2 holds it in memory
  };
  StoredFile* file(std::uint32_t itemId);
  // Reads `length` bytes at `offset` of an item's file into `out` (from what was read ahead, when
  // that is the piece).
  int readPiece(std::uint32_t itemId, std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& out);
  // Reads the piece the program is likely to ask for next, while it stores the one it has.
  void readAhead(std::uint32_t itemId, std::uint64_t offset, std::size_t length);
  // The item's file leaves the body (the card's copy deleted, or the memory copy released).
  int removeFile(std::uint32_t itemId);

 private:
  void run();
  void openCamera();
  void announce(const CameraFilePath& path);
  void noteProperty(const char* text);
  int holdWhole(StoredFile& stored);
  // Whether the body still answers a look at its events.
  bool answers();

  const std::uint32_t sourceId_;
  const BodyAddress address_;
  Mailbox& mailbox_;
  BodyListener& listener_;
  Session session_;

  std::string name_;
  std::vector<std::string> widgets_;
  int openResult_ = 0;
  std::string openDiagnostic_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool opened_ = false;
  bool openDone_ = false;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> gone_{false};
  std::atomic<bool> expecting_{false};
  std::thread worker_;

  // Worker side only.
  std::map<std::uint32_t, StoredFile> files_;
  struct ReadAhead {
    std::uint32_t itemId = 0;
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> bytes;
  };
  std::optional<ReadAhead> readAhead_;
  std::uint32_t nextItemId_ = 1;
  bool probing_ = false;
  ReleaseState releaseState_;
  std::chrono::steady_clock::time_point watchStart_{};
  std::chrono::steady_clock::time_point watchUntil_{};
  int watchFiles_ = 0;
};

}  // namespace vnikon
