#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Hotkey texts as the configuration stores them ("Ctrl+Shift+Oem3"): reading
// any accepted spelling, printing the canonical form and the short form shown
// to the user. Pure: no state, no platform calls.
namespace vantrell {

struct ParsedHotkey {
  std::string key_name;           // canonical, never an alias
  std::uint32_t virtual_key = 0;  // never 0
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool win = false;

  friend bool operator==(const ParsedHotkey&, const ParsedHotkey&) = default;
};

// None when the text is no hotkey (no reason is given).
std::optional<ParsedHotkey> parse_hotkey(std::string_view text);
// Modifiers in the order Ctrl, Alt, Shift, Win, then the canonical key name;
// empty for an unreadable text.
std::string canonical_hotkey_text(std::string_view text);
// As the canonical text, with the key shown as the user sees it ("Alt+1").
std::string display_hotkey_text(std::string_view text);
// The key table alone, ignoring ASCII case: canonical name and code.
std::optional<std::pair<std::string, std::uint32_t>> lookup_key_name(std::string_view name);

}  // namespace vantrell
