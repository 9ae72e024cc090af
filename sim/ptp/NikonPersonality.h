// A Nikon DSLR: the Nikon vendor extension over the PTP core. Pictures go to the body's memory
// (SDRAM) or the card; the vendor event list (GetEvent) tells a client what happened; live view
// frames come behind a Nikon-style header with the AF area; movies are recorded from live view.
//
// Live view image layout: a header of kLiveViewHeaderSize bytes, then the JPEG. Header fields,
// big-endian, sizes and positions in pixels of the full picture unless said otherwise:
//   0  u16 frame width        2  u16 frame height       (the JPEG's pixels)
//   4  u16 picture width      6  u16 picture height
//   8  u16 shown area width   10 u16 shown area height  12 u16 shown centre x  14 u16 centre y
//   16 u16 AF area width      18 u16 AF area height     20 u16 AF centre x     22 u16 AF centre y
//   28 u8 focus (0 out of focus, 1 focusing, 2 in focus)
//   29 u8 live view AF mode value (LiveViewAFFocus)     30 u8 AF area mode value (LiveViewAFArea)
//   31 u8 1 while a movie records                      32 u32 frame number
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sim/ptp/Core.h"
#include "sim/ptp/Personality.h"

namespace ptpsim {

class NikonPersonality final : public Personality {
 public:
  ~NikonPersonality() override;

  static constexpr std::uint32_t kLiveViewHeaderSize = 384;
  static constexpr int kLiveViewWidth = 640;
  static constexpr int kLiveViewHeight = 424;
  static constexpr int kFramesPerSecond = 30;
  static constexpr std::uint32_t kCardStorage = 0x00010001;

  DeviceDescription describe() const override;
  void install(Core& core, OperationTable& operations) override;
  std::vector<std::uint16_t> listedProperties(const std::vector<std::uint16_t>& all) const override;
  void sessionOpened() override;
  void sessionEnded() override;
  void tick() override;
  void settle() override;

  // For the test controls.
  struct AfArea {
    std::uint32_t centreX = 0, centreY = 0, width = 0, height = 0;
  };
  AfArea afArea() const { return afArea_; }
  bool liveViewOn() const;
  bool recording() const { return recording_; }
  // A file the body puts on its card by itself (a long movie, say), announced as a new object;
  // returns its handle.
  std::uint32_t addCardFile(const std::string& name, std::uint16_t format, Bytes bytes);
  // A body slow to process its shots: while held, a picture made is not stored nor announced
  // (the release is answered and the body ready all the same); let go, it comes.
  void holdPictures(bool held);
  // The vendor event list a client has not fetched yet.
  std::vector<std::pair<std::uint16_t, std::uint32_t>> pendingEvents() const {
    return {events_.begin(), events_.end()};
  }

 private:
  struct Picture {
    std::vector<std::uint8_t> jpeg;  // empty for a RAW-only quality
    std::vector<std::uint8_t> raw;   // empty for a JPEG-only quality
    std::uint32_t width = 0, height = 0;
  };
  // What a picture shows, taken from the body when the shutter closes.
  struct Shot {
    simbody::SceneState scene;
    std::uint32_t width = 0, height = 0;
    std::int64_t compression = 0;
    bool toMemory = false;
    std::uint64_t session = 0;
  };
  void installProperties();
  void installCapture(OperationTable& operations);
  void installLiveView(OperationTable& operations);
  void queue(std::uint16_t code, std::uint32_t param) { events_.emplace_back(code, param); }
  std::string settingsText() const;
  std::pair<std::uint32_t, std::uint32_t> pictureSize() const;
  Reply startCapture(bool toMemory);
  // The exposure is over: the picture is made aside (makePicture) and stored once made
  // (storePicture), the body ready for its next operation meanwhile.
  void finishCapture();
  Picture makePicture(const Shot& shot);
  void storePicture(Picture picture, const Shot& shot);
  std::string nextName(const char* extension);
  std::vector<std::uint8_t> liveViewFrame(std::uint64_t frameNumber);
  std::uint64_t currentFrameNumber();
  void setLiveView(bool on);
  void resetAfArea();
  std::uint8_t focusState() const;
  void stopMovie(bool keep);

  Core* core_ = nullptr;
  std::deque<std::pair<std::uint16_t, std::uint32_t>> events_;
  std::optional<std::pair<std::uint64_t, bool>> pendingCapture_;  // due time, into memory
  std::uint32_t fileNumber_ = 0;
  std::uint64_t shots_ = 0;
  std::uint64_t session_ = 0;  // counts the sessions ended: a picture of an ended one is not announced
  // The picture being made, on a thread of its own with its own renderer and encoder (the core's
  // serve live view meanwhile); `making_` under the core's lock.
  bool making_ = false;
  bool held_ = false;
  std::condition_variable made_;
  std::thread maker_;
  simbody::SceneRenderer pictureRenderer_;
  simbody::JpegEncoder pictureEncoder_;

  std::uint64_t liveViewStart_ = 0;
  std::uint64_t framesTaken_ = 0;
  std::optional<std::uint64_t> cachedFrameNumber_;
  std::vector<std::uint8_t> cachedFrame_;
  AfArea afArea_;
  std::uint64_t focusingUntil_ = 0;
  bool focused_ = false;

  bool recording_ = false;
  std::uint64_t recordingStart_ = 0;
};

}  // namespace ptpsim
