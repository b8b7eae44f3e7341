#include "ui/toolkit/toolkit_setup.h"

#include "ui/toolkit/key_actions.h"
#include "ui/toolkit/motion.h"

namespace vantrell::ui {

Status init_ui_toolkit(App& app, platform::Monitors& monitors) {
  init_animations_disabled(monitors);
  if (Status s = add_key_bindings(app.keymap(), search_input_key_bindings()); !s) return s;
  return add_key_bindings(app.keymap(), multiline_key_bindings());
}

Result<DesignTokens> parse_builtin_design_tokens() { return parse_design_tokens(builtin_design_tokens_document()); }

}  // namespace vantrell::ui
