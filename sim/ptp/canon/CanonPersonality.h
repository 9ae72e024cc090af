// A Canon EOS body: the Canon vendor extension over the PTP core. A client puts the body into
// remote mode, then learns everything through the event list (GetEvent): property values and
// their allowed values, new files on the card, pictures waiting in the body's memory for the
// PC. Properties are set with SetDevicePropValueEx; the shutter is pressed halfway and fully
// with RemoteReleaseOn/Off; the viewfinder data carries a live-view JPEG while the PC is among
// the output devices; a movie records onto the card while EVFRecordStatus is 4.
//
// Focus points (FocusInfoEx): a 3 x 3 grid in a 6000 x 4000 system, each point given by its
// size and its centre's offset from the middle of the picture; the selected set is the points
// in focus after a half press or an AF run, empty before.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/ptp/Core.h"
#include "sim/ptp/Personality.h"

namespace ptpsim {

class CanonPersonality final : public Personality {
 public:
  static constexpr std::uint32_t kCardStorage = 0x00020001;
  static constexpr int kLiveViewWidth = 960;
  static constexpr int kLiveViewHeight = 640;
  static constexpr int kFramesPerSecond = 30;
  static constexpr std::uint32_t kFocusWidth = 6000;
  static constexpr std::uint32_t kFocusHeight = 4000;
  static constexpr std::uint32_t kFocusPoints = 9;

  DeviceDescription describe() const override;
  void install(Core& core, OperationTable& operations) override;
  std::vector<std::uint16_t> listedProperties(const std::vector<std::uint16_t>& all) const override;
  void sessionOpened() override;
  void sessionEnded() override;
  void tick() override;

  // For the test controls.
  bool remoteMode() const { return remoteMode_ != 0; }
  bool recording() const { return recording_; }
  bool focused() const { return focused_; }
  // Movies are this many frames long whatever their recording time (0: the recording time).
  void setMovieFrames(std::uint32_t frames) { movieFrames_ = frames; }

 private:
  struct Record {
    std::uint32_t type;
    std::vector<std::uint8_t> payload;  // after the size and type
  };

  void installProperties();
  void installRelease(OperationTable& operations);
  void installLiveView(OperationTable& operations);

  // The event list: properties changed since the last GetEvent, then the other records.
  std::vector<std::uint8_t> takeEventList();
  void propertyRecords(std::uint16_t code, std::vector<std::uint8_t>& out) const;
  std::vector<std::uint8_t> valueBytes(std::uint16_t code, std::int64_t value) const;
  std::vector<std::uint8_t> focusInfo() const;
  void changed(std::uint16_t code) { changedProperties_.insert(code); }
  void queueRecord(std::uint32_t type, std::vector<std::uint8_t> payload);

  Reply setPropertyEx(const Request& request);
  Reply releaseOn(const Request& request);
  Reply releaseOff(const Request& request);
  void focusNow();
  void finishExposure();
  void announce(std::uint32_t handle, bool onCard);
  std::string nextName(const char* extension);
  std::string settingsText() const;
  std::pair<int, int> pictureSize(std::uint32_t sizeNibble) const;

  Reply viewFinderData();
  std::vector<std::uint8_t> renderFrame(int width, int height, int quality);
  void startMovie();
  void stopMovie(bool keep);

  Core* core_ = nullptr;
  std::set<std::uint16_t> changedProperties_;
  std::set<std::uint16_t> changedLists_;
  bool focusInfoChanged_ = false;
  std::deque<Record> records_;
  std::uint32_t remoteMode_ = 0;

  std::optional<std::uint64_t> exposureDue_;
  std::uint32_t pressed_ = 0;  // 0, 1 halfway, 2 fully
  bool focused_ = false;
  std::uint64_t focusingUntil_ = 0;
  std::uint32_t fileNumber_ = 0;
  std::uint64_t frames_ = 0;

  bool recording_ = false;
  std::uint64_t recordingStart_ = 0;
  std::uint32_t movieFrames_ = 0;
};

}  // namespace ptpsim
