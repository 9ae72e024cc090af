// Canon object events and the download of each announced file, into memory or into a file in
// the current directory as `fileto` says.
#include <cstdio>
#include <cstring>
#include <string>

#include "canon/CanonCamera.h"
#include "canon/CanonDownload.h"
#include "canon/CanonEvents.h"
#include "canon/CanonState.h"
#include "canon/DownloadWait.h"
#include "canon/LateFiles.h"
#include "canon/SafeFileName.h"
#include "shared/DiagnosticText.h"
#include "shared/SafeFile.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace {

// The memory stream that `deliveredPicture` points into; released when the next memory
// download replaces the picture.
EdsStreamRef deliveredStream = nullptr;

// Moves the transfer bar and tells a waiting capture that the download is moving.
EdsError EDSAPI reportDownloadProgress(EdsUInt32 percent, EdsVoid* context, EdsBool* cancel) {
  canon::noteTransferProgress();
  return onDownloadProgress(percent, context, cancel);
}

void deliverFromMemory(EdsStreamRef stream) {
  EdsVoid* pointer = nullptr;
  if (EdsGetPointer(stream, &pointer) != kEdsOk) std::printf("error occured in EdsGetPointer");
  EdsUInt64 length = 0;
  if (EdsGetLength(stream, &length) != kEdsOk) {
    std::printf("error occured in EdsGetLength");
  } else {
    std::printf("size %04llx", static_cast<unsigned long long>(length));
  }
  deliveredPicture = static_cast<std::uint8_t*>(pointer);
  // Without an address there are no bytes to read.
  deliveredSize = pointer == nullptr ? 0 : static_cast<std::int32_t>(static_cast<std::uint32_t>(length));
  std::printf("buffer address :%p size %ld\n", static_cast<void*>(deliveredPicture), static_cast<long>(deliveredSize));

  if (deliveredStream != nullptr && deliveredStream != stream) EdsRelease(deliveredStream);
  deliveredStream = stream;
}

// Gives a whole file of `size` bytes its name (the camera's, or a numbered variant when that is
// taken), which goes into `nameTaken`.
bool nameFile(SafeFile& file, EdsUInt64 size, const char* name, char (&nameTaken)[sizeof fname]) {
  std::string finalName;
  if (!file.finish(size, nameOrNumberedVariant(name), finalName)) return false;
  copyText(nameTaken, finalName.c_str(), finalName.size() + 1);
  return true;
}

// Closes the library's file and names it once it is on the disk with the item's size.
bool keepFile(SafeFile& file, EdsStreamRef& stream, EdsUInt64 size, const char* name,
              char (&nameTaken)[sizeof fname]) {
  EdsRelease(stream);
  stream = nullptr;
  return nameFile(file, size, name, nameTaken);
}

// A late picture downloaded for the window also goes to the disk: the window shows the waiting
// shot's picture, so nothing else would keep it.
bool keepMemoryCopy(EdsStreamRef stream, const char* name, char (&nameTaken)[sizeof fname]) {
  EdsVoid* pointer = nullptr;
  EdsUInt64 length = 0;
  if (EdsGetPointer(stream, &pointer) != kEdsOk || EdsGetLength(stream, &length) != kEdsOk) return false;
  if (pointer == nullptr && length != 0) return false;
  SafeFile file;
  return file.begin() && file.write(pointer, length) && nameFile(file, length, name, nameTaken);
}

void recordSavedName() {
  --imagesPending;
  // A shot that brings more files than expected must not write outside the two rows.
  if (imagesPending >= 0 && imagesPending < static_cast<std::int32_t>(std::size(savedFileNames))) {
    copyText(savedFileNames[imagesPending], fname, sizeof fname);
  }
  if (imagesPending == 0) downloadDone = 1;
}

}  // namespace

void canon::forgetDeliveredStream() { deliveredStream = nullptr; }

