// The PTP and PTP/IP numbers the bodies speak: packet types, operation, response, event, data
// type and property codes. Vendor codes live with their personality.
#pragma once

#include <cstdint>

namespace ptpsim {

// PTP/IP packet types.
enum class PacketType : std::uint32_t {
  // The values travel on the wire as 32-bit numbers, so they must not be renumbered.
  initCommandRequest = 1,
  initCommandAck = 2,
  initEventRequest = 3,
  initEventAck = 4,
  initFail = 5,
  operationRequest = 6,
  operationResponse = 7,
  event = 8,
  startData = 9,
  data = 10,
  cancel = 11,
  endData = 12,
  ping = 13,
  pong = 14,
};

namespace op {
// With OpenSession, one of the two operations that Core::dispatch() runs without an open session.
inline constexpr std::uint16_t GetDeviceInfo = 0x1001;
inline constexpr std::uint16_t OpenSession = 0x1002;
// Needs an open session like the rest, so a second close in a row is answered with SessionNotOpen.
inline constexpr std::uint16_t CloseSession = 0x1003;
inline constexpr std::uint16_t GetStorageIDs = 0x1004;
inline constexpr std::uint16_t GetStorageInfo = 0x1005;
// Answers with the count as a response parameter, where GetObjectHandles sends the handles as
// data; both select objects by the same checks.
inline constexpr std::uint16_t GetNumObjects = 0x1006;
inline constexpr std::uint16_t GetObjectHandles = 0x1007;
inline constexpr std::uint16_t GetObjectInfo = 0x1008;
inline constexpr std::uint16_t GetObject = 0x1009;
inline constexpr std::uint16_t DeleteObject = 0x100B;
// The core installs no generic handler for this one. Unless the personality adds one, dispatch()
// answers OperationNotSupported.
inline constexpr std::uint16_t InitiateCapture = 0x100E;
inline constexpr std::uint16_t GetDevicePropDesc = 0x1014;
inline constexpr std::uint16_t GetDevicePropValue = 0x1015;
inline constexpr std::uint16_t SetDevicePropValue = 0x1016;
inline constexpr std::uint16_t GetPartialObject = 0x101B;
}  // namespace op

namespace rc {
inline constexpr std::uint16_t OK = 0x2001;
inline constexpr std::uint16_t GeneralError = 0x2002;
// Decided before faults are looked up, so a request refused this way does not use up a fault.
inline constexpr std::uint16_t SessionNotOpen = 0x2003;
inline constexpr std::uint16_t InvalidTransactionID = 0x2004;
inline constexpr std::uint16_t OperationNotSupported = 0x2005;
inline constexpr std::uint16_t ParameterNotSupported = 0x2006;
inline constexpr std::uint16_t IncompleteTransfer = 0x2007;
inline constexpr std::uint16_t InvalidStorageID = 0x2008;
// GetObject and GetPartialObject also give this for a folder, which has a valid handle but no
// bytes to send.
inline constexpr std::uint16_t InvalidObjectHandle = 0x2009;
inline constexpr std::uint16_t DevicePropNotSupported = 0x200A;
inline constexpr std::uint16_t StoreFull = 0x200C;
inline constexpr std::uint16_t ObjectWriteProtected = 0x200D;
inline constexpr std::uint16_t AccessDenied = 0x200F;
inline constexpr std::uint16_t NoThumbnailPresent = 0x2010;
inline constexpr std::uint16_t DeviceBusy = 0x2019;
// Covers both a parent handle that does not exist and one that names a file.
inline constexpr std::uint16_t InvalidParentObject = 0x201A;
inline constexpr std::uint16_t InvalidDevicePropFormat = 0x201B;
inline constexpr std::uint16_t InvalidDevicePropValue = 0x201C;
// Used by the core for a session id of zero and for a partial read starting at or past the end.
inline constexpr std::uint16_t InvalidParameter = 0x201D;
inline constexpr std::uint16_t SessionAlreadyOpen = 0x201E;
inline constexpr std::uint16_t SpecificationByFormatUnsupported = 0x2014;
}  // namespace rc

namespace ev {
// Events are queued with Core::postEvent() and dropped if the session ends before they are taken.
inline constexpr std::uint16_t ObjectAdded = 0x4002;
inline constexpr std::uint16_t ObjectRemoved = 0x4003;
inline constexpr std::uint16_t DevicePropChanged = 0x4006;
inline constexpr std::uint16_t DeviceInfoChanged = 0x4008;
inline constexpr std::uint16_t CaptureComplete = 0x400D;
}  // namespace ev

// Data type codes of property values.
namespace dt {
// Signed and unsigned alternate and the width doubles with each pair, so INT32 is 5 and UINT32 is
// 6. STR lies outside that pattern.
inline constexpr std::uint16_t INT8 = 0x0001;
inline constexpr std::uint16_t UINT8 = 0x0002;
inline constexpr std::uint16_t INT16 = 0x0003;
inline constexpr std::uint16_t UINT16 = 0x0004;
inline constexpr std::uint16_t INT32 = 0x0005;
inline constexpr std::uint16_t UINT32 = 0x0006;
inline constexpr std::uint16_t INT64 = 0x0007;
inline constexpr std::uint16_t UINT64 = 0x0008;
inline constexpr std::uint16_t STR = 0xFFFF;
}  // namespace dt

namespace prop {
inline constexpr std::uint16_t BatteryLevel = 0x5001;
inline constexpr std::uint16_t ImageSize = 0x5003;
inline constexpr std::uint16_t CompressionSetting = 0x5004;
inline constexpr std::uint16_t WhiteBalance = 0x5005;
inline constexpr std::uint16_t FocusMode = 0x500A;
inline constexpr std::uint16_t ExposureIndex = 0x500F;
}  // namespace prop

// Object format codes.
namespace fmt {
// Also the fallback of formatOfName() for an extension it does not know.
inline constexpr std::uint16_t Undefined = 0x3000;
inline constexpr std::uint16_t Association = 0x3001;
inline constexpr std::uint16_t QuickTime = 0x300D;
inline constexpr std::uint16_t ExifJpeg = 0x3801;
// Camera raw files (.NEF, .CR2, .CR3) loaded from the card folder get this code.
inline constexpr std::uint16_t UndefinedImage = 0x3800;
}  // namespace fmt

// Handles and ids with a meaning of their own in requests.
inline constexpr std::uint32_t kAllStorages = 0xFFFFFFFF;
// Equal in value to kAllStorages but read from a different request parameter, so the two must not
// be mixed up.
inline constexpr std::uint32_t kRootParent = 0xFFFFFFFF;

}  // namespace ptpsim
