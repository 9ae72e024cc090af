// Taking a picture: the release into the camera's memory, finding the new item, acquiring its
// image data through the data callback, and the message pump until the picture has arrived.
#include <cstdio>
#include <cstdlib>

#include "nikon/MaidCommands.h"
#include "nikon/NikonCamera.h"
#include "nikon/NikonDelivery.h"
#include "nikon/NikonItems.h"
#include "nikon/RecordCommands.h"
#include "nikon/ShotItems.h"
#include "shared/DiagnosticText.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

namespace {

constexpr std::uint32_t imageDataObject = 1;

void releaseDeliveryBlock(void* block) { releaseDeliveryRecord(static_cast<DeliveryRecord*>(block)); }
void abandonDeliveryBlock(void* block) { abandonDelivery(static_cast<DeliveryRecord*>(block)); }

void setSaveToCamera(RefObj* source) {
  if (source == nullptr || !setCapability(source->object, capSaveMedia, typeUnsigned, 1)) {
    OutputDebugStringA("set save to sdram failed\n");
  }
}

// Pumps window messages until the picture has arrived. A limit ends a wait for a delivery that
// never comes; the timer wakes the pump when nothing else arrives.
bool pumpUntilTransfered() {
  OutputDebugStringA("entering waiting download loop\n");
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, nullptr);
  const DWORD start = GetTickCount();
  bool arrived = false;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
    if (transfered != 0) {
      arrived = true;
      break;
    }
    if (GetTickCount() - start >= NikonWaitLimits::deliveryWaitMs) break;
  }
  KillTimer(nullptr, timer);
  OutputDebugStringA("exiting waiting download loop\n");
  // A quit ends the wait, but nothing has arrived: the capture did not succeed.
  return arrived;
}

// What arrives is the running shot's picture, or a picture owed to a shot that gave up.
enum class Owner { thisShot, earlierShot };

// Acquires the item's image data through dataproc. False when the picture cannot arrive.
bool acquireImage(RefObj* source, std::uint32_t itemId, Owner owner) {
  g_bFileRemoved = false;
  RefObj* item = findChild(source, itemId);
  if (item == nullptr) return false;
  if (!openChildIfClosed(item, imageDataObject, NoteTo::console, "Image object is opened.",
                         "Image object can't be opened.")) {
    return false;
  }
  RefObj* image = findChild(item, imageDataObject);
  if (image == nullptr) return false;
  std::printf("UlItemID : %04lx\n", static_cast<unsigned long>(itemId));
  std::printf("ulDataType: %04lx\n", static_cast<unsigned long>(dataKindImage));

  // The delivery record is lent to the module from the setting of the data callback until the
  // callback is cleared; should a way out come first, it stays until the module is released and
  // refuses every further piece.
  ModuleLoan delivery(newDeliveryRecord(), releaseDeliveryBlock, abandonDeliveryBlock);
  auto* record = delivery.as<DeliveryRecord>();
  if (record == nullptr) return false;
  record->itemId = itemId;
  record->late = owner == Owner::earlierShot ? 1 : 0;
  CommandCompletion acquire(record);
  if (!acquire.ready() || !capabilityAllows(image, capDataCallback, opSet)) return false;

  MaidCallback callback{reinterpret_cast<void*>(&dataproc), record};
  delivery.lend();
  const std::int32_t set =
      callAndWait(image->object, commandSet, capDataCallback, typeCallbackRef, asParam(&callback));
  if (set != resultNoError) {
    // Only a setting whose wait was given up may have taken hold after all.
    if (set != resultWaitAbandoned) delivery.takeBack();
    return false;
  }
  std::int32_t started = resultNoError;
  if (!startCapability(image->object, capAcquire, onCommandComplete, acquire.issue(), &started)) {
    OutputDebugStringA("Command _CapStart failed\n");
    std::printf("g_bFileRemoved is %s\n", g_bFileRemoved ? "true" : "false");
    // The data callback stays set, so its record stays lent.
    return false;
  }
  const WaitEnd end = waitForCompletion(image->object, acquire.counter(), 1, &record->offset);

  // The module delivers into the record until it has cleared the data callback, or the data
  // object is gone (the wait may have let the module close the item and its data objects).
  image = findChild(findChild(source, itemId), imageDataObject);
  const std::int32_t cleared =
      image != nullptr ? callAndWait(image->object, commandSet, capDataCallback, typeNone, 0) : resultMissingObject;
  if (cleared != resultNoError && cleared != resultMissingObject) return false;
  delivery.takeBack();
  // A refused piece, or an acquire that failed when it completed, ended the delivery: no picture
  // will come, so the capture need not wait for one.
  if (end == WaitEnd::timedOut || record->failed != 0) return false;
  if (end == WaitEnd::completed && failedAtCompletion(started, acquire.result())) return false;
  // The data object was closed under the acquire before the picture was whole.
  if (end == WaitEnd::objectGone && (owner == Owner::earlierShot || transfered == 0)) return false;

  if (g_bFileRemoved) {
    std::printf("removing child");
    closeChild(findChild(source, itemId), imageDataObject);
    closeChild(source, itemId);
  }
  return true;
}

}  // namespace