EdsError EDSAPI CanonCamera::handleObjectEvent(EdsObjectEvent event, EdsBaseRef ref, EdsVoid*) {
  canon::noteEventHandled();
  debugPrintf("handle object event : %04lx\n", static_cast<unsigned long>(event));
  OutputDebugStringA("handle object event called\n");
  if (event == kEdsObjectEventDirItemCreated) {
    downloadImage(ref);
  } else if (event == kEdsObjectEventDirItemRequestTransfer) {
    OutputDebugStringA("diritem transfer raised\n");
    downloadImage(ref);
  }
  if (ref != nullptr) EdsRelease(ref);
  return kEdsOk;
}

void CanonCamera::downloadImage(EdsDirectoryItemRef item) {
  canon::noteTransferProgress();
  OutputDebugStringA("downloadImage called\n");
  // A file owed to an earlier shot is kept on the disk, and `fname` stays the running shot's.
  const bool late = !movieMode && canon::takeLateFile();
  if (late) OutputDebugStringA("late file of an earlier shot\n");
  char lateName[sizeof fname] = {};
  char (&name)[sizeof fname] = late ? lateName : fname;
  EdsStreamRef stream = nullptr;
  EdsDirectoryItemInfo info = {};
  // The library writes into a fresh temporary file of ours, handed over to it; the file takes its
  // name only once it is whole on the disk.
  SafeFile file;
  char wholeName[canon::kFileNameSize] = {};
  if (EdsGetDirectoryItemInfo(item, &info) == kEdsOk) {
    // The camera's name is outside input: only its plain base name is created here.
    if (fileto || late) canon::safeBaseName(info.fileName, sizeof info.fileName, wholeName, sizeof wholeName);
    if (fileto) {
      copyText(name, wholeName);
      if (file.begin()) {
        file.handOver();
        EdsCreateFileStream(file.temporaryName().c_str(), kEdsFileCreateAlways, kEdsAccessReadWrite, &stream);
      }
      debugPrintf("filename is [%.*s]->[%s]\n", static_cast<int>(strnlen(info.fileName, sizeof info.fileName)),
                  info.fileName, name);
    } else {
      EdsCreateMemoryStream(0, &stream);
    }
  }

  bool downloaded = false;
  if (EdsSetProgressCallback(stream, &reportDownloadProgress, kEdsProgressOptionPeriodically, info.fileName) !=
      kEdsOk) {
    OutputDebugStringA("EdsCreatexxxxStream error\n");
  } else if (EdsDownload(item, info.size, stream) == kEdsOk) {
    downloaded = fileto ? keepFile(file, stream, info.size, wholeName, name)
                        : !late || keepMemoryCopy(stream, wholeName, name);
    if (downloaded) {
      const EdsError completion = EdsDownloadComplete(item);
      if (completion == kEdsOk) {
        OutputDebugStringA("downloadImage completed\n");
      } else {
        debugPrintf("edsdownload complete code: %04lx", static_cast<unsigned long>(completion));
        OutputDebugStringA("download not complete\n");
      }
      if (late) {
        canon::noteLateFileKept(fileto ? name : fname);
      } else {
        recordSavedName();
      }
    }
  }

  if (!fileto) deliverFromMemory(stream);
  // The camera keeps its copy of a movie until the PC holds the whole file.
  if (movieMode && downloaded) EdsDeleteDirectoryItem(item);
  if (fileto && stream != nullptr) EdsRelease(stream);
  // A late file's failure is not the running shot's.
  if (!downloaded && !late) canon::noteDownloadFailed();
  canon::noteTransferProgress();
}

void canon::countAsTheShotsOwn(const std::vector<std::string>& savedNames) {
  for (const std::string& name : savedNames) {
    copyText(fname, name.c_str(), name.size() + 1);
    recordSavedName();
  }
}

// A failed download also ends the wait for it: nothing more will come.
std::int32_t CanonCamera::isDownloadDone() { return canon::downloadFailed() && downloadDone == 0 ? 1 : downloadDone; }
