// Capability tables of the scripted camera: the plain camera's, and tables the input describes.
#include <cstring>
#include <iterator>

#include "fuzz/nikon/ScriptedState.h"

namespace fuzz::scripted {
namespace {

// The record starts zeroed and the copy stops one byte short of the slot, so even a description
// that is too long ends in a zero.
MaidCapInfo entry(std::uint32_t id, std::uint32_t type, std::uint32_t operations, const char* description) {
  MaidCapInfo info{id, type, 0, operations, {}};
  std::strncpy(info.description, description, sizeof info.description - 1);
  return info;
}

constexpr std::uint32_t kGetSet = opGet | opSet;
constexpr std::uint32_t kList = opGet | opSet | opGetArray;

// Every object type lists progress and event callbacks. The user request callback belongs to the
// module alone, where sendScriptedUserRequest looks for it, and the data callback to data objects,
// which are what an acquire delivers through.
std::vector<MaidCapInfo> callbacks(std::uint32_t objectType) {
  std::vector<MaidCapInfo> table{entry(capProgressCallback, capTypeCallback, kGetSet, "Progress Proc"),
                                 entry(capEventCallback, capTypeCallback, kGetSet, "Event Proc")};
  if (objectType == objectModule) table.push_back(entry(capUserRequestCallback, capTypeCallback, kGetSet, "UI Proc"));
  if (objectType == objectDataObj) table.push_back(entry(capDataCallback, capTypeCallback, kGetSet, "Data Proc"));
  return table;
}

// Every capability id the back end asks for, so that an input names one with a single byte.
constexpr std::uint32_t kKnownIds[] = {
    capProgressCallback, capEventCallback, capDataCallback, capUserRequestCallback, capChildren, capName,
    capDataTypes, capCapture, capAcquire, capBatteryLevel, kNkMAIDCapability_Remove, kNkMAIDCapability_ModuleMode,
    capCompression, capIsoSensitivity, capWhiteBalance, capImageSize, capCameraType, capLiveView, capContrastAF,
    capLiveViewImage, capAFArea, capMovieRecord, capSaveMedia, capAFMode, capMovieData, capCaptureNoWait,
};

}  // namespace

// Begins with the callbacks of the type and appends its own capabilities; an unknown type keeps
// just the progress and event entries. openChild gives this table to each new object, and
// ownCapability searches the same entries, so a change here alters both what the program is told
// and what the module goes by.
std::vector<MaidCapInfo> plainTable(std::uint32_t objectType) {
  std::vector<MaidCapInfo> table = callbacks(objectType);
  auto add = [&table](std::initializer_list<MaidCapInfo> entries) { table.insert(table.end(), entries); };
  switch (objectType) {
    case objectModule:
      add({entry(capChildren, capTypeEnum, opGet | opGetArray, "Children"),
           entry(capName, capTypeString, opGet, "Name"),
           entry(kNkMAIDCapability_ModuleMode, capTypeUnsigned, kGetSet, "Module Mode")});
      break;
    case objectSource:
      add({entry(capChildren, capTypeEnum, opGet | opGetArray, "Children"),
           entry(capName, capTypeString, opGet, "Name"),
           entry(capCameraType, capTypeUnsigned, opGet, "Camera Type"),
           entry(capIsoSensitivity, capTypeEnum, kList, "ISO Sensitivity"),
           entry(capCompression, capTypeEnum, kList, "Compression Level"),
           entry(capImageSize, capTypeEnum, kList, "Image Size"),
           entry(capWhiteBalance, capTypeEnum, kList, "White Balance"),
           entry(capAFMode, capTypeEnum, kList, "Live View AF Mode"),
           entry(capAFArea, capTypeUnsigned, kGetSet, "Live View AF Area"),
           entry(capBatteryLevel, capTypeInteger, opGet, "Battery Level"),
           entry(capSaveMedia, capTypeUnsigned, kGetSet, "Save Media"),
           entry(capCapture, capTypeProcess, opStart, "Capture"),
           entry(capCaptureNoWait, capTypeProcess, opStart, "Capture Without Wait"),
           entry(capLiveView, capTypeUnsigned, kGetSet, "Live View"),
           entry(capLiveViewImage, capTypeArray, opGet | opGetArray, "Live View Image"),
           entry(capContrastAF, capTypeUnsigned, opSet, "Contrast AF"),
           entry(capMovieRecord, capTypeUnsigned, kGetSet, "Movie Record")});
      break;
    case objectItem:
      add({entry(capDataTypes, capTypeUnsigned, opGet, "Data Types"),
           entry(kNkMAIDCapability_Remove, capTypeProcess, opStart, "Remove")});
      break;
    case objectDataObj:
      // Acquire can only be started. Its completion is what triggers the delivery, in complete().
      add({entry(capAcquire, capTypeProcess, opStart, "Acquire"),
           entry(capMovieData, capTypeVideo, opGet | opGetArray, "Movie Data")});
      break;
    default:
      break;
  }
  return table;
}

std::vector<MaidCapInfo> scriptedTable(FuzzInput& input) {
  // From 0 to 47 entries. Nothing keeps ids from repeating or the types and operations from
  // contradicting the id, so the program may see any mixture.
  std::vector<MaidCapInfo> table(input.takeBelow(48));
  for (MaidCapInfo& info : table) {
    const std::uint32_t known = input.take<std::uint8_t>();
    // Bytes 0 to 25 index the known ids, so 5 gives capName; from 26 on, four more bytes give the
    // id itself. The order of kKnownIds is thus part of the input format, and an id inserted in
    // the middle shifts the meaning of existing inputs.
    info.id = known < std::size(kKnownIds) ? kKnownIds[known] : input.take<std::uint32_t>();
    info.type = input.take<std::uint8_t>();
    info.operations = input.take<std::uint8_t>();
    info.visibility = 0;
    // A description of the input's length, the rest of its slot filled with one byte, which
    // need not be zero.
    const std::size_t length = input.takeBelow(sizeof info.description + 1);
    input.takeBytes(info.description, length);
    // At full length nothing is filled and the description has no terminating zero, though the
    // fill byte is still taken from the input. A shorter one ends in a zero only if the fill byte
    // or the text holds one.
    std::memset(info.description + length, input.take<std::uint8_t>(), sizeof info.description - length);
  }
  return table;
}

// Looks in the plain tables whatever table the input gave the object, so scripted entries change
// what the program reads but not what the module goes by.
const MaidCapInfo* ownCapability(std::uint32_t objectType, std::uint32_t capability) {
  // Built once and never changed, so the returned pointers stay valid across inputs. The order
  // must follow the type constants, because the type minus objectModule is the index.
  static const std::vector<MaidCapInfo> tables[] = {plainTable(objectModule), plainTable(objectSource),
                                                    plainTable(objectItem), plainTable(objectDataObj)};
  // Guards that index: a type outside the four has no table and gets null, as does an id its table
  // does not list.
  if (objectType < objectModule || objectType > objectDataObj) return nullptr;
  for (const MaidCapInfo& info : tables[objectType - objectModule]) {
    if (info.id == capability) return &info;
  }
  return nullptr;
}

}  // namespace fuzz::scripted
