// simdesk_host: a small program with a simulated desktop and its control
// socket and nothing else, for trying simdesk and for tests. It prints
// "ready" once the socket listens and ends on the "shutdown" command.

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "platform/sim/control_socket.h"
#include "platform/sim/sim_dialogs.h"
#include "platform/sim/sim_session.h"

int main(int argc, char** argv) {
  using namespace vantrell::platform::sim;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const char* env = std::getenv("VANTRELL_SIM_CONTROL");
  auto path = sim_control_path(args, env == nullptr ? std::nullopt : std::optional<std::string_view>(env));
  if (!path) {
    std::fputs("usage: simdesk_host --sim-control PATH\n", stderr);
    return 2;
  }
  std::promise<void> shutdown;
  std::once_flag once;
  ControlTargets targets{SimSession::create(), std::make_shared<SimDialogs>(),
                         [&] { std::call_once(once, [&] { shutdown.set_value(); }); }};
  auto server = ControlSocket::start(*path, targets);
  if (!server) {
    std::fprintf(stderr, "simdesk_host: %s\n", server.error().to_string().c_str());
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  shutdown.get_future().wait();
  return 0;
}
