// The camera's settings as the module holds them: who is attached, the value lists and the
// current values, and how fast things happen. Defaults for tests and for a person at the program.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace maid_sim {

// NUL-terminated texts back to back, as the module hands them out.
struct TextList {
  std::vector<char> packed;
  std::uint32_t current = 0;

  static TextList of(std::initializer_list<const char*> texts, std::uint32_t current);
  std::vector<std::string> texts() const;
  std::uint32_t count() const { return static_cast<std::uint32_t>(texts().size()); }
  std::string currentText() const;
};

struct Timing {
  std::uint64_t shutterMicros = 0;
  std::uint64_t shutterJitterMicros = 0;  // added at random, up to this much
  std::uint64_t bytesPerSecond = 0;       // 0: instant
  bool paceLiveView = false;
};

struct Settings {
  bool present = true;
  std::uint32_t sourceId = 1;
  bool announceSource = true;
  std::uint32_t cameraType = 69;
  std::string name = "Corvid 7100";

  std::map<std::uint32_t, TextList> textLists;  // by capability
  std::vector<std::uint32_t> afModes;
  std::uint32_t afModeIndex = 0;
  std::uint32_t afArea = 2;
  std::int32_t battery = 87;
  std::uint32_t saveMedia = 0;
  std::uint32_t moduleMode = 0;

  // 0 x 0: the image size setting's own size.
  std::uint32_t pictureWidth = 0;
  std::uint32_t pictureHeight = 0;
  // Deliveries: bytes per piece, pieces per poll (0: all at once), and their order and what
  // their start fields say (MaidSimPieceOrder).
  std::uint32_t pieceSize = 1u << 20;
  std::uint32_t piecesPerPoll = 1;
  std::int32_t pieceOrder = 0;

  // Polls that answer "pending" before a command without a rule of its own completes.
  std::uint32_t pendingPolls = 2;

  Timing timing;
  bool realClock = false;
  std::uint64_t seed = 0x7100;

  static Settings forTests();
  // A person running the program: realistic delays, full-size pictures, the real clock, and the
  // VENDRASKO_NIKON_* environment variables.
  static Settings forHandRun();
};

}  // namespace maid_sim
