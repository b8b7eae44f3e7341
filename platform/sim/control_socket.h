#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "platform/sim/control_commands.h"

// The control socket of a running program's simulated desktop: a Unix stream
// socket (mode 0600, same-user peers only) that takes one JSON request per
// line and answers each with one JSON line (see control_commands.h).
namespace vantrell::platform::sim {

class ControlSocket {
 public:
  // Listens at `path` (a host path) and serves on a thread of its own until
  // destroyed.
  static Result<std::unique_ptr<ControlSocket>> start(std::string path, ControlTargets targets);
  ~ControlSocket();
  ControlSocket(const ControlSocket&) = delete;
  ControlSocket& operator=(const ControlSocket&) = delete;

  const std::string& path() const;

  struct State;

 private:
  explicit ControlSocket(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The socket path from `--sim-control PATH` or `--sim-control=PATH` among the
// arguments, else from the value of VANTRELL_SIM_CONTROL (empty counts as
// unset); none when neither gives one.
std::optional<std::string> sim_control_path(std::span<const std::string> args,
                                            std::optional<std::string_view> environment_value);

// Sends one request line to the socket at `path` and returns the reply line.
Result<std::string> control_request(const std::string& path, std::string_view request_line,
                                    unsigned timeout_ms = 10000);

}  // namespace vantrell::platform::sim