NikonCamera::Pass NikonCamera::downloadOne() {
  nikon::ShotItems& items = nikon::shotItems();
  std::uint32_t itemId = 0;
  const auto takes = [&items](std::uint32_t id) { return items.isOwn(id) || items.isLate(id); };
  if (!nikon::waitForNewItem(sourceRecord, nikon::ItemListing::forCapture, takes, itemId)) return Pass::noItem;
  // Taken now, whatever becomes of it: a camera that keeps its items lists it again.
  const Owner owner = items.isLate(itemId) ? Owner::earlierShot : Owner::thisShot;
  if (owner == Owner::earlierShot) {
    OutputDebugStringA("late picture of an earlier shot\n");
    items.takenAsLate(itemId);
  } else {
    items.takenAsOwn(itemId);
  }
  // A late picture that cannot be fetched stays on the camera; the shot goes on with its own.
  const Pass failed = owner == Owner::earlierShot ? Pass::late : Pass::failed;

  if (!openChildIfClosed(sourceRecord, itemId, NoteTo::debugOutput, "Item object is opened.\n",
                         "Item object can't be opened.\n")) {
    return failed;
  }
  RefObj* item = findChild(sourceRecord, itemId);
  std::uint32_t dataKinds = 0;
  if (!capabilityAllows(item, capDataTypes, opGet) ||
      !getCapability(item->object, capDataTypes, typeUnsignedRef, asParam(&dataKinds))) {
    return failed;
  }
  // Without image data nothing would ever be delivered.
  if ((dataKinds & dataKindImage) == 0) return failed;
  if (!acquireImage(sourceRecord, itemId, owner)) return failed;
  if (owner == Owner::earlierShot) return Pass::late;
  return pumpUntilTransfered() ? Pass::own : Pass::failed;
}

void NikonCamera::download() {
  for (std::int32_t remaining = imagesPerShot; remaining > 0;) {
    switch (downloadOne()) {
      case Pass::own: --remaining; break;
      case Pass::late: break;
      case Pass::failed: return;
      // The pictures not fetched may still come, after this shot has given up on them.
      case Pass::noItem: nikon::shotItems().gaveUp(remaining); return;
    }
  }
  captureSucceeded = 1;
}

void NikonCamera::releaseAndDownload() {
  setSaveToCamera(sourceRecord);
  nikon::beginShotItems(sourceRecord);
  const ProcessEnd released = runProcess(sourceRecord, capCapture);
  if (released != ProcessEnd::completed) {
    OutputDebugStringA("cature error\n");
    captureSucceeded = 0;
    // An exposure longer than the wait: the picture may come all the same, later.
    if (released == ProcessEnd::gaveUp) nikon::shotItems().gaveUp(imagesPerShot);
    return;
  }
  pollAsync(sourceRecord->object);
  Sleep(800);
  download();
}

void NikonCamera::captureToFile() {
  fileto = 1;
  captureSucceeded = 0;
  transfered = 0;
  savedFileCount = 0;
  releaseAndDownload();
}

void NikonCamera::captureToMemory() {
  fileto = 0;
  captureSucceeded = 0;
  transfered = 0;
  releaseAndDownload();
}

void NikonCamera::releaseForBoth() {
  setSaveToCamera(sourceRecord);
  nikon::beginShotItems(sourceRecord);
  // Should the wait give up, the fetch that follows the Canon capture still takes the picture.
  if (!startProcessAndWait(sourceRecord, capCaptureNoWait)) {
    OutputDebugStringA("cature error\n");
    captureSucceeded = 0;
  }
}

void NikonCamera::downloadForBoth() {
  savedFileCount = 0;
  download();
}
