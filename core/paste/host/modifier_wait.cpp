#include "core/paste/host/modifier_wait.h"

#include <algorithm>
#include <array>

#include "core/paste/paste_keys.h"
#include "platform/input.h"

namespace vantrell {

bool any_modifier_down(const DesktopIo& io) {
  static constexpr std::array<std::int32_t, 11> kKeys{0x10, 0x11, 0x12, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0x5B, 0x5C};
  platform::Input& input = *io.desktop.input;
  return std::any_of(kKeys.begin(), kKeys.end(), [&](std::int32_t vk) { return (input.async_key_state(vk) & 0x8000) != 0; });
}

Status wait_modifiers_released(const DesktopIo& io, const std::function<Status()>& check) {
  if (io.headless()) return {};
  constexpr std::int64_t kLimitMs = 2000;
  const SteadyTime start = io.clock.steady_now();
  while (true) {
    if (check) VANTRELL_TRY(check());
    if (!any_modifier_down(io)) return {};
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(io.clock.steady_now() - start).count();
    if (elapsed >= kLimitMs) return fail(Error::other(std::string(kModifiersStillHeldMessage)));
    io.clock.sleep_for(std::chrono::milliseconds(std::min<std::int64_t>(kLimitMs - elapsed, 10)));
  }
}

Status send_enter_key(const DesktopIo& io) {
  if (io.headless()) return {};
  const std::array<platform::InputRecord, 2> records{tagged_key(platform::kVkReturn, 0),
                                                     tagged_key(platform::kVkReturn, platform::kKeyEventKeyUp)};
  return send_input_checked(*io.desktop.input, records);
}

}  // namespace vantrell
