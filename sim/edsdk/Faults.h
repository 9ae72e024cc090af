// Error injection: a named block of state, reached only through the test-control API. A fault
// makes one exported function answer a chosen result, once, a few times or always.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "edsdk/EdsApi.h"

namespace edsdk_sim {

// Every function of the Canon interface, in the order of its ordinals.
enum class Call {
  InitializeSDK,
  TerminateSDK,
  Release,
  GetChildCount,
  GetChildAtIndex,
  GetPropertySize,
  GetPropertyData,
  SetPropertyData,
  GetPropertyDesc,
  GetCameraList,
  GetDeviceInfo,
  OpenSession,
  SendCommand,
  SetCapacity,
  GetDirectoryItemInfo,
  DeleteDirectoryItem,
  Download,
  DownloadComplete,
  CreateFileStream,
  CreateMemoryStream,
  GetPointer,
  GetLength,
  SetProgressCallback,
  CreateEvfImageRef,
  DownloadEvfImage,
  SetObjectEventHandler,
  GetEvent,
};

// The exported name of a call, e.g. "EdsDownload"; nullopt for an unknown name.
std::optional<Call> callNamed(std::string_view name);

inline constexpr EdsUInt32 kAnySelector = 0xFFFFFFFF;

class Faults {
 public:
  // times > 0: that many calls; times < 0: every call.
  void add(Call call, EdsUInt32 selector, EdsError result, int times);
  void clear() { faults_.clear(); }
  // The result of the first fault that matches this call, used up by one; nullopt if none does.
  std::optional<EdsError> take(Call call, EdsUInt32 selector = kAnySelector);

 private:
  struct Fault {
    Call call;
    EdsUInt32 selector;
    EdsError result;
    int remaining;  // below 0: always
  };
  std::vector<Fault> faults_;
};

}  // namespace edsdk_sim
