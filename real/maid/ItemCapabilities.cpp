// An item's and its data object's capabilities: what the item holds, its removal from the
// body, a picture's acquire into the data callback and a movie's data in pieces.
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

#include "Module.h"
#include "Results.h"

namespace vnikon {

namespace {

// Pieces of a picture as the data callback gets them: small enough that the transfer bar moves,
// large enough that libgphoto2's round trips do not count.
constexpr std::size_t picturePiece = 1 << 20;
// Pieces read ahead of the program: the body goes on reading while the program stores.
constexpr int piecesAhead = 4;

// One acquire, shared by the worker that reads and the program's thread that delivers.
class Transfer {
 public:
  // Waits until fewer pieces than piecesAhead wait for the program; false once the delivery
  // failed or the body is being shut down.
  bool waitForRoom(const Body& body) {
    std::unique_lock lock(mutex_);
    while (inFlight_ >= piecesAhead && !failed_ && !body.stopping()) {
      room_.wait_for(lock, std::chrono::milliseconds(20));
    }
    if (failed_ || body.stopping()) return false;
    ++inFlight_;
    return true;
  }
  void delivered() {
    std::lock_guard lock(mutex_);
    --inFlight_;
    room_.notify_all();
  }
  void fail(std::int32_t result) {
    std::lock_guard lock(mutex_);
    if (!failed_) error_ = result;
    failed_ = true;
    room_.notify_all();
  }
  bool failed() {
    std::lock_guard lock(mutex_);
    return failed_;
  }
  std::int32_t error() {
    std::lock_guard lock(mutex_);
    return error_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable room_;
  int inFlight_ = 0;
  bool failed_ = false;
  std::int32_t error_ = resultNoError;
};

Module::Answer answerWith(std::int32_t result) {
  return [result](const Call&, Object&) { return result; };
}

}  // namespace

std::int32_t Module::itemCapability(const Call& call, Object& object) {
  if (call.param == capDataTypes) {
    if (call.dataType != typeUnsignedRef || call.data == 0) return resultUnexpectedDataType;
    *call.pointer<std::uint32_t>() = object.item.dataKind;
    return completeNow(call, resultNoError);
  }
  if (call.param != kNkMAIDCapability_Remove) return resultNotSupported;
  const std::uint32_t itemId = object.id;
  return onBody(call, object, [this, itemId](Body& body) -> Answer {
    const int removed = body.removeFile(itemId);
    if (removed < GP_OK) return answerWith(maidResult(removed));
    return [this, itemId](const Call&, Object& item) {
      forgetItem(*item.source, itemId);
      return resultNoError;
    };
  });
}

std::int32_t Module::dataCapability(const Call& call, Object& object) {
  if (call.param == capAcquire) return acquire(call, object);
  if (call.param != capMovieData) return resultNotSupported;
  if (call.dataType != typeVideoRef || call.data == 0) return resultUnexpectedDataType;
  auto& video = *call.pointer<MaidVideo>();
  if (call.command == commandGet) {
    if (object.item.size > UINT32_MAX) return resultValueOutOfBounds;
    video.dataSize = static_cast<std::uint32_t>(object.item.size);
    return completeNow(call, resultNoError);
  }
  // A buffer of 0 bytes ends the transfer: nothing is read ahead, nothing is left to end.
  if (video.dataSize == 0) {
    video.readSize = 0;
    return completeNow(call, resultNoError);
  }
  return readMoviePiece(call, object);
}

std::int32_t Module::readMoviePiece(const Call& call, Object& object) {
  const auto& video = *call.pointer<MaidVideo>();
  if (video.data == nullptr) return resultUnexpectedDataType;
  const std::uint32_t itemId = object.item.itemId;
  const std::uint64_t offset = video.offset;
  const std::size_t capacity = video.dataSize;
  return onBody(call, object, [itemId, offset, capacity](Body& body) -> Answer {
    std::vector<std::uint8_t> piece;
    if (const int read = body.readPiece(itemId, offset, capacity, piece); read < GP_OK) {
      return answerWith(maidResult(body.check(read, "Reading a movie")));
    }
    // The next piece is read while the program stores this one.
    const std::uint64_t next = offset + piece.size();
    body.submit([itemId, next, capacity](Body& ahead) { ahead.readAhead(itemId, next, capacity); });
    // The piece goes into the program's buffer on the program's thread.
    return [piece = std::move(piece)](const Call& done, Object&) {
      auto& out = *done.pointer<MaidVideo>();
      const std::size_t length = std::min<std::size_t>(piece.size(), out.dataSize);
      if (length > 0) std::memcpy(out.data, piece.data(), length);
      out.readSize = static_cast<std::uint32_t>(length);
      return resultNoError;
    };
  });
}

std::int32_t Module::acquire(const Call& call, Object& object) {
  const NewFile file = object.item;
  if (file.size == 0 || file.size > UINT32_MAX) return resultValueOutOfBounds;
  auto transfer = std::make_shared<Transfer>();
  MaidObject* const record = call.object;
  const std::uint64_t serial = object.serial;

  // Each piece reaches the data callback on the program's thread, with its offset and the whole
  // size; the camera's memory copy goes only after the last piece was taken.
  auto deliverPiece = [this, transfer, record, serial, file](std::uint64_t start, std::vector<std::uint8_t>& piece) {
    transfer->delivered();
    if (transfer->failed()) return;
    Object* data = alive(record, serial);
    if (data == nullptr || data->callbacks.data == nullptr) {
      transfer->fail(resultMissingObject);
      return;
    }
    const bool last = start + piece.size() >= file.size;
    MaidFileInfo info{dataKindFile | dataKindImage, file.fileDataType, static_cast<std::uint32_t>(file.size),
                      static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(piece.size()), 0,
                      last && file.inCameraMemory ? 1 : 0};
    const Callbacks callbacks = data->callbacks;
    const std::int32_t taken = callbacks.data(callbacks.dataRef, &info, piece.data());
    if (taken != resultNoError) {
      transfer->fail(taken);
      return;
    }
    if (callbacks.progress != nullptr) {
      callbacks.progress(commandStart, capAcquire, callbacks.progressRef,
                         static_cast<std::uint32_t>(start + piece.size()), static_cast<std::uint32_t>(file.size));
    }
  };

  return onBody(call, object, [this, transfer, file, deliverPiece](Body& body) -> Answer {
    std::uint64_t offset = 0;
    int read = GP_OK;
    while (offset < file.size && transfer->waitForRoom(body)) {
      std::vector<std::uint8_t> piece;
      read = body.readPiece(file.itemId, offset, picturePiece, piece);
      if (read < GP_OK || piece.empty()) {
        transfer->delivered();
        break;
      }
      const std::uint64_t start = offset;
      offset += piece.size();
      body.deliver([deliverPiece, start, piece = std::move(piece)]() mutable { deliverPiece(start, piece); });
    }
    const std::int32_t outcome = read < GP_OK ? maidResult(body.check(read, "Reading a picture"))
                                 : offset < file.size ? resultUnexpectedError
                                                      : resultNoError;
    return [this, transfer, outcome, file](const Call&, Object& data) {
      const std::int32_t result = transfer->failed() ? transfer->error() : outcome;
      // Once the program has it whole, a picture from the camera's memory leaves the body; one on
      // the card stays there.
      if (result == resultNoError && file.inCameraMemory) {
        forgetItem(*data.source, file.itemId);
        data.source->body->submit([itemId = file.itemId](Body& holder) { holder.removeFile(itemId); });
      }
      return result;
    };
  });
}

}  // namespace vnikon
