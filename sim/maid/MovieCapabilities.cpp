// Movie recording and reading the recorded movie in pieces.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "sim/maid/Handlers.h"
#include "sim/maid/Marshal.h"

namespace maid_sim {
namespace {

Outcome getMovieRecord(Module& module, OpenObject&, const Call& call) {
  return putUnsigned(call, module.movie.recording() ? 1 : 0);
}

// The recording becomes an item on the camera, announced to the source.
void finishRecording(Module& module, const OpenObject& source) {
  std::vector<std::uint8_t> movie = module.faults.movieSize > 0
                                        ? moviePattern(module.faults.movieSize)
                                        : module.movie.stop(module.now(), module.settings.name, module.settingsLine());
  module.movie.reset();
  module.sourceTableChanged(eventCapChangeOperationOnly);
  if (!module.faults.itemsAppear) return;
  Item item;
  item.movie = true;
  item.dataTypes = module.faults.itemDataTypes != 0 ? module.faults.itemDataTypes : (dataKindVideo | dataKindThumbnail);
  char name[32];
  std::snprintf(name, sizeof name, "DSC_%04u.MOV", module.items.nextFileNumber() % 10000);
  item.name = name;
  item.file = std::make_shared<const std::vector<std::uint8_t>>(std::move(movie));
  item.scene = {module.settings.name, module.settingsLine(), 0, module.liveView.sceneSeconds(), true};
  const auto added = module.items.add(std::move(item));
  module.records.lastMovie = added->file;
  // Which of these events real modules send at the end of a recording, and in which order, is
  // not known.
  module.raise(source.record, eventAddChild, added->id);
  module.raise(source.record, eventAddChildInCard, added->id);
  module.raise(source.record, eventMovieRecordComplete, 0);
}

Outcome setMovieRecord(Module&, OpenObject&, const Call& call) {
  const Taken taken = takeUnsigned(call);
  if (taken.result != resultNoError) return fail(taken.result);
  if (taken.value > 1) return fail(resultValueOutOfBounds);
  return later([start = taken.value == 1](Module& module, OpenObject& source) -> std::int32_t {
    if (start == module.movie.recording()) return resultNoError;
    if (start) {
      module.movie.start(module.now(), module.liveView.sceneSeconds());
      module.sourceTableChanged(eventCapChangeOperationOnly);
    } else {
      finishRecording(module, source);
    }
    return resultNoError;
  });
}

// The video record's kinds: the total size, or a piece.
constexpr std::uint32_t kVideoTotalSize = 0;
constexpr std::uint32_t kVideoPiece = 2;

Outcome getMovieData(Module&, OpenObject&, const Call& call) {
  if (call.dataType != typeVideoRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  auto* video = call.pointer<MaidVideo>();
  if (video->kind != kVideoTotalSize) return fail(resultValueOutOfBounds);
  return later([video](Module&, OpenObject& object) -> std::int32_t {
    video->dataSize = static_cast<std::uint32_t>(object.item->file->size());
    video->readSize = 0;
    return resultNoError;
  });
}

// The length of the next piece the camera hands out from `offset`: its own piece size, the rest
// of the movie, or nothing once a test stalls the transfer.
std::size_t nextPieceLength(const Module& module, const Item& item, std::uint32_t offset) {
  const Faults& faults = module.faults;
  if (faults.movieStallAfter != MAIDSIM_ANY && item.moviePiecesRead >= faults.movieStallAfter) return 0;
  return std::min<std::size_t>(faults.movieMaxPiece, item.file->size() - offset);
}

// One piece from the caller's offset, which must be where the previous piece ended, into a buffer
// that holds the camera's piece; a capacity of 0 ends the transfer. The piece and its progress
// report come at completion.
Outcome getMovieDataArray(Module& module, OpenObject& object, const Call& call) {
  if (call.dataType != typeVideoRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  auto* video = call.pointer<MaidVideo>();
  const Item& item = *object.item;
  if (video->dataSize == 0) {
    return later([video](Module&, OpenObject& data) -> std::int32_t {
      video->readSize = 0;
      data.item->moviePiecesRead = 0;
      data.item->movieOffset = 0;
      return resultNoError;
    });
  }
  if (video->kind != kVideoPiece) return fail(resultValueOutOfBounds);
  // A read that skips ahead or goes back is refused, and so is a buffer smaller than the piece.
  // Whether real modules refuse such reads or serve them is not known.
  if (video->offset != item.movieOffset || video->offset > item.file->size()) return fail(resultValueOutOfBounds);
  if (video->data == nullptr) return fail(resultUnexpectedError);
  if (video->dataSize < nextPieceLength(module, item, video->offset)) return fail(resultBufferTooSmall);
  return later([video](Module& m, OpenObject& data) -> std::int32_t {
    Item& movie = *data.item;
    video->readSize = 0;
    Faults& faults = m.faults;
    if (faults.movieFailureArmed && movie.moviePiecesRead == faults.movieFailAfterPieces) {
      faults.movieFailureArmed = false;
      return faults.movieFailResult;
    }
    const std::size_t length = nextPieceLength(m, movie, movie.movieOffset);
    if (const std::uint64_t rate = m.settings.timing.bytesPerSecond; rate > 0) {
      m.waitUntil(m.now() + length * 1'000'000 / rate);
    }
    std::memcpy(video->data, movie.file->data() + movie.movieOffset, length);
    video->readSize = static_cast<std::uint32_t>(length);
    movie.movieOffset += static_cast<std::uint32_t>(length);
    ++movie.moviePiecesRead;
    // Whether real modules report progress for movie pieces at all is not known.
    if (data.progress.proc != nullptr) {
      reinterpret_cast<MaidProgressProc>(data.progress.proc)(commandGetArray, capMovieData, data.progress.refCon,
                                                             movie.movieOffset,
                                                             static_cast<std::uint32_t>(movie.file->size()));
    }
    return resultNoError;
  });
}

constexpr CapabilityHandlers kHandlers[] = {
    {capMovieRecord, getMovieRecord, setMovieRecord, nullptr, nullptr},
    {capMovieData, getMovieData, nullptr, getMovieDataArray, nullptr},
};

}  // namespace

std::span<const CapabilityHandlers> movieHandlers() { return kHandlers; }

}  // namespace maid_sim
