// A Canon object event for a card file whose name comes from the input: the handler downloads
// it into memory or into a file in the current directory, named after the camera's name.
//
// Input, front to back: flags (1 byte: 1 to a file, 2 event 0x208 instead of 0x204, 4 movie
// mode, 8 the download fails, 16 the item information cannot be read); the file name (the rest,
// up to its first zero byte).
#include <cstring>
#include <string>

#include "canon/CanonState.h"
#include "fuzz/canon/FreshCanonCamera.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/Quiet.h"
#include "fuzz/common/ReadAll.h"
#include "fuzz/common/WorkDirectory.h"
#include "shared/TransferState.h"
#include "sim/edsdk/EdsSim.h"
#include "win32/Win32.h"

namespace {

// Runs what is queued on the UI thread, the camera's object event first.
void pumpQueued() {
  bool done = false;
  win32::postToUiThread([&done] { done = true; });
  MSG message;
  while (!done && GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void expectPlainName(const char* name, std::size_t capacity) {
  const std::size_t length = strnlen(name, capacity);
  fuzz::expect(length < capacity, "file name without its end");
  fuzz::expect(length > 0, "empty file name");
  fuzz::expect(std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0, "file name is a folder");
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    fuzz::expect(c != '/' && c != '\\' && c >= 0x20 && c != 0x7F, "file name with a separator or control");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietBackEnd();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const auto flags = input.take<std::uint8_t>();
  std::string name(input.remaining(), '\0');
  input.takeBytes(name.data(), name.size());
  name.resize(strnlen(name.c_str(), name.size()));
  static const char kFileBytes[] = "picture bytes";

  auto& work = fuzz::WorkDirectory::instance();
  work.enter();
  {
    fuzz::FreshCanonCamera camera;
    fileto = flags & 1;
    movieMode = (flags & 4) != 0;
    imagesPending = 1;
    downloadDone = 0;
    if (flags & 8) EdsSimFailCall("EdsDownload", kEdsErrInternal, 1);
    if (flags & 16) EdsSimFailCall("EdsGetDirectoryItemInfo", kEdsErrInternal, 1);
    if (EdsSimAddCardFile(0, name.c_str(), kFileBytes, sizeof kFileBytes) == kEdsOk &&
        EdsSimPostObjectEvent(0, (flags & 2) ? kEdsObjectEventDirItemRequestTransfer : kEdsObjectEventDirItemCreated,
                              name.c_str()) == kEdsOk) {
      pumpQueued();
    }

    for (const char* saved : {savedFileNames[0], savedFileNames[1]}) {
      fuzz::expect(strnlen(saved, sizeof savedFileNames[0]) < sizeof savedFileNames[0], "saved name without end");
    }
    const auto written = work.writtenFiles();
    if (fileto) {
      fuzz::expect(written.size() <= 1, "more than one file for one item");
      if (!written.empty()) {
        expectPlainName(fname, sizeof fname);
        expectPlainName(written[0].c_str(), written[0].size() + 1);
        // The file keeps the camera's whole name; fname records its first 99 characters.
        fuzz::expect(written[0].size() <= 255, "a file name longer than the file system takes");
        fuzz::expect(written[0].rfind(fname, 0) == 0, "the file has another name than the one recorded");
      }
    } else {
      fuzz::expect(written.empty(), "a memory download wrote a file");
      fuzz::expect(deliveredSize >= 0, "negative picture size");
      if (deliveredPicture != nullptr) fuzz::readAll(deliveredPicture, static_cast<std::size_t>(deliveredSize));
    }
  }
  work.leave();
  return 0;
}
