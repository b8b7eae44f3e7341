#pragma once

#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/records/clip_config.h"

// How a JSON object of new values changes the history settings record. Two
// callers with two key sets: a named request ("clip.config.update") takes a
// fixed subset and normalises most of it; the settings form takes every key,
// most of them as given. Lookups: the camelCase key first, and the PascalCase
// one only when the first is absent; a value of the wrong JSON type is
// skipped and the setting keeps its value. None of these fail; a value that
// is not an object changes nothing.
namespace vantrell {

enum class ClipPatchMode : std::uint8_t { Request, Form };

// The value of `camel`, else of `pascal` (only when `camel` is absent).
const json::Value* find_clip_setting(const json::Value& values, std::string_view camel, std::string_view pascal);

// The list appearance: slot, custom appearance and display mode.
void apply_list_appearance_update(ClipConfigDto& config, const json::Value& values);
// Scrolling the list back to the top after a pause.
void apply_auto_scroll_update(ClipConfigDto& config, const json::Value& values);

// "Auto", "Light", "Dark" or "Custom".
std::string normalize_theme_mode(std::string_view text);
// "minimal" or "standard".
std::string normalize_list_layout(std::string_view text);
// The display mode that follows from the appearance slot.
std::string derive_list_display_mode(const ClipConfigDto& config);

// Every key of the mode, in the mode's order; in form mode a maximum item
// size below 1 becomes 1 at the end.
void apply_clip_config_keys(ClipConfigDto& config, const json::Value& values, ClipPatchMode mode);

}  // namespace vantrell
