// A bare PTP/IP client on plain sockets: what libgphoto2 never sends (operations outside a
// session, reads past an end, broken packets) and what it hides (the live view header).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ptptest {

struct RawResult {
  std::uint16_t code = 0;
  std::vector<std::uint32_t> params;
  std::vector<std::uint8_t> data;
};

class RawPtpClient {
 public:
  explicit RawPtpClient(std::uint16_t port);
  ~RawPtpClient();
  RawPtpClient(const RawPtpClient&) = delete;
  RawPtpClient& operator=(const RawPtpClient&) = delete;

  bool connected() const { return command_ >= 0; }
  // Both init handshakes; false when the body refuses or says nothing.
  bool handshake();
  // One operation; nothing when the connection ended first.
  std::optional<RawResult> transact(std::uint16_t code, const std::vector<std::uint32_t>& params,
                                    const std::vector<std::uint8_t>* dataOut = nullptr);
  bool sendRaw(const std::vector<std::uint8_t>& bytes);
  bool sendRawOnEventConnection(const std::vector<std::uint8_t>& bytes);
  // True when the body closed the command connection within `millis` (of quiet), whatever it
  // sent before.
  bool closedByBody(int millis);
  void closeAll();

 private:
  bool readPacket(int fd, std::uint32_t& type, std::vector<std::uint8_t>& payload);
  int command_ = -1;
  int event_ = -1;
  std::uint16_t port_;
  std::uint32_t transaction_ = 1;
};

// The PTP/IP packet of `type` around `payload`, written by hand.
std::vector<std::uint8_t> rawPacket(std::uint32_t type, const std::vector<std::uint8_t>& payload);
void putLe32(std::vector<std::uint8_t>& bytes, std::uint32_t value);
void putLe16(std::vector<std::uint8_t>& bytes, std::uint32_t value);

}  // namespace ptptest
