#include "app/interactive_launch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <string_view>

namespace vantrell::app {

namespace {

constexpr std::array<std::string_view, 7> kNonInteractiveSwitches = {
    "--stress", "--fixture", "--inspect", "--snapshot", "--headless", "--test-instance", "--build-info-json"};
constexpr std::array<std::string_view, 12> kValueOptions = {
    "--type",      "--theme",    "--query",      "--width",         "--height",        "--report",
    "--language",  "--api-port", "--data-root",  "--appearance",    "--exit-after-ms", "--qa-content-fixture"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& list, const std::string& arg) {
  return std::find(list.begin(), list.end(), arg) != list.end();
}

std::once_flag decided;
std::atomic<bool> interactive{false};

}  // namespace

bool interactive_launch_of(std::span<const std::string> arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (among(kValueOptions, arguments[i])) {
      ++i;  // its value is not looked at
    } else if (among(kNonInteractiveSwitches, arguments[i])) {
      return false;
    }
  }
  return true;
}

bool decide_interactive_launch(std::span<const std::string> arguments) {
  std::call_once(decided, [&] { interactive.store(interactive_launch_of(arguments), std::memory_order_release); });
  return is_interactive_launch();
}

bool is_interactive_launch() { return interactive.load(std::memory_order_acquire); }

}  // namespace vantrell::app
