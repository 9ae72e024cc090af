// Directory items, streams and downloads. A download runs on the caller's thread in large
// pieces at the camera's transfer rate and reports rising percentages after each piece; a test
// can make the camera stall before the first piece or break off after some bytes.
#include <algorithm>
#include <cstring>
#include <utility>

#include "sim/edsdk/Library.h"

namespace edsdk_sim {
namespace {

// Upper bound for one write. A 25 MiB file would give 2.5 MiB pieces when split in ten, so it goes
// in 25 pieces of 1 MiB instead.
constexpr std::uint64_t kMaxPieceBytes = 1 << 20;
// Enough pieces that a progress bar visibly moves even for a small file.
constexpr std::uint64_t kMinPieces = 10;

// download compares the option with these two; any other value counts as periodic.
constexpr EdsUInt32 kProgressNever = 0;
constexpr EdsUInt32 kProgressWhenDone = 1;

// Picture Transfer Protocol format codes, as the camera reports them.
EdsUInt32 formatCode(FileKind kind) {
  switch (kind) {
    case FileKind::Jpeg: return 0x3801;
    case FileKind::Raw: return 0xB103;
    case FileKind::Movie: return 0x300D;
    case FileKind::Other: break;
  }
  return 0x3000;
}

}  // namespace

// A handle can outlive its file: an unknown handle gives kEdsErrInvalidHandle, a known one whose
// file is gone from the card gives kEdsErrFileOpen.
EdsError Library::getDirectoryItemInfo(EdsDirectoryItemRef itemRef, EdsDirectoryItemInfo* info) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::GetDirectoryItemInfo)) return *error;
  if (info == nullptr) return kEdsErrInvalidPointer;
  const auto* item = state_.objects.findAs<DirectoryItemObject>(itemRef);
  if (item == nullptr) return kEdsErrInvalidHandle;
  const CardFile* file = body(item->camera).card.find(item->fileId);
  if (file == nullptr) return kEdsErrFileOpen;
  std::memset(info, 0, sizeof *info);
  info->size = file->bytes->size();
  // Copies at most one byte less than the field; the memset above left the last byte zero, so a
  // longer name is cut but still terminated.
  std::strncpy(info->fileName, file->name.c_str(), sizeof info->fileName - 1);
  info->format = formatCode(file->kind);
  return kEdsOk;
}

// Removes the file but not the reference, which the program still has to release. The name is
// recorded before the removal because it is read through a pointer to the card's entry.
EdsError Library::deleteDirectoryItem(EdsDirectoryItemRef itemRef) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::DeleteDirectoryItem)) return *error;
  const auto* item = state_.objects.findAs<DirectoryItemObject>(itemRef);
  if (item == nullptr) return kEdsErrInvalidHandle;
  Card& card = body(item->camera).card;
  const CardFile* file = card.find(item->fileId);
  if (file == nullptr) return kEdsErrFileOpen;
  // The camera's copy goes. Whether a real body deletes it at once is not known.
  state_.records.deletedItems.push_back(file->name);
  card.remove(item->fileId);
  return kEdsOk;
}

// Everything needed is gathered under the mutex, then the transfer runs without it, so other calls
// can proceed and a progress callback can call the library without deadlock. The shared pointers
// keep the bytes and the stream alive meanwhile, even if their handles are released.
EdsError Library::download(EdsDirectoryItemRef itemRef, EdsUInt64 size, EdsStreamRef streamRef) {
  std::shared_ptr<const Bytes> bytes;
  std::shared_ptr<Stream> stream;
  ProgressRegistration progress;
  std::uint64_t bytesPerSecond = 0;
  TransferTrouble trouble;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (const auto error = enter(Call::Download)) return *error;
    const auto* item = state_.objects.findAs<DirectoryItemObject>(itemRef);
    const auto* streamObject = state_.objects.findAs<StreamObject>(streamRef);
    if (item == nullptr || streamObject == nullptr) return kEdsErrInvalidHandle;
    const CardFile* file = body(item->camera).card.find(item->fileId);
    if (file == nullptr) return kEdsErrFileOpen;
    // A smaller size is accepted and delivers only the beginning of the file.
    if (size > file->bytes->size()) return kEdsErrInvalidParameter;
    bytes = file->bytes;
    stream = streamObject->stream;
    progress = stream->progress;
    bytesPerSecond = state_.timing.transferBytesPerSecond;
    // Takes the planned trouble and resets it, so it affects one transfer. Calls refused by the
    // checks above leave it for the next one.
    trouble = std::exchange(body(item->camera).nextTransfer, TransferTrouble{});
  }

  const auto report = [&progress](EdsUInt32 percent) {
    // The camera finishes a transfer once started; whether a real library heeds the flag is not
    // known.
    EdsBool cancel = 0;
    progress.callback(percent, progress.context, &cancel);
  };
  const bool periodic = progress.callback != nullptr && progress.option != kProgressNever &&
                        progress.option != kProgressWhenDone;
  // A tenth of the size, rounded up: 105 bytes give pieces of 11, nine full ones and a last one of
  // 6. The lower bound of 1 keeps the piece above zero for an empty transfer.
  const std::uint64_t piece = std::clamp<std::uint64_t>((size + kMinPieces - 1) / kMinPieces, 1, kMaxPieceBytes);
  if (trouble.stallMicros != 0) timeline_.waitUntil(timeline_.nowMicros() + trouble.stallMicros);
  // Taken after the stall, so the stall delays the transfer without counting towards its rate.
  const std::uint64_t startedAt = timeline_.nowMicros();
  // A failure point beyond the size has no effect, since the minimum is then the size itself.
  const std::uint64_t deliverable = std::min(size, trouble.failAfterBytes.value_or(size));
  stream->reserve(deliverable);
  EdsUInt32 reported = 0;
  for (std::uint64_t done = 0; done < size;) {
    // Tested before each piece, so the bytes up to the failure point are written, paced and
    // reported first. A failure point of 0 fails with nothing written; one equal to the size never
    // triggers, because the loop ends first.
    if (done == deliverable) return trouble.failure;
    const std::uint64_t length = std::min(piece, deliverable - done);
    if (const EdsError error = stream->write(bytes->data() + done, length)) return error;
    done += length;
    // Each deadline is counted from the start, so time spent writing does not add up. At
    // 10,000,000 bytes per second, 2,000,000 bytes are due 200,000 microseconds after the start.
    if (bytesPerSecond != 0) timeline_.waitUntil(startedAt + done * 1'000'000 / bytesPerSecond);
    // Each new percentage after a piece, then 100. How often a real library reports is not known.
    const auto percent = static_cast<EdsUInt32>(done * 100 / size);
    // Pieces that do not raise the whole percentage stay silent: with 250 equal pieces the first
    // report, 1, follows the third. 100 is left to the final report.
    if (periodic && percent > reported && percent < 100) {
      reported = percent;
      report(percent);
    }
  }
  // Reached only on success, and also for a size of 0, where the loop and its division by size are
  // skipped.
  if (progress.callback != nullptr && progress.option != kProgressNever) report(100);
  return kEdsOk;
}

