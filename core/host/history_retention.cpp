#include "core/host/history_retention.h"

#include <optional>

#include "core/base/log.h"
#include "core/config/extra_settings.h"
#include "core/config/ui_language.h"
#include "core/host/host_events.h"
#include "core/store/document_mode.h"
#include "core/store/history_changes.h"
#include "platform/system_facts.h"

namespace vantrell {
namespace {

log::Logger& host_log() { return log::target("vantrell_core::host"); }

struct RetentionInputs {
  std::int32_t max_item_size = 0;
  bool bulk_trim_acknowledged = false;
  SharedHistoryStore store;
  std::string ui_language;
};

// Under the host lock: whether this run goes ahead, marking it running.
std::optional<RetentionInputs> claim_retention_run(const Host& host, bool on_exit) {
  auto state = lock_host_state(*host.shared);
  if (state->retention_running || state->pending_clear) return std::nullopt;
  if (!on_exit) {
    const SteadyTime now = host.shared->clock.steady_now();
    if (!state->history_changed || now - state->last_retention_run < kRetentionSpacing) return std::nullopt;
    state->history_changed = false;
    state->last_retention_run = now;
  }
  state->retention_running = true;
  return RetentionInputs{state->max_item_size, state->bulk_trim_acknowledged, state->store,
                         state->config.global.global.ui_language};
}

// Under the store lock alone: the ids removed.
Result<std::vector<std::string>> trim_store(HistoryStore& store, const RetentionInputs& inputs, bool on_exit) {
  VANTRELL_ASSIGN_OR_RETURN(auto status, list_document_errors(store));
  if (status.read_only) return std::vector<std::string>{};
  VANTRELL_ASSIGN_OR_RETURN(auto counts, count_history_items(store));
  const std::int32_t limit = inputs.max_item_size < 2 ? 1 : inputs.max_item_size;
  const std::int64_t excess = static_cast<std::int64_t>(counts.unpinned) - limit;
  if (on_exit && excess > kExitTrimWithoutConsent && !inputs.bulk_trim_acknowledged) {
    host_log().warn("Clipboard exit flush skipped non-pinned items (bulk not acknowledged this session) count={}",
                    excess);
    return std::vector<std::string>{};
  }
  return trim_history(store, inputs.max_item_size);
}

}  // namespace

void run_history_retention(const Host& host, bool on_exit) {
  std::lock_guard retention(host.cells->retention_lock);
  std::optional<RetentionInputs> inputs = claim_retention_run(host, on_exit);
  if (!inputs) return;
  Result<std::vector<std::string>> removed = [&] {
    auto locked = inputs->store.lock();
    return trim_store(*locked, *inputs, on_exit);
  }();
  {
    auto state = lock_host_state(*host.shared);
    state->retention_running = false;
  }
  host.cells->maintenance_notifier.notify();

  if (removed) {
    if (!removed->empty()) notify_clip_changed(*host.shared, {}, *removed, {});
    return;
  }
  const std::string error = removed.error().to_string();
  host_log().error("History retention cleanup failed error={}", error);
  if (on_exit) return;
  const auto& toast = host.shared->services.show_toast;
  if (!toast) return;
  const bool english = effective_ui_language(parse_ui_language(inputs->ui_language),
                                             host.shared->desktop->system->ui_language()) == UiLanguage::English;
  toast("error", english ? "Error" : "错误", "清理剪贴板历史失败，条目已保留：" + error, 5'200);
}

void save_final_window_state(const Host& host) {
  if (const auto& save = host.shared->services.save_final_window_state) {
    save();
  } else {
    host_log().debug("No window-state writer is registered");
  }
  run_history_retention(host, true);
}

}  // namespace vantrell
