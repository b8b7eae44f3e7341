#include "core/text_actions/tovrask_action_start.h"

#include "core/pipe_rpc/tovrask_action_run.h"

namespace vantrell::text_actions {

std::optional<std::string> start_tovrask_action(platform::Shell& shell, bool headless, std::string_view id,
                                                std::string_view text) {
  auto opened = run_action_by_uri(shell, headless, id, text);
  if (!opened) return std::move(opened.error().message);
  return std::nullopt;
}

}  // namespace vantrell::text_actions
