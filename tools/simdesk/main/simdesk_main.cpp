// simdesk: drives the simulated desktop of a running program through its
// control socket.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sim/control_json.h"
#include "platform/sim/control_socket.h"
#include "tools/simdesk/simdesk_cli.h"

int main(int argc, char** argv) {
  using namespace vantrell;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string socket;
  if (args.size() >= 2 && args[0] == "--socket") {
    socket = args[1];
    args.erase(args.begin(), args.begin() + 2);
  } else if (const char* env = std::getenv("VANTRELL_SIM_CONTROL")) {
    socket = env;
  }
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(simdesk::usage().c_str(), args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  if (socket.empty()) {
    std::fputs("simdesk: no socket (--socket PATH or VANTRELL_SIM_CONTROL)\n", stderr);
    return 2;
  }
  auto request = simdesk::request_for(args);
  if (!request) {
    std::fprintf(stderr, "simdesk: %s\n%s", request.error().message.c_str(), simdesk::usage().c_str());
    return 2;
  }
  auto reply = platform::sim::control_request(socket, *request);
  if (!reply) {
    std::fprintf(stderr, "simdesk: %s\n", reply.error().to_string().c_str());
    return 3;
  }
  std::printf("%s\n", reply->c_str());
  auto parsed = platform::sim::parse_control_json(*reply);
  return parsed && parsed->bool_at("ok").value_or(false) ? 0 : 1;
}
