#pragma once

#include <cstdint>

#include "core/base/error.h"

// The listening socket of the local HTTP API: 127.0.0.1 only, backlog 128,
// not inherited by child processes, non-blocking, no address reuse (a port
// another socket holds fails to bind).
namespace vantrell::http {

class LoopbackListener {
 public:
  LoopbackListener() = default;
  LoopbackListener(int fd, std::uint16_t port) : fd_(fd), port_(port) {}
  LoopbackListener(LoopbackListener&& other) noexcept : fd_(other.fd_), port_(other.port_) { other.fd_ = -1; }
  LoopbackListener& operator=(LoopbackListener&& other) noexcept;
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  ~LoopbackListener();

  int fd() const { return fd_; }
  std::uint16_t port() const { return port_; }
  // Hands the descriptor over (to the server).
  int release();

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// One port (0: the system chooses); the system's error text on failure.
Result<LoopbackListener> bind_loopback_port(std::uint16_t port);

// The first port from `start` (at most 64 candidates, never 65535, skipping
// 18765, 18776 and 28865) that binds; else the error of the last probe, or
// "no Vantrell Lisker loopback port available" when none was probed.
Result<LoopbackListener> find_loopback_port(std::uint16_t start);

}  // namespace vantrell::http
