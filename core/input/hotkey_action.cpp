#include "core/input/hotkey_action.h"

#include <string_view>

#include "core/base/log.h"
#include "core/host/host.h"
#include "core/input/global_hotkey.h"

namespace vantrell {
namespace {

log::Logger& host_log() { return log::target("vantrell_core::host"); }

void run_line(const Host& host, std::uint32_t id, std::string_view line) {
  const auto& run_verb = host.shared->services.run_verb;
  if (!run_verb) {
    host_log().warn("Global hotkey {} failed for line {}: {}", id, line, "no verb runner");
    return;
  }
  if (auto ran = run_verb(host, line); !ran) {
    host_log().warn("Global hotkey {} failed for line {}: {}", id, line, ran.error());
  }
}

}  // namespace

void run_hotkey_action(const Host& host, std::uint32_t id) {
  switch (id) {
    case kHotkeyClipToggle:
    case kHotkeyWinV:
      return run_line(host, id, "clip toggle");
    case kHotkeyFavorToggle:
      return run_line(host, id, "favor show_or_hide");
    case kHotkeySuperMenu: {
      const auto& open = host.shared->services.open_super_menu;
      if (!open) {
        host_log().warn("Super menu hotkey failed: {}", "no super menu");
        return;
      }
      if (auto opened = open(host); !opened) host_log().warn("Super menu hotkey failed: {}", opened.error());
      return;
    }
    default:
      return;
  }
}

}  // namespace vantrell
