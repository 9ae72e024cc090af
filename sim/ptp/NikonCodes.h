// The Nikon vendor extension's numbers, as the Nikon personality uses them.
#pragma once

#include <cstdint>

namespace ptpsim::nikon {

// Numbers by which the Nikon personality registers its operations, answers errors, queues events
// and keys its properties. The nested namespaces reuse the short names of the standard codes, so
// code in ptpsim has to write nikon::rc or nikon::ev to get these and not the standard ones.
inline constexpr std::uint32_t kVendorExtension = 0x0000000A;

namespace op {
inline constexpr std::uint16_t InitiateCaptureRecInSdram = 0x90C0;
inline constexpr std::uint16_t AfDrive = 0x90C1;
inline constexpr std::uint16_t ChangeCameraMode = 0x90C2;
inline constexpr std::uint16_t DelImageSDRAM = 0x90C3;
inline constexpr std::uint16_t GetEvent = 0x90C7;
inline constexpr std::uint16_t DeviceReady = 0x90C8;
inline constexpr std::uint16_t GetVendorPropCodes = 0x90CA;
// Handled just like InitiateCaptureRecInSdram: a capture into memory, with no focus run of its
// own.
inline constexpr std::uint16_t AfCaptureSDRAM = 0x90CB;
inline constexpr std::uint16_t StartLiveView = 0x9201;
inline constexpr std::uint16_t EndLiveView = 0x9202;
inline constexpr std::uint16_t GetLiveViewImg = 0x9203;
inline constexpr std::uint16_t ChangeAfArea = 0x9205;
inline constexpr std::uint16_t InitiateCaptureRecInMedia = 0x9207;
inline constexpr std::uint16_t StartMovieRecInCard = 0x920A;
inline constexpr std::uint16_t EndMovieRec = 0x920B;
}  // namespace op

namespace rc {
inline constexpr std::uint16_t OutOfFocus = 0xA002;
// Answers a live view start under a prohibit condition, a focus drive in manual focus during live
// view, and a movie end with no recording.
inline constexpr std::uint16_t InvalidStatus = 0xA004;
inline constexpr std::uint16_t NotLiveView = 0xA00B;
}  // namespace rc

namespace ev {
inline constexpr std::uint16_t ObjectAddedInSDRAM = 0xC101;
inline constexpr std::uint16_t CaptureCompleteRecInSdram = 0xC102;
inline constexpr std::uint16_t MovieRecordComplete = 0xC108;
inline constexpr std::uint16_t MovieRecordStarted = 0xC10A;
}  // namespace ev

namespace prop {
// Property numbers here must stay at 0xD000 or above, the limit that sends them to
// GetVendorPropCodes and keeps them out of the device info.
inline constexpr std::uint16_t LiveViewAFArea = 0xD05D;
inline constexpr std::uint16_t LiveViewAFFocus = 0xD061;
inline constexpr std::uint16_t RecordingMedia = 0xD10B;
inline constexpr std::uint16_t LiveViewStatus = 0xD1A2;
inline constexpr std::uint16_t LiveViewProhibitCondition = 0xD1A4;
}  // namespace prop

// Where a picture waits in the body's memory (SDRAM) until it is fetched.
inline constexpr std::uint32_t kSdramHandle = 0xFFFF0001;

}  // namespace ptpsim::nikon
