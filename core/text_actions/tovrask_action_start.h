#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/shell.h"

namespace vantrell::text_actions {

// Starts the automation host's action `id` with the input text through its
// run URI (the text cut to 1,800 bytes and percent-encoded, opened by the
// shell, never by a command interpreter). Nothing on success, else the
// failure text ("未设置 Tovrask 动作 ID。" for an empty id). Headless, nothing
// is opened.
std::optional<std::string> start_tovrask_action(platform::Shell& shell, bool headless, std::string_view id,
                                                std::string_view text);

}  // namespace vantrell::text_actions
