// The Canon EOS vendor extension's numbers: operations, event records, properties and the
// values a body answers with.
#pragma once

#include <cstdint>

namespace ptpsim::canon {

inline constexpr std::uint32_t kVendorExtension = 0x0000000B;

namespace op {
inline constexpr std::uint16_t GetStorageIDs = 0x9101;
inline constexpr std::uint16_t GetStorageInfo = 0x9102;
inline constexpr std::uint16_t SetDevicePropValueEx = 0x9110;
inline constexpr std::uint16_t SetRemoteMode = 0x9114;
inline constexpr std::uint16_t SetEventMode = 0x9115;
inline constexpr std::uint16_t GetEvent = 0x9116;
inline constexpr std::uint16_t TransferComplete = 0x9117;
inline constexpr std::uint16_t PCHDDCapacity = 0x911A;
inline constexpr std::uint16_t SetUILock = 0x911B;
inline constexpr std::uint16_t ResetUILock = 0x911C;
inline constexpr std::uint16_t KeepDeviceOn = 0x911D;
inline constexpr std::uint16_t RemoteReleaseOn = 0x9128;
inline constexpr std::uint16_t RemoteReleaseOff = 0x9129;
inline constexpr std::uint16_t GetViewFinderData = 0x9153;
inline constexpr std::uint16_t DoAf = 0x9154;
inline constexpr std::uint16_t AfCancel = 0x9160;
}  // namespace op

// Records of the event list GetEvent answers.
namespace record {
inline constexpr std::uint32_t ObjectAddedEx = 0xC181;
inline constexpr std::uint32_t RequestObjectTransfer = 0xC186;
inline constexpr std::uint32_t PropValueChanged = 0xC189;
inline constexpr std::uint32_t AvailListChanged = 0xC18A;
// The list of allowed values is an enumeration of 32-bit slots.
inline constexpr std::uint32_t kEnumerationList = 3;
}  // namespace record

namespace prop {
inline constexpr std::uint16_t ISOSpeed = 0xD103;
inline constexpr std::uint16_t FocusMode = 0xD108;
inline constexpr std::uint16_t WhiteBalance = 0xD109;
inline constexpr std::uint16_t BatteryPower = 0xD111;
inline constexpr std::uint16_t AvailableShots = 0xD11B;
inline constexpr std::uint16_t CaptureDestination = 0xD11C;
inline constexpr std::uint16_t ImageFormat = 0xD120;
inline constexpr std::uint16_t EVFOutputDevice = 0xD1B0;
inline constexpr std::uint16_t EVFMode = 0xD1B1;
inline constexpr std::uint16_t EVFRecordStatus = 0xD1B8;
inline constexpr std::uint16_t LvAfSystem = 0xD1BA;
inline constexpr std::uint16_t FocusInfoEx = 0xD1D3;
}  // namespace prop

// Responses of the extension.
inline constexpr std::uint16_t kNotReady = 0xA102;

// Capture destinations: the card, or the PC (the picture waits in the body's memory).
inline constexpr std::uint32_t kToCard = 2;
inline constexpr std::uint32_t kToPC = 4;
// Output device bits: the body's screen, the PC.
inline constexpr std::uint32_t kOutputScreen = 1;
inline constexpr std::uint32_t kOutputPC = 2;
inline constexpr std::uint32_t kRecordToCard = 4;

// File formats: the EOS RAW file, JPEG and the movie.
inline constexpr std::uint16_t kFormatRaw = 0xB103;

// Image formats, as a 16-bit value of four nibbles: first image size, first image compression
// (8 added for RAW), then the same for a second image (0: none). Sizes 0 large, 1 medium, 2
// small; compressions 2 normal, 3 fine, 4 lossless.
inline constexpr std::uint16_t kLargeFineJpeg = 0x0300;
inline constexpr std::uint16_t kRaw = 0x0C00;
inline constexpr std::uint16_t kRawAndLargeFineJpeg = 0x0C03;

}  // namespace ptpsim::canon
