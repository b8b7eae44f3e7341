#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "core/base/clock.h"
#include "platform/desktop.h"
#include "platform/desktop_types.h"

// The screen eyedropper of the colour settings: the whole virtual screen is
// frozen into one screenshot, shown by a topmost borderless window over every
// monitor, with a magnifier panel beside the pointer (11 × 11 pixels and the
// colour's hexadecimal value). A click takes the pixel under the pointer; Esc,
// a right click or losing the foreground end the pick without a colour. The
// pick runs its own message loop on the calling thread; nothing is captured
// or allocated per pointer move.
namespace vantrell {

inline constexpr std::string_view kPickerClassName = "VantrellScreenColorPicker";
inline constexpr std::string_view kPickerClassFailedMessage = "无法注册屏幕吸管窗口。";

struct PickedColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const PickedColor&, const PickedColor&) = default;
};

// The magnifier panel in pixels at a monitor scale: cells, border, label row
// and the panel's size (456 × 552 at scale 4).
struct PickerPanelGeometry {
  std::int32_t cell = 0;
  std::int32_t border = 0;
  std::int32_t label_height = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

PickerPanelGeometry picker_panel_geometry(double scale);

// The panel beside the pointer (overlay coordinates): right of and below it
// by the label height, flipped to the left or above where it would pass the
// screen's edge, then kept inside the screen.
platform::Rect place_picker_panel(platform::Point pointer, std::int32_t screen_width, std::int32_t screen_height,
                                  const PickerPanelGeometry& geometry);

// "#RRGGBB" in upper case.
std::string picker_colour_label(PickedColor colour);
// Dark colours get a white centre frame, others a black one.
bool picker_colour_is_dark(PickedColor colour);

// False when the caller no longer wants a colour; asked at least every 50 ms.
using PickContinueCheck = std::function<bool()>;

// The picked colour, none (dialogs not allowed, ended by the user, the
// system or the caller, or after 60 s), or an error text. `owner` (may be 0)
// comes back to the foreground when the user ended the pick.
std::expected<std::optional<PickedColor>, std::string> pick_screen_color(const platform::Desktop& desktop,
                                                                         Clock& clock, platform::Hwnd owner,
                                                                         const PickContinueCheck& keep_going);

}  // namespace vantrell
