// Opening the Canon camera: library start, first camera, session, object-event handler.
#include <cstdio>

#include "canon/CanonCamera.h"
#include "canon/CanonCapacity.h"
#include "canon/CanonDownload.h"
#include "canon/CanonEvents.h"
#include "canon/CanonState.h"
#include "canon/LateFiles.h"
#include "shared/DiagnosticText.h"
#include "shared/TransferState.h"
#include "win32/Win32.h"

// Starts the camera library, takes the first camera listed, opens its session and sets it up to
// send pictures to the computer. Without a list, or with an empty one, the constructor returns
// early with an empty model name and `canonPresent` at 0. Failures of the later set-up commands
// are only printed, and construction goes on. The destructor stops event polling before it ends
// the library.
CanonCamera::CanonCamera() {
  EdsInitializeSDK();
  std::puts("Getting camera list...");
  OutputDebugStringA("Canon constructor called\n");

  if (EdsGetCameraList(&cameraList) != kEdsOk) {
    std::puts("can't get camera list...");
    EdsTerminateSDK();
    modelName[0] = '\0';
    canonPresent = 0;
    return;
  }
  EdsGetChildCount(cameraList, &cameraListCount);
  if (cameraListCount == 0) {
    OutputDebugStringA("no Canon cameras...\n");
    modelName[0] = '\0';
    canonPresent = 0;
    return;
  }
  std::printf("camera count is %ld\n", static_cast<long>(cameraListCount));
  canonPresent = 1;

  EdsGetChildAtIndex(cameraList, 0, &camera);
  EdsGetDeviceInfo(camera, &deviceInfo);
  copyText(modelName, deviceInfo.description, sizeof deviceInfo.description);
  EdsOpenSession(camera);
  // Off Windows the library holds its callbacks back until the program asks for them, so polling
  // has to run from the moment the session is open.
  canon::startEventPolling();

  if (EdsSendCommand(camera, kEdsCmdPressShutterButton, kEdsShutterHalfwayNoAF) != kEdsOk)
    std::puts("Failed to halfway err");
  // Sent even when the half press reported an error, so the button is not left held.
  if (EdsSendCommand(camera, kEdsCmdPressShutterButton, kEdsShutterOff) != kEdsOk) std::puts("Failed to off err");
  if (EdsSetObjectEventHandler(camera, kEdsObjectEventAll, &CanonCamera::handleObjectEvent, nullptr) != kEdsOk)
    std::puts("can't hookup handle routine");
  // The property call takes an address and a size, so the constant needs a variable.
  const EdsUInt32 saveTo = kEdsSaveToHost;
  if (EdsSetPropertyData(camera, kEdsPropSaveTo, 0, sizeof saveTo, &saveTo) != kEdsOk)
    std::puts("can't setup saveto target to host");
  if (EdsSetCapacity(camera, canon::kHostCapacity) != kEdsOk) std::puts("can't setup host capacity");
  EdsGetPropertyData(camera, kEdsPropEvfOutputDevice, 0, sizeof savedOutputDevice, &savedOutputDevice);
}

CanonCamera::~CanonCamera() {
  canon::stopEventPolling();
  EdsTerminateSDK();
  canon::forgetDeliveredStream();
  // The count of owed files lives outside this object; left standing, it would make the next
  // session take its first pictures for late ones.
  canon::forgetLateFiles();
}

char (*CanonCamera::compressionTexts())[200] { return compressionTextTable; }

char (*CanonCamera::isoTexts())[200] { return isoTextTable; }

char* CanonCamera::cameraName() { return modelName; }
