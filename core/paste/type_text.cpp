#include "core/paste/type_text.h"

#include <array>

#include "core/paste/paste_keys.h"

namespace vantrell {

Status simulate_type_char(const DesktopIo& io, char32_t ch) {
  if (io.headless()) return {};
  platform::Input& input = *io.desktop.input;
  if (ch == U'\r' || ch == U'\n') {
    const std::array keys = {tagged_key(platform::kVkReturn, 0),
                             tagged_key(platform::kVkReturn, platform::kKeyEventKeyUp)};
    return send_input_checked(input, keys);
  }
  std::array<char16_t, 2> units{};
  std::size_t count = 1;
  if (ch > 0xFFFF) {
    const char32_t v = ch - 0x10000;
    units = {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
    count = 2;
  } else {
    units[0] = static_cast<char16_t>(ch);
  }
  for (std::size_t i = 0; i < count; ++i) {
    platform::InputRecord down = tagged_key(0, platform::kKeyEventUnicode);
    down.ki.scan = units[i];
    platform::InputRecord up = tagged_key(0, platform::kKeyEventUnicode | platform::kKeyEventKeyUp);
    up.ki.scan = units[i];
    const std::array keys = {down, up};
    VANTRELL_TRY(send_input_checked(input, keys));
  }
  return {};
}

}  // namespace vantrell
