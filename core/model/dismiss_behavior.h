#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrell {

// How the history surface goes away after a paste.
enum class DismissBehavior : std::uint8_t { Hide, Fold, EdgeHide };

// The setting text, trimmed and ASCII case ignored: "hide", "fold",
// "edgehide"; nothing for any other text.
std::optional<DismissBehavior> parse_dismiss_behavior(std::string_view setting);

}  // namespace vantrell
