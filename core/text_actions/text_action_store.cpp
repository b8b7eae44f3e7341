#include "core/text_actions/text_action_store.h"

#include "core/config/config_file.h"

namespace vantrell::text_actions {

TextActionFileState load_text_action_state(platform::FileSystem& fs, std::string path) {
  TextActionFileLoad loaded = load_text_actions(fs, path);
  return TextActionFileState{std::move(path), std::move(loaded.rules), std::move(loaded.error)};
}

std::expected<json::Value, std::string> edit_text_actions(const TextActionEditIo& io, const RuleEdit& edit) {
  const std::scoped_lock writer(io.writer_lock);
  // Writers of configuration files come before the owner's lock.
  const std::scoped_lock config(config_write_lock());
  std::string path;
  TextActionList copy;
  std::optional<std::string> load_error;
  io.with_state([&](TextActionFileState& state) {
    path = state.path;
    copy = state.rules;
    load_error = state.load_error;
  });
  if (load_error) {
    TextActionFileLoad reloaded = load_text_actions(io.fs, path);
    if (reloaded.error) return std::unexpected(std::move(*reloaded.error));
    copy = reloaded.rules;
    io.with_state([&](TextActionFileState& state) {
      state.rules = std::move(reloaded.rules);
      state.load_error.reset();
    });
  }
  auto answer = edit(copy);
  if (!answer) return std::unexpected(std::move(answer.error()));
  if (auto saved = save_text_actions(ConfigIo{io.fs, io.clock}, path, copy); !saved) {
    return std::unexpected(saved.error().message);
  }
  io.with_state([&](TextActionFileState& state) { state.rules = std::move(copy); });
  return answer;
}

}  // namespace vantrell::text_actions
