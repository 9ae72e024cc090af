// Error injection and test overrides of the simulated module: reached only through the test
// control functions, never through MAIDEntryPoint. Reset clears all of it at once.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "sim/maid/MaidSim.h"

namespace maid_sim {

// A command that answers a chosen result instead of acting.
struct CommandFailure {
  std::uint32_t objectType;  // MAIDSIM_ANY or a MaidObjectType
  std::uint32_t command;
  std::uint32_t param;       // MAIDSIM_ANY, the capability, or the child id of commandOpen
  std::int32_t result;
  std::uint32_t remaining;   // 0: every time
};

// What changes in the capability tables of every object of one kind.
struct TableOverrides {
  std::set<std::uint32_t> removed;
  std::map<std::uint32_t, std::uint32_t> reportedType;
  std::map<std::uint32_t, std::uint32_t> droppedOperations;
  std::uint32_t failTableReads = 0;  // next reads answering -124
};

struct CompletionRule {
  MaidSimCompletionMode mode = maidsimCompleteAfterPolls;
  std::uint32_t polls = 1;
  std::int32_t result = resultUnexpectedError;  // maidsimCompleteLateFailure
};

// The camera hands a recorded movie out in pieces of 5 MiB.
constexpr std::uint32_t kMoviePieceSize = 0x500000;

struct Faults {
  /* Error injection */
  std::vector<CommandFailure> commandFailures;
  std::array<TableOverrides, 5> tables;  // by MaidObjectType
  std::int32_t pollError = resultUnexpectedError;
  bool deliveryFailureArmed = false;
  std::uint32_t deliveryFailAfterPieces = 0;
  std::int32_t deliveryFailResult = 0;
  bool deliveryStallArmed = false;
  std::uint32_t deliveryStallAfterPieces = 0;
  std::uint32_t movieMaxPiece = kMoviePieceSize;   // the camera's movie pieces
  std::uint32_t movieStallAfter = MAIDSIM_ANY;     // pieces before length-0 answers
  bool movieFailureArmed = false;
  std::uint32_t movieFailAfterPieces = 0;
  std::int32_t movieFailResult = 0;
  std::optional<MaidSimLiveViewHeader> liveViewHeader;
  std::uint32_t liveViewHeaderSize = MAIDSIM_ANY;  // MAIDSIM_ANY: by camera type
  std::uint32_t liveViewImageCut = 0;              // 0: whole image

  /* Completion of commands: keyed by (command, capability), MAIDSIM_ANY as a wildcard */
  std::map<std::pair<std::uint32_t, std::uint32_t>, CompletionRule> completion;

  /* Capture and delivery overrides */
  std::uint32_t filesPerShot = 0;  // 0: from the compression
  bool itemsAppear = true;
  std::uint32_t itemDataTypes = 0;  // 0: natural
  std::uint32_t fileKind = 0;
  std::uint32_t fileDataType = 0;
  std::optional<bool> removeObject;  // none: as the save media says
  bool thumbnailDelivery = false;
  bool lineDataDelivery = false;
  std::shared_ptr<const std::vector<std::uint8_t>> pictureBytes;  // every shot's file, shared
  std::uint32_t movieSize = 0;  // 0: the recorded .mov

  // The first failure matching the call, counted down; none when the call should act.
  std::optional<std::int32_t> takeCommandFailure(std::uint32_t objectType, std::uint32_t command, std::uint32_t param);
  // The most specific rule set for the command; none when no rule matches.
  std::optional<CompletionRule> completionFor(std::uint32_t command, std::uint32_t capability) const;
  TableOverrides& table(std::uint32_t objectType) { return tables[objectType < tables.size() ? objectType : 0]; }
  const TableOverrides& table(std::uint32_t objectType) const {
    return tables[objectType < tables.size() ? objectType : 0];
  }
};

}  // namespace maid_sim
