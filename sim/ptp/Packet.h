// PTP/IP packets as they arrive on a connection: a byte stream cut into packets (length, type,
// payload), and the payloads a body receives decoded. Everything here reads client bytes: a
// length that cannot be right ends the stream, a short payload decodes as nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/ptp/Codes.h"

namespace ptpsim {

inline constexpr std::size_t kPacketHeaderSize = 8;
// No request or data piece a client sends is near this; longer lengths are garbage.
inline constexpr std::size_t kMaxPacketSize = 16 * 1024 * 1024;

struct Packet {
  std::uint32_t type = 0;
  std::vector<std::uint8_t> payload;
};

// Cuts a byte stream into packets. Feed it what arrived; take packets while there are.
class PacketStream {
 public:
  void feed(const std::uint8_t* data, std::size_t size);
  // The next whole packet, if one has arrived. Nothing more comes once broken().
  std::optional<Packet> next();
  // A length below the header or above kMaxPacketSize arrived: the stream cannot be resynchronised.
  bool broken() const { return broken_; }
  std::size_t buffered() const { return buffer_.size() - start_; }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t start_ = 0;
  bool broken_ = false;
};

struct InitCommandRequest {
  std::uint8_t guid[16] = {};
  std::string hostName;
  std::uint32_t version = 0;
};

struct OperationRequest {
  std::uint32_t dataPhase = 0;  // 1: no data or data to the client, 2: data from the client
  std::uint16_t code = 0;
  std::uint32_t transactionId = 0;
  std::vector<std::uint32_t> params;  // 0..5
};

struct StartData {
  std::uint32_t transactionId = 0;
  std::uint64_t totalLength = 0;
};

struct DataPiece {
  std::uint32_t transactionId = 0;
  std::vector<std::uint8_t> bytes;
};

std::optional<InitCommandRequest> decodeInitCommandRequest(const std::vector<std::uint8_t>& payload);
std::optional<std::uint32_t> decodeInitEventRequest(const std::vector<std::uint8_t>& payload);
std::optional<OperationRequest> decodeOperationRequest(const std::vector<std::uint8_t>& payload);
std::optional<StartData> decodeStartData(const std::vector<std::uint8_t>& payload);
std::optional<DataPiece> decodeDataPiece(const std::vector<std::uint8_t>& payload);

// A whole packet, header included, ready to send.
std::vector<std::uint8_t> makePacket(PacketType type, const std::vector<std::uint8_t>& payload);
std::vector<std::uint8_t> makeInitCommandAck(std::uint32_t connectionNumber, const std::uint8_t guid[16],
                                             const std::string& name);
std::vector<std::uint8_t> makeResponse(std::uint16_t code, std::uint32_t transactionId,
                                       const std::vector<std::uint32_t>& params);
std::vector<std::uint8_t> makeEvent(std::uint16_t code, std::uint32_t transactionId,
                                    const std::vector<std::uint32_t>& params);
std::vector<std::uint8_t> makeStartData(std::uint32_t transactionId, std::uint64_t totalLength);
// The header of a data or end-data packet carrying `size` payload bytes; the bytes follow it.
std::vector<std::uint8_t> makeDataHeader(PacketType type, std::uint32_t transactionId, std::size_t size);

}  // namespace ptpsim
