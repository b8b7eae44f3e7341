#pragma once

#include <cstdint>

namespace vantrell {

struct Host;

// What a pressed global hotkey does: ids 1 and 3 toggle the history window,
// 2 the favourites panel, 4 opens the super menu; other ids do nothing.
// Failures are logged; nothing returns to the caller.
void run_hotkey_action(const Host& host, std::uint32_t id);

}  // namespace vantrell
