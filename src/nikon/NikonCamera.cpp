// Start and end of the Nikon session: the module file, the module object with its callbacks,
// and the first camera source with its type and name.
#include "nikon/NikonCamera.h"

#include <cstdlib>

#include "nikon/MaidCommands.h"
#include "nikon/ModuleFile.h"
#include "nikon/ModuleLoan.h"
#include "nikon/ShotItems.h"
#include "shared/DiagnosticText.h"
#include "win32/Win32.h"

// Only a failure in openModule leaves moduleRecord null. When openFirstSource finds no camera,
// nikonPresent is 0 but the module stays open, and the destructor closes it.
NikonCamera::NikonCamera() {
  OutputDebugStringA("Nikon constructor called\n");
  moduleRecord = nullptr;
  nikon::shotItems().reset();
  if (!openModule()) {
    nikonPresent = 0;
    return;
  }
  openFirstSource();
}

bool NikonCamera::openModule() {
  char path[MAX_PATH];
  if (!findModuleFile(path)) {
    OutputDebugStringA("Failed in loading \"Type0021 Module\".\n");
    return false;
  }
  // What a failed start-up loaded is released again, so that destruction finds nothing to do.
  auto fail = [this] {
    // Usable after any failed step below, since releaseModule skips a library that was not loaded
    // and clears the pointers. The module is not asked to close anything here.
    releaseModule();
    return false;
  };
  if (!loadModuleLibrary(path)) {
    OutputDebugStringA("Failed in loading \"Type0021 Module\".\n");
    return fail();
  }

  moduleRecord = static_cast<RefObj*>(std::malloc(sizeof(RefObj)));
  if (moduleRecord == nullptr) {
    OutputDebugStringA("There is not enough memory.");
    return fail();
  }
  InitRefObj(moduleRecord);
  OutputDebugStringA("InitRefObj\n");
  // The record owns this object, so from here on a failed step releases both through the tree.
  moduleRecord->object = static_cast<MaidObject*>(std::calloc(1, sizeof(MaidObject)));
  if (moduleRecord->object == nullptr) {
    OutputDebugStringA("There is not enough memory.");
    return fail();
  }
  // Set before the module sees the object, so that code handed only the object can get back to its
  // record.
  moduleRecord->object->clientRef = moduleRecord;

  // The module object is the root of the tree, hence no parent and id 0.
  if (!openObject(nullptr, 0, moduleRecord->object)) {
    OutputDebugStringA("Module object can't be opened.\n");
    return fail();
  }
  OutputDebugStringA("module object opened\n");

  if (!enumcapabilities(moduleRecord->object, &moduleRecord->capCount, &moduleRecord->caps)) {
    OutputDebugStringA("Failed in enumeration of capabilities.");
    fail();
    OutputDebugStringA("get enumcapabilities failed\n");
    return false;
  }
  OutputDebugStringA("enumcapabilities\n");

  if (!installCallbacks(moduleRecord)) {
    OutputDebugStringA("Failed in setting a call back function.");
    return fail();
  }
  OutputDebugStringA("call back function set\n");
  return true;
}

void NikonCamera::openFirstSource() {
  // A module that does not let the mode be set is passed over silently. A refused setting is only
  // noted, and the search for a source goes on.
  if (capabilityAllows(moduleRecord, kNkMAIDCapability_ModuleMode, opSet) &&
      !setCapability(moduleRecord->object, kNkMAIDCapability_ModuleMode, typeUnsigned, 1)) {
    OutputDebugStringA("Failed in setting kNkMAIDCapability_ModuleMode.");
  }

  std::uint32_t sourceId = 0;
  // No camera shows in two ways: the lookup fails, or it succeeds with id 0. Only the second
  // clears the camera name.
  if (!firstSourceId(moduleRecord, &sourceId)) {
    OutputDebugStringA("source not found\n");
    nikonPresent = 0;
    return;
  }
  if (sourceId == 0) {
    OutputDebugStringA("oops no nikon cameras\n");
    cameraNameText[0] = '\0';
    nikonPresent = 0;
    return;
  }
  debugPrintf("ulsrcid is %ld\n", static_cast<long>(sourceId));
  nikonPresent = 1;

  // The module's add-child event may have opened the source during the waits above.
  openChildIfClosed(moduleRecord, sourceId, NoteTo::debugOutput, "Source object is opened.\n",
                    "Source object can't be opened.\n");
  // The lookup decides, not the result of the opening: it finds the record whether this call or
  // the event opened the source.
  sourceRecord = findChild(moduleRecord, sourceId);
  // A camera whose source cannot be opened cannot be used.
  if (sourceRecord == nullptr) {
    nikonPresent = 0;
    return;
  }

  getCapability(sourceRecord->object, capCameraType, typeUnsignedRef, asParam(&cameratype));
  debugPrintf("cameratype is %ld\n", static_cast<long>(cameratype));

  // Read into a local buffer first, so a failed read leaves cameraNameText as it was.
  char name[maidTextSize] = {};
  if (getCapability(sourceRecord->object, capName, typeTextRef, asParam(name))) {
    copyText(cameraNameText, name, sizeof name);
  } else {
    OutputDebugStringA("get camera name failed\n");
  }
}

void NikonCamera::releaseModule() {
  // The library goes first, because module code could still write to kept blocks while it is
  // loaded.
  if (moduleLibrary != nullptr) FreeLibrary(moduleLibrary);
  moduleLibrary = nullptr;
  maidEntryPoint = nullptr;
  // Nothing can call back any more: what the module still held goes too.
  releaseKept();
  releaseRecordTree(moduleRecord);
  moduleRecord = nullptr;
  // The source record was part of the tree just released, so this pointer would dangle.
  sourceRecord = nullptr;
}

NikonCamera::~NikonCamera() {
  if (moduleRecord == nullptr) return;
  // A failed close does not stop the shutdown: releaseModule still unloads the library and
  // releases the records left behind.
  if (!closeObjectTree(moduleRecord)) OutputDebugStringA("Module object can not be closed.\n");
  releaseModule();
  OutputDebugStringA("This sample program has terminated.\n");
}

// Points at the first of 50 rows of 200 characters inside this object, so row 2 starts 400
// characters in. The pointer is valid only as long as the camera object.
char (*NikonCamera::isoTexts())[200] { return isoTextTable; }

char (*NikonCamera::compressionTexts())[200] { return compressionTextTable; }

char* NikonCamera::cameraName() { return cameraNameText; }
