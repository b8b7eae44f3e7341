#pragma once

#include "core/base/error.h"
#include "ui/framework/app.h"
#include "ui/toolkit/design_tokens.h"

namespace vantrell::platform {
class Monitors;
}

// What the program calls once when it starts its UI.
namespace vantrell::ui {

// Right after the app is created: reads the desktop's animation setting
// (once per process) and adds the text inputs' key bindings to the keymap.
Status init_ui_toolkit(App& app, platform::Monitors& monitors);

// The start-up phase that reads the design record: the built-in document,
// parsed and checked; its error names the refused value.
Result<DesignTokens> parse_builtin_design_tokens();

}  // namespace vantrell::ui