// download only copies bytes; the file is marked as transferred on the card by this separate call.
EdsError Library::downloadComplete(EdsDirectoryItemRef itemRef) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::DownloadComplete)) return *error;
  const auto* item = state_.objects.findAs<DirectoryItemObject>(itemRef);
  if (item == nullptr) return kEdsErrInvalidHandle;
  Card& card = body(item->camera).card;
  if (card.find(item->fileId) == nullptr) return kEdsErrFileOpen;
  card.markTransferred(item->fileId);
  return kEdsOk;
}

EdsError Library::createFileStream(const EdsChar* fileName, EdsUInt32 disposition, EdsUInt32 access,
                                   EdsStreamRef* stream) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::CreateFileStream)) return *error;
  if (fileName == nullptr || stream == nullptr) return kEdsErrInvalidPointer;
  if (fileName[0] == '\0') return kEdsErrInvalidParameter;
  EdsError error = kEdsOk;
  // The stream is opened before a handle is made, so a failed open adds nothing to the table and
  // leaves the output untouched.
  std::shared_ptr<Stream> file = FileStream::open(fileName, disposition, access, error);
  if (!file) return error;
  *stream = state_.objects.add(StreamObject{std::move(file)});
  return kEdsOk;
}

EdsError Library::createMemoryStream(EdsUInt64 size, EdsStreamRef* stream) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::CreateMemoryStream)) return *error;
  if (stream == nullptr) return kEdsErrInvalidPointer;
  constexpr EdsUInt64 kLargestBlock = EdsUInt64{1} << 32;
  // Exactly 4 GiB is still accepted; one byte more is refused before a stream is built.
  if (size > kLargestBlock) return kEdsErrMemoryAllocationFailed;
  *stream = state_.objects.add(StreamObject{std::make_shared<MemoryStream>(size)});
  return kEdsOk;
}

EdsError Library::getPointer(EdsStreamRef streamRef, EdsVoid** pointer) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::GetPointer)) return *error;
  if (pointer == nullptr) return kEdsErrInvalidPointer;
  const auto* stream = state_.objects.findAs<StreamObject>(streamRef);
  if (stream == nullptr) return kEdsErrInvalidHandle;
  // Only a stream held in memory has a pointer to give; the others are refused.
  if (!stream->stream->inMemory()) return kEdsErrInvalidParameter;
  *pointer = stream->stream->pointer();
  return kEdsOk;
}

EdsError Library::getLength(EdsStreamRef streamRef, EdsUInt64* length) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::GetLength)) return *error;
  if (length == nullptr) return kEdsErrInvalidPointer;
  const auto* stream = state_.objects.findAs<StreamObject>(streamRef);
  if (stream == nullptr) return kEdsErrInvalidHandle;
  *length = stream->stream->length();
  return kEdsOk;
}

EdsError Library::setProgressCallback(EdsBaseRef ref, EdsProgressCallback callback, EdsUInt32 option,
                                      EdsVoid* context) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto error = enter(Call::SetProgressCallback)) return *error;
  const auto* stream = state_.objects.findAs<StreamObject>(ref);
  if (stream == nullptr) return kEdsErrInvalidHandle;
  if (option > kEdsProgressOptionPeriodically) return kEdsErrInvalidParameter;
  // Kept on the stream, not on the directory item. download copies it when it starts, so a change
  // during a transfer applies to the next one. A null callback turns reports off.
  stream->stream->progress = {callback, option, context};
  return kEdsOk;
}

}  // namespace edsdk_sim
