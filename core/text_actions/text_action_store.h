#pragma once

#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "core/base/clock.h"
#include "core/json/json_value.h"
#include "core/text_actions/text_action_rules.h"
#include "platform/fs.h"

// The rule list as a host keeps it, and the order in which every change is
// made: the writer lock held throughout; under the owner's lock a copy is
// taken; the copy is changed and saved without that lock; only a saved copy
// is swapped in. While the file could not be read at start the list is
// empty and every change first reads the file again: a file still unusable
// refuses the change with its message, so no save can ever replace the
// user's rules by an empty list.
namespace vantrell::text_actions {

struct TextActionFileState {
  std::string path;
  TextActionList rules;
  std::optional<std::string> load_error;
};

// The state loaded from `path`.
TextActionFileState load_text_action_state(platform::FileSystem& fs, std::string path);

// Runs the callback with the state under the owner's lock.
using WithRuleState = std::function<void(const std::function<void(TextActionFileState&)>&)>;

struct TextActionEditIo {
  platform::FileSystem& fs;
  Clock& clock;
  std::mutex& writer_lock;
  WithRuleState with_state;
};

// A change of the copy: its answer, or a failure text.
using RuleEdit = std::function<std::expected<json::Value, std::string>(TextActionList& rules)>;

std::expected<json::Value, std::string> edit_text_actions(const TextActionEditIo& io, const RuleEdit& edit);

}  // namespace vantrell::text_actions
