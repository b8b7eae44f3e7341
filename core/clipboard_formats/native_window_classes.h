#pragma once

#include <string_view>

#include "platform/window_system.h"

// The window classes of two of the core's own native windows, registered
// lazily and once per process, just before the first such window is made:
// the text-input window of paste execution and the screen colour picker's
// overlay. The windows' procedures belong to their owners.
namespace vantrell {

inline constexpr std::string_view kInputTextWindowClass = "VantrellInputText";
inline constexpr std::string_view kColorPickerWindowClass = "VantrellScreenColorPicker";

// Redrawn on resizing, the window colour as background, no cursor. A failed
// registration is not looked at: creating the window then fails.
void register_input_text_window_class(platform::WindowSystem& windows, platform::WindowProc proc);

// The cross cursor, no background. A failed registration is remembered and
// never retried: every later colour picker in the process refuses.
void register_color_picker_window_class(platform::WindowSystem& windows, platform::WindowProc proc);
bool color_picker_class_failed();

// Forgets both registrations (each test brings a new simulated desktop).
void reset_native_window_classes_for_tests();

}  // namespace vantrell
