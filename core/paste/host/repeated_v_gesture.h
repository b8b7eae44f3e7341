#pragma once

#include <cstdint>
#include <string_view>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/input/routed_input.h"

// The typed trigger V, V, V (or V, V, Tab) completed in another program:
// the characters it typed are erased and the history window is shown with
// that program as the paste target, unless the gesture is older than 500 ms
// or the input changed meanwhile.
namespace vantrell {

inline constexpr std::string_view kInputBusyMessage = "另一个输入操作正在进行，请稍后重试。";
inline constexpr std::string_view kGestureExpiredMessage = "输入已变化或指令已过期，已取消退格。";
inline constexpr auto kGestureLifetime = std::chrono::milliseconds(500);

struct RepeatedVGestureJob {
  Host host;
  SteadyTime completed_at{};
  std::uint64_t routing_epoch = 0;
  PasteTarget input_target;
  std::uint8_t erase_count = 0;
};

// The routing tick's step: takes the pending gesture and acts on it.
void take_repeated_v_gesture(const Host& host);
// The default erase job: Backspace `erase_count` times into the target.
Status erase_gesture_text(const RepeatedVGestureJob& job);

}  // namespace vantrell
