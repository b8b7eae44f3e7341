#pragma once

#include <string>
#include <string_view>

#include "core/base/error.h"
#include "platform/shell.h"

namespace vantrell {

// Opens the action's run URI with the shell's default open action (never
// through a command interpreter); gives the URI that was opened. Errors:
// "未设置 Tovrask 动作 ID。" without an id, else "无法打开“<uri>”：<reason>".
// In headless mode nothing is opened and the URI is given.
Result<std::string> run_action_by_uri(platform::Shell& shell, bool headless, std::string_view id,
                                      std::string_view parameter);

}  // namespace vantrell
