#pragma once

#include <cstdint>
#include <span>

#include "core/base/error.h"
#include "platform/input.h"

// Synthetic key input sent by the program. Every record carries the
// program's own tag in its extra-information field, so that the program's
// keyboard hook can tell its own keys from the user's.
namespace vantrell {

// The tag value: the letters "VNTR".
inline constexpr std::uint32_t kInjectedInputTag = 0x564E5452;

std::uint32_t injected_input_tag();

// A key press (or release) record carrying the tag.
platform::InputRecord tagged_key(std::uint16_t vk, std::uint32_t flags);

// Sends the records in one call. When only some went out, every key the sent
// part pressed and did not release is released again (last pressed first)
// and the call fails with "SendInput incomplete (k/n events)", followed by
// "; key release incomplete (j/m)" when the releases fell short too.
Status send_input_checked(platform::Input& input, std::span<const platform::InputRecord> records);

}  // namespace vantrell
