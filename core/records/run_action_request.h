#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json/json_value.h"

// The run context that comes with a verb line from the automation host or
// the local API: which action triggered it, for which window and how.
namespace vantrell {

enum class RunTriggerType : std::uint8_t { Unknown = 0, Mouse = 1, Keyboard = 2 };

struct RunActionContext {
  std::optional<std::string> action_id;
  std::uint64_t target_window_handle = 0;
  bool is_automatic_run = false;
  RunTriggerType trigger_type = RunTriggerType::Unknown;

  friend bool operator==(const RunActionContext&, const RunActionContext&) = default;
};

// No context for an absent value or null; otherwise a context whose fields
// default when the value is not an object or lacks a key. Each key is read
// in lower camel case first, PascalCase when that is absent.
std::optional<RunActionContext> parse_run_action_request(const json::Value* value);

}  // namespace vantrell
