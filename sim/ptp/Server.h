// The PTP/IP side of a body: listens on 127.0.0.1, takes one client at a time through the init
// handshake on its command and event connections, then runs its operations through the core
// and sends data, responses and events back, applying the core's transport faults. A client
// that sends garbage, stops reading or vanishes only ends its own connection.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/ptp/Core.h"
#include "sim/ptp/Packet.h"

namespace ptpsim {

class Server {
 public:
  // Binds 127.0.0.1:`port` (0: a free port); throws std::runtime_error when it cannot.
  Server(Core& core, std::uint16_t port);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  std::uint16_t port() const { return port_; }
  // The camera is unplugged: the connection drops now and new ones are refused until attach().
  void remove();
  void attach();
  bool attached() const { return attached_; }
  // Whether a client is connected past the handshake.
  bool connected() const { return connected_; }

 private:
  class Connection;
  void run();
  void serve(int commandSocket);
  bool stopping() const { return stop_ || !attached_; }

  Core& core_;
  int listenSocket_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> attached_{true};
  std::atomic<bool> connected_{false};
  std::atomic<std::uint32_t> connectionNumber_{0};
  std::thread thread_;
};

}  // namespace ptpsim
