// Movie recording and reading the recorded movie in pieces.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "maid/Handlers.h"
#include "maid/Marshal.h"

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
  item.file = std::move(movie);
  item.scene = {module.settings.name, module.settingsLine(), 0, module.liveView.sceneSeconds(), true};
  const auto added = module.items.add(std::move(item));
  module.records.lastMovie = std::shared_ptr<const std::vector<std::uint8_t>>(added, &added->file);
  module.raise(source.record, eventAddChild, added->id);
  module.raise(source.record, eventAddChildInCard, added->id);
  module.raise(source.record, eventMovieRecordComplete, 0);
}

Outcome setMovieRecord(Module& module, OpenObject& object, const Call& call) {
  const Taken taken = takeUnsigned(call);
  if (taken.result != resultNoError) return fail(taken.result);
  if (taken.value > 1) return fail(resultValueOutOfBounds);
  const bool start = taken.value == 1;
  if (start == module.movie.recording()) return done();
  if (start) {
    module.movie.start(module.now(), module.liveView.sceneSeconds());
    module.sourceTableChanged(eventCapChangeOperationOnly);
  } else {
    finishRecording(module, object);
  }
  return done();
}

Outcome getMovieData(Module&, OpenObject& object, const Call& call) {
  if (call.dataType != typeVideoRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  auto& video = *call.pointer<MaidVideo>();
  video.dataSize = static_cast<std::uint32_t>(object.item->file.size());
  video.readSize = 0;
  return done();
}

// One piece from the caller's offset, at most its capacity; a capacity of 0 ends the transfer.
Outcome getMovieDataArray(Module& module, OpenObject& object, const Call& call) {
  if (call.dataType != typeVideoRef) return fail(resultUnexpectedDataType);
  if (call.data == 0) return fail(resultUnexpectedError);
  auto& video = *call.pointer<MaidVideo>();
  Item& item = *object.item;
  video.readSize = 0;
  if (video.dataSize == 0) {
    item.moviePiecesRead = 0;
    return done();
  }
  if (video.offset > item.file.size()) return fail(resultValueOutOfBounds);
  if (video.data == nullptr) return fail(resultUnexpectedError);
  const Faults& faults = module.faults;
  std::size_t length = std::min<std::size_t>(video.dataSize, item.file.size() - video.offset);
  if (faults.movieMaxPiece > 0) length = std::min<std::size_t>(length, faults.movieMaxPiece);
  if (faults.movieStallAfter != MAIDSIM_ANY && item.moviePiecesRead >= faults.movieStallAfter) length = 0;
  if (const std::uint64_t rate = module.settings.timing.bytesPerSecond; rate > 0) {
    module.waitUntil(module.now() + length * 1'000'000 / rate);
  }
  std::memcpy(video.data, item.file.data() + video.offset, length);
  video.readSize = static_cast<std::uint32_t>(length);
  ++item.moviePiecesRead;
  return done();
}

constexpr CapabilityHandlers kHandlers[] = {
    {capMovieRecord, getMovieRecord, setMovieRecord, nullptr, nullptr},
    {capMovieData, getMovieData, nullptr, getMovieDataArray, nullptr},
};

}  // namespace

std::span<const CapabilityHandlers> movieHandlers() { return kHandlers; }

}  // namespace maid_sim
