// PTP/IP transport over POSIX sockets.
#include "sim/ptp/Server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace ptpsim {
namespace {

// Waits on a client's sockets are cut into slices this long, so the serving thread regularly gets
// back to check for a stop or unplug and, past the handshake, to advance the core's time and send
// its events.
constexpr int kSliceMillis = 10;
constexpr int kHandshakeMillis = 5000;
// A client that takes nothing we send for this long is gone.
constexpr int kStuckWriteMillis = 10000;
constexpr std::size_t kDataPieceSize = 1024 * 1024;
// The rate a paced body sends object data at, about that of a camera on Wi-Fi or USB 2.
constexpr double kPacedBytesPerSecond = 12.0 * 1024 * 1024;

// A socket never takes one of the standard descriptors: libgphoto2 2.5.30 closes descriptor 0
// when a PTP/IP camera exits (its unused third socket is left at 0), which would silently close
// a body that happened to get it.
int awayFromStandardDescriptors(int fd) {
  // A negative descriptor passes through so the caller's own error check sees it. For 0 to 2, the
  // duplicate gets the lowest free number from 3 up and the original is closed, leaving one
  // descriptor to own.
  if (fd < 0 || fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

void makeNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const int on = 1;
  // Packets are often small and the client waits for each response, so Nagle's algorithm is turned
  // off to keep them from being held back.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// True also when poll reports a hang-up or error, which the recv that follows then discovers. A
// timeout or an interrupted poll gives false, and the callers' loops simply come round again.
bool waitFor(int fd, short events, int millis) {
  pollfd entry{fd, events, 0};
  return poll(&entry, 1, millis) > 0;
}

using Clock = std::chrono::steady_clock;

// Timeouts and pacing run on the steady clock, not on the core's clock, so a change of the system
// time cannot shorten or stretch them.
int millisSince(Clock::time_point start) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

// One client: its two sockets and what has arrived on them.
class Server::Connection {
 public:
  // Takes over the command socket; the destructor closes it along with the event socket, if one
  // was accepted.
  Connection(Server& server, int command) : server_(server), command_(command) {}
  ~Connection() {
    if (command_ >= 0) close(command_);
    if (event_ >= 0) close(event_);
  }

  // Must succeed before serveOperations(), because it sets event_, the socket idle() sends events
  // on.
  bool handshake();
  void serveOperations();

 private:
  enum class Wait { forever, handshake };
  // The next packet on the command connection; nothing when the connection ends.
  std::optional<Packet> nextCommandPacket(Wait wait);
  std::optional<Packet> nextEventPacket();
  bool receive(int fd, PacketStream& stream);
  bool sendAll(int fd, const std::uint8_t* data, std::size_t size);
  bool send(int fd, const std::vector<std::uint8_t>& bytes) { return sendAll(fd, bytes.data(), bytes.size()); }
  bool idle();  // events out, time on; false when the connection must end
  bool handleRequest(const OperationRequest& request);
  bool receiveData(std::uint32_t transactionId, std::vector<std::uint8_t>& data);
  bool sendData(std::uint32_t transactionId, const Payload& payload, std::optional<std::size_t> breakAfter);
  bool sleepMillis(std::uint32_t millis);
  bool eventConnectionClosed();

  Server& server_;
  int command_;
  int event_ = -1;
  // Each socket has its own stream, since a single recv may bring part of a packet or several at
  // once; the remainder waits here for the next call.
  PacketStream commandStream_;
  PacketStream eventStream_;
};

Server::Server(Core& core, std::uint16_t port) : core_(core) {
  listenSocket_ = awayFromStandardDescriptors(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listenSocket_ < 0) throw std::runtime_error("socket failed");
  const int on = 1;
  setsockopt(listenSocket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose, so the real number is read back with getsockname below.
  if (bind(listenSocket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listenSocket_, 4) != 0) {
    close(listenSocket_);
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno));
  }
  socklen_t length = sizeof address;
  getsockname(listenSocket_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // A client can vanish between poll and accept; on a blocking socket accept would then hang the
  // thread and, with it, the destructor's join.
  makeNonBlocking(listenSocket_);
  // Started last, because run() uses the listening socket at once.
  thread_ = std::thread([this] { run(); });
}

// The thread must be joined before the listening socket is closed, since both run() and a
// handshake in progress still use it.
Server::~Server() {
  stop_ = true;
  thread_.join();
  close(listenSocket_);
}

// Only sets a flag. The serving thread drops the client when it next checks stopping(), so this
// may return before the sockets are closed.
void Server::remove() { attached_ = false; }
void Server::attach() { attached_ = true; }

void Server::run() {
  while (!stop_) {
    if (!waitFor(listenSocket_, POLLIN, 50)) continue;
    const int client = awayFromStandardDescriptors(accept4(listenSocket_, nullptr, nullptr, SOCK_CLOEXEC));
    if (client < 0) continue;
    if (!attached_) {
      // Accepting and closing at once makes the client see a dropped connection instead of waiting
      // in the listen queue.
      close(client);  // nobody there
      continue;
    }
    makeNonBlocking(client);
    serve(client);
  }
}

void Server::serve(int commandSocket) {
  Connection connection(*this, commandSocket);
  if (connection.handshake()) {
    connected_ = true;
    connection.serveOperations();
    connected_ = false;
  }
  // Runs even after a failed handshake. The lock is released before the connection's destructor
  // closes the sockets, so the core has already ended the session when the client sees the close.
  std::lock_guard lock(core_.mutex());
  core_.connectionEnded();
}

bool Server::Connection::receive(int fd, PacketStream& stream) {
  std::uint8_t buffer[65536];
  const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
  if (got == 0) return false;
  // Having nothing to read yet, or being interrupted, is no failure; other errors end the
  // connection, as does the zero above, which means the peer closed its side.
  if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  stream.feed(buffer, static_cast<std::size_t>(got));
  return !stream.broken();
}

bool Server::Connection::sendAll(int fd, const std::uint8_t* data, std::size_t size) {
  auto lastProgress = Clock::now();
  while (size > 0) {
    if (server_.stopping()) return false;
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // could kill the whole test process.
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent > 0) {
      data += sent;
      size -= static_cast<std::size_t>(sent);
      // The limit counts from the last accepted bytes, not from the start, so a slow client may
      // take as long as it needs while one that takes nothing is dropped.
      lastProgress = Clock::now();
      continue;
    }
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    if (millisSince(lastProgress) > kStuckWriteMillis) return false;
    waitFor(fd, POLLOUT, kSliceMillis);
  }
  return true;
}

bool Server::Connection::eventConnectionClosed() {
  if (event_ < 0) return false;
  if (!waitFor(event_, POLLIN, 0)) return false;
  // The client has nothing to say on it after the handshake; what it sends anyway is passed
  // over, so it cannot pile up. It may close it.
  if (!receive(event_, eventStream_)) return true;
  while (eventStream_.next()) {
  }
  return eventStream_.broken();
}

// Events are taken out under the core's lock but sent after it is released, so a client that reads
// slowly does not hold up test controls waiting for that lock.
bool Server::Connection::idle() {
  if (server_.stopping() || eventConnectionClosed()) return false;
  std::vector<PendingEvent> events;
  {
    std::lock_guard lock(server_.core_.mutex());
    server_.core_.tick();
    events = server_.core_.takeEvents();
  }
  for (const PendingEvent& event : events) {
    if (!send(event_, makeEvent(event.code, 0xFFFFFFFF, event.params))) return false;
  }
  return true;
}

std::optional<Packet> Server::Connection::nextCommandPacket(Wait wait) {
  const auto start = Clock::now();
  while (true) {
    // Buffered packets come first: one recv may have delivered several, and polling the socket
    // would not report those already read.
    if (auto packet = commandStream_.next()) return packet;
    if (commandStream_.broken()) return std::nullopt;
    // During the handshake idle() is not called, as there may be no event socket to send on yet; a
    // time limit applies instead.
    if (wait == Wait::handshake) {
      if (server_.stopping() || millisSince(start) > kHandshakeMillis) return std::nullopt;
    } else if (!idle()) {
      return std::nullopt;
    }
    if (waitFor(command_, POLLIN, kSliceMillis) && !receive(command_, commandStream_)) return std::nullopt;
  }
}

std::optional<Packet> Server::Connection::nextEventPacket() {
  const auto start = Clock::now();
  while (true) {
    if (auto packet = eventStream_.next()) return packet;
    if (eventStream_.broken() || server_.stopping() || millisSince(start) > kHandshakeMillis) return std::nullopt;
    if (waitFor(event_, POLLIN, kSliceMillis) && !receive(event_, eventStream_)) return std::nullopt;
  }
}

bool Server::Connection::handshake() {
  auto packet = nextCommandPacket(Wait::handshake);
  if (!packet) return false;
  auto request = packet->type == static_cast<std::uint32_t>(PacketType::initCommandRequest)
                     ? decodeInitCommandRequest(packet->payload)
                     : std::nullopt;
  if (!request) {
    send(command_, makePacket(PacketType::initFail, {0x00000001, 0, 0, 0}));
    return false;
  }
  std::string model;
  std::uint8_t guid[16] = {};
  {
    std::lock_guard lock(server_.core_.mutex());
    model = server_.core_.model();
    // The body's own GUID follows from its serial, so a body keeps it across sessions.
    std::uint64_t hash = 1469598103934665603ull;
    // The cast keeps a char above 127 from being sign-extended over the upper bits of the hash.
    for (char c : server_.core_.serial()) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // Bytes i and i + 8 take the same byte of the hash, and the XOR with the index sets them
    // apart: if that byte is 0x50, guid[0] is 0x50 and guid[8] is 0x58.
    for (int i = 0; i < 16; ++i) guid[i] = static_cast<std::uint8_t>(hash >> ((i % 8) * 8)) ^ static_cast<std::uint8_t>(i);
  }
  const std::uint32_t number = ++server_.connectionNumber_;
  if (!send(command_, makeInitCommandAck(number, guid, model))) return false;

  // The event connection comes to the same port.
  const auto start = Clock::now();
  while (event_ < 0) {
    if (server_.stopping() || millisSince(start) > kHandshakeMillis) return false;
    if (!waitFor(server_.listenSocket_, POLLIN, kSliceMillis)) continue;
    event_ = awayFromStandardDescriptors(accept4(server_.listenSocket_, nullptr, nullptr, SOCK_CLOEXEC));
  }
  makeNonBlocking(event_);
  auto eventPacket = nextEventPacket();
  if (!eventPacket || eventPacket->type != static_cast<std::uint32_t>(PacketType::initEventRequest)) return false;
  auto eventNumber = decodeInitEventRequest(eventPacket->payload);
  // The client must repeat the number from the command acknowledgement, which ties its two
  // connections together.
  if (!eventNumber || *eventNumber != number) {
    send(event_, makePacket(PacketType::initFail, {0x00000001, 0, 0, 0}));
    return false;
  }
  return send(event_, makePacket(PacketType::initEventAck, {}));
}

void Server::Connection::serveOperations() {
  while (auto packet = nextCommandPacket(Wait::forever)) {
    switch (static_cast<PacketType>(packet->type)) {
      case PacketType::operationRequest: {
        auto request = decodeOperationRequest(packet->payload);
        // A malformed request ends the connection without a response, as does any false from
        // handleRequest().
        if (!request || !handleRequest(*request)) return;
        break;
      }
      case PacketType::ping:
        if (!send(command_, makePacket(PacketType::pong, {}))) return;
        break;
      case PacketType::cancel:
        break;  // nothing runs long enough to be cancelled
      default:
        return;  // data without a request, or a packet type a client never sends
    }
  }
}

// Collects one data phase, in which any other packet type, a wrong transaction or a wrong length
// ends the connection. With 10 bytes announced, a data packet of 6 and an end packet of 4 succeed;
// 6 and then 5 fail before the excess is stored.
bool Server::Connection::receiveData(std::uint32_t transactionId, std::vector<std::uint8_t>& data) {
  auto start = nextCommandPacket(Wait::forever);
  if (!start || start->type != static_cast<std::uint32_t>(PacketType::startData)) return false;
  auto announced = decodeStartData(start->payload);
  if (!announced || announced->transactionId != transactionId || announced->totalLength > kMaxPacketSize) return false;
  while (true) {
    auto packet = nextCommandPacket(Wait::forever);
    if (!packet) return false;
    const bool last = packet->type == static_cast<std::uint32_t>(PacketType::endData);
    if (!last && packet->type != static_cast<std::uint32_t>(PacketType::data)) return false;
    auto piece = decodeDataPiece(packet->payload);
    if (!piece || piece->transactionId != transactionId) return false;
    if (data.size() + piece->bytes.size() > announced->totalLength) return false;
    data.insert(data.end(), piece->bytes.begin(), piece->bytes.end());
    if (last) return data.size() == announced->totalLength;
  }
}

bool Server::Connection::sleepMillis(std::uint32_t millis) {
  const auto start = Clock::now();
  while (millisSince(start) < static_cast<int>(millis)) {
    if (!idle()) return false;
    // Asking for no events leaves arriving bytes unread in the socket, where the next packet read
    // finds them.
    waitFor(command_, 0, kSliceMillis);
  }
  return true;
}

bool Server::Connection::sendData(std::uint32_t transactionId, const Payload& payload,
                                  std::optional<std::size_t> breakAfter) {
  if (!send(command_, makeStartData(transactionId, payload.length))) return false;
  const std::uint8_t* bytes = payload.bytes ? payload.bytes->data() + payload.offset : nullptr;
  std::size_t sent = 0;
  bool paced = false;
  {
    // The lock is held just for this read, because idle() takes it again during the pacing waits
    // below.
    std::lock_guard lock(server_.core_.mutex());
    paced = server_.core_.paced();
  }
  const auto start = Clock::now();
  // The body runs at least once, so an empty payload still sends its closing endData packet.
  do {
    const std::size_t piece = std::min(kDataPieceSize, payload.length - sent);
    const bool last = sent + piece == payload.length;
    std::vector<std::uint8_t> packet = makeDataHeader(last ? PacketType::endData : PacketType::data, transactionId, piece);
    std::size_t take = piece;
    // The header still announces the full piece. With a 3,000,000-byte payload and a break after
    // 1,500,000, the first piece goes out whole (1,048,576 bytes) and the second stops after
    // 451,424.
    if (breakAfter && sent + piece > *breakAfter) take = *breakAfter - sent;
    packet.insert(packet.end(), bytes + sent, bytes + sent + take);
    if (!send(command_, packet)) return false;
    if (take < piece) return false;  // broken off: the connection drops
    sent += piece;
    if (paced) {
      // Due time is reckoned from the start of the transfer, so delays do not add up: 1 MiB is due
      // at about 83 ms and 3 MiB at 250 ms. A transfer already behind that does not wait.
      const double due = static_cast<double>(sent) / kPacedBytesPerSecond * 1000.0;
      if (due > millisSince(start) && !sleepMillis(static_cast<std::uint32_t>(due - millisSince(start)))) return false;
    }
  } while (sent < payload.length);
  return !breakAfter;  // broken off at the very end: no response follows
}

bool Server::Connection::handleRequest(const OperationRequest& operation) {
  Request request;
  request.code = operation.code;
  request.transactionId = operation.transactionId;
  request.params = operation.params;
  if (operation.dataPhase == 2) {
    request.hasData = true;
    // The data phase is read in full before dispatch, so the core gets a complete request and its
    // lock is not held while waiting for the client.
    if (!receiveData(operation.transactionId, request.data)) return false;
  }
  Dispatched dispatched;
  {
    std::lock_guard lock(server_.core_.mutex());
    dispatched = server_.core_.dispatch(request);
  }
  std::optional<std::size_t> breakAfter;
  if (dispatched.fault) {
    switch (dispatched.fault->kind) {
      case Fault::Kind::stall:
        // Say nothing; the client times out, or closes, or the camera goes. What it sends
        // meanwhile is passed over.
        while (idle()) {
          if (waitFor(command_, POLLIN, kSliceMillis) && !receive(command_, commandStream_)) return false;
          while (commandStream_.next()) {
          }
        }
        return false;
      case Fault::Kind::closeConnection: return false;
      case Fault::Kind::late:
        if (!sleepMillis(dispatched.fault->delayMillis)) return false;
        break;
      case Fault::Kind::breakOffData:
        breakAfter = dispatched.fault->breakAfterBytes;
        // Without data there is nothing to break off, so the connection drops here.
        if (!dispatched.reply.data) return false;
        break;
      case Fault::Kind::respond: break;
    }
  }
  if (dispatched.reply.data) {
    if (!sendData(operation.transactionId, *dispatched.reply.data, breakAfter)) return false;
  }
  if (!send(command_, makeResponse(dispatched.reply.code, operation.transactionId, dispatched.reply.params))) return false;
  // Sends the events the operation raised right after its response, without waiting for the next
  // read.
  return idle();
}

}  // namespace ptpsim
