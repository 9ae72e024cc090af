// Error injection by function name.
#include "sim/edsdk/Faults.h"

#include <algorithm>
#include <array>
#include <utility>

namespace edsdk_sim {
namespace {

// The size is written out and has to follow the entries: one too many does not compile, and one
// too few leaves a blank entry at the end.
constexpr std::array<std::pair<std::string_view, Call>, 27> kCallNames{{
    {"EdsInitializeSDK", Call::InitializeSDK},
    {"EdsTerminateSDK", Call::TerminateSDK},
    {"EdsRelease", Call::Release},
    {"EdsGetChildCount", Call::GetChildCount},
    {"EdsGetChildAtIndex", Call::GetChildAtIndex},
    {"EdsGetPropertySize", Call::GetPropertySize},
    {"EdsGetPropertyData", Call::GetPropertyData},
    {"EdsSetPropertyData", Call::SetPropertyData},
    {"EdsGetPropertyDesc", Call::GetPropertyDesc},
    {"EdsGetCameraList", Call::GetCameraList},
    {"EdsGetDeviceInfo", Call::GetDeviceInfo},
    {"EdsOpenSession", Call::OpenSession},
    {"EdsSendCommand", Call::SendCommand},
    {"EdsSetCapacity", Call::SetCapacity},
    {"EdsGetDirectoryItemInfo", Call::GetDirectoryItemInfo},
    {"EdsDeleteDirectoryItem", Call::DeleteDirectoryItem},
    {"EdsDownload", Call::Download},
    {"EdsDownloadComplete", Call::DownloadComplete},
    {"EdsCreateFileStream", Call::CreateFileStream},
    {"EdsCreateMemoryStream", Call::CreateMemoryStream},
    {"EdsGetPointer", Call::GetPointer},
    {"EdsGetLength", Call::GetLength},
    {"EdsSetProgressCallback", Call::SetProgressCallback},
    {"EdsCreateEvfImageRef", Call::CreateEvfImageRef},
    {"EdsDownloadEvfImage", Call::DownloadEvfImage},
    {"EdsSetObjectEventHandler", Call::SetObjectEventHandler},
    {"EdsGetEvent", Call::GetEvent},
}};

}  // namespace

// The name must match exactly, including case: "edsDownload" finds nothing, which injectFault
// turns into kEdsErrInvalidParameter.
std::optional<Call> callNamed(std::string_view name) {
  const auto found = std::find_if(kCallNames.begin(), kCallNames.end(),
                                  [name](const auto& entry) { return entry.first == name; });
  if (found == kCallNames.end()) return std::nullopt;
  return found->second;
}

// Added at the end, which gives take() its order: of two faults that match the same call, the
// older one is used up first.
void Faults::add(Call call, EdsUInt32 selector, EdsError result, int times) {
  faults_.push_back({call, selector, result, times});
}

// Takes the first fault that fits the call and uses up one of its times. No value means that no
// fault applies.
std::optional<EdsError> Faults::take(Call call, EdsUInt32 selector) {
  const auto found = std::find_if(faults_.begin(), faults_.end(), [&](const Fault& fault) {
    return fault.call == call && (fault.selector == kAnySelector || fault.selector == selector);
  });
  if (found == faults_.end()) return std::nullopt;
  // Copied first, because erase() below makes `found` invalid.
  const EdsError result = found->result;
  // With times 2, the first call leaves 1 and the second reaches 0 and removes the fault. A
  // negative count skips the countdown and stays until the faults are cleared.
  if (found->remaining > 0 && --found->remaining == 0) faults_.erase(found);
  return result;
}

}  // namespace edsdk_sim
