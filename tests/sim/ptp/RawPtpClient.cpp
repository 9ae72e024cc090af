/*
 * Speaks PTP/IP over two loopback TCP connections, one for commands and one for events, and builds
 * and takes apart the packets by hand. The constructor opens the command connection; handshake()
 * must then succeed before transact() is of use, because the answer to it carries the number that
 * ties the event connection to the first. transact() sends a request with optional data and
 * gathers packets until the response arrives. Failures come back as false or an empty result, and
 * sendRaw() lets a test send whatever bytes it likes.
 */
#include "RawPtpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ptptest {
namespace {

int connectTo(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  timeval timeout{3, 0};  // no test waits on the body longer than this
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  return fd;
}

// TCP may deliver fewer bytes than asked for, so this goes on until all have come. A closed
// connection, an error or the receive timeout gives false; a size of 0 succeeds without reading,
// which an empty payload relies on.
bool readExactly(int fd, std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = recv(fd, data, size, 0);
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// The top byte is widened before its shift because 0x80 or more shifted by 24 does not fit a
// signed int. The bytes 20 03 00 00 give 0x320, which is 800.
std::uint32_t le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }

}  // namespace

// Writes only the low 16 bits, low byte first, and drops the rest; putLe32 counts on that.
void putLe16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putLe32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  putLe16(bytes, value);
  putLe16(bytes, value >> 16);
}

std::vector<std::uint8_t> rawPacket(std::uint32_t type, const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> packet;
  // The length counts its own 8-byte header, so a payload of 3 bytes is announced as 11.
  putLe32(packet, static_cast<std::uint32_t>(payload.size() + 8));
  putLe32(packet, type);
  packet.insert(packet.end(), payload.begin(), payload.end());
  return packet;
}

// A failed connection leaves command_ at -1, which connected() reports.
RawPtpClient::RawPtpClient(std::uint16_t port) : port_(port) { command_ = connectTo(port); }

RawPtpClient::~RawPtpClient() { closeAll(); }

void RawPtpClient::closeAll() {
  if (command_ >= 0) close(command_);
  if (event_ >= 0) close(event_);
  // Resetting both makes a second call do nothing, as when the destructor runs after a test has
  // already closed the client.
  command_ = event_ = -1;
}

bool RawPtpClient::sendRaw(const std::vector<std::uint8_t>& bytes) {
  // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would end
  // the test program. A send that takes only part of the bytes counts as failed.
  return command_ >= 0 && send(command_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool RawPtpClient::sendRawOnEventConnection(const std::vector<std::uint8_t>& bytes) {
  return event_ >= 0 && send(event_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool RawPtpClient::readPacket(int fd, std::uint32_t& type, std::vector<std::uint8_t>& payload) {
  std::uint8_t header[8];
  if (!readExactly(fd, header, 8)) return false;
  const std::uint32_t length = le32(header);
  type = le32(header + 4);
  // A length below 8 would wrap round in the subtraction below, and the upper bound keeps a broken
  // length from causing a huge allocation.
  if (length < 8 || length > 64 * 1024 * 1024) return false;
  payload.resize(length - 8);
  return readExactly(fd, payload.data(), payload.size());
}

bool RawPtpClient::handshake() {
  std::vector<std::uint8_t> request(16, 0x5A);  // GUID
  // The client's name goes out as 16-bit characters and is closed by a 16-bit zero.
  for (char c : std::string("rawclient")) putLe16(request, static_cast<unsigned char>(c));
  putLe16(request, 0);
  putLe32(request, 0x00010000);
  if (!sendRaw(rawPacket(1, request))) return false;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> payload;
  if (!readPacket(command_, type, payload) || type != 2 || payload.size() < 4) return false;
  // The connection number given by the body; sending it back on the second connection shows that
  // both belong to the same client.
  const std::uint32_t number = le32(payload.data());
  event_ = connectTo(port_);
  if (event_ < 0) return false;
  std::vector<std::uint8_t> eventRequest;
  putLe32(eventRequest, number);
  const auto packet = rawPacket(3, eventRequest);
  if (send(event_, packet.data(), packet.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(packet.size())) return false;
  return readPacket(event_, type, payload) && type == 4;
}

std::optional<RawResult> RawPtpClient::transact(std::uint16_t code, const std::vector<std::uint32_t>& params,
                                                const std::vector<std::uint8_t>* dataOut) {
  // Counts up for each attempt, so a number is not used again even after a transaction has failed.
  const std::uint32_t transaction = transaction_++;
  std::vector<std::uint8_t> request;
  // Tells the body whether a data phase from the client follows: 2 if it does, 1 if not.
  putLe32(request, dataOut ? 2 : 1);
  putLe16(request, code);
  putLe32(request, transaction);
  for (std::uint32_t param : params) putLe32(request, param);
  if (!sendRaw(rawPacket(6, request))) return std::nullopt;
  if (dataOut) {
    std::vector<std::uint8_t> start;
    putLe32(start, transaction);
    // The total length is a 64-bit field, sent as its low half and then a zero high half.
    putLe32(start, static_cast<std::uint32_t>(dataOut->size()));
    putLe32(start, 0);
    std::vector<std::uint8_t> end;
    putLe32(end, transaction);
    end.insert(end.end(), dataOut->begin(), dataOut->end());
    // All the data travels in the closing packet, so an empty vector still makes a complete data
    // phase.
    if (!sendRaw(rawPacket(9, start)) || !sendRaw(rawPacket(12, end))) return std::nullopt;
  }
  RawResult result;
  while (true) {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> payload;
    if (!readPacket(command_, type, payload)) return std::nullopt;
    // Both the middle and the closing data packets may carry bytes. The first four of each are the
    // transaction number and are left out of the result.
    if (type == 10 || type == 12) {
      if (payload.size() < 4) return std::nullopt;
      result.data.insert(result.data.end(), payload.begin() + 4, payload.end());
    } else if (type == 7) {
      if (payload.size() < 6) return std::nullopt;
      result.code = static_cast<std::uint16_t>(payload[0] | (payload[1] << 8));
      // The code takes two bytes and the transaction number four, so parameters start at 6. A
      // payload of 14 bytes holds two, at 6 and 10; a remainder shorter than four bytes is
      // ignored.
      for (std::size_t offset = 6; offset + 4 <= payload.size(); offset += 4) result.params.push_back(le32(&payload[offset]));
      return result;
    } else if (type != 9) {
      return std::nullopt;
    }
  }
}

bool RawPtpClient::closedByBody(int millis) {
  if (command_ < 0) return true;
  // Whatever the body says last (an init failure) is read and passed over.
  pollfd entry{command_, POLLIN, 0};
  // The time starts again after each read, so it measures quiet and not the total wait.
  while (poll(&entry, 1, millis) > 0) {
    std::uint8_t buffer[4096];
    const ssize_t got = recv(command_, buffer, sizeof buffer, MSG_DONTWAIT);
    // Zero from recv means that the other side has closed the connection in an orderly way.
    if (got <= 0) return got == 0;
  }
  return false;
}

}  // namespace ptptest
