#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/error.h"
#include "core/host/host.h"
#include "core/input/routed_input.h"
#include "core/paste/host/quick_paste_state.h"
#include "core/store/shared_history_store.h"

// One appearance of the quick-paste overlay: opening it over the newest
// history items (or the sequential paste queue), the actions the input
// routing hands on (move, cancel, delete, row actions, sequential paste) and
// closing it. Loads run outside the host lock and re-validate the session
// by its generation, opening time and trigger serial before they change it.
namespace vantrell {

inline constexpr std::string_view kQuickPasteToastTitle = "便捷粘贴";
inline constexpr std::string_view kQuickPasteLoadFailedMessage = "便捷粘贴加载失败，请稍后重试。";
inline constexpr std::string_view kQuickPasteReloadFailedMessage = "便捷粘贴刷新失败，已保留当前列表，请稍后重试。";
inline constexpr std::string_view kQuickPasteDeleteFailedMessage = "删除失败，条目已保留，请稍后重试。";
inline constexpr auto kQuickPasteRevealDelay = std::chrono::milliseconds(220);

// A named request through the installed service, else the host's handlers.
Result<json::Value> call_host_request(const Host& host, std::string_view method, const json::Value& params,
                                      const std::optional<PasteTarget>& target);

// The error toast of the overlay: kind "error", 3000 ms, bottom centre.
void show_quick_paste_error_toast(const Host& host, std::string_view message);

// Applies a pending routing change under the held lock; whether routed
// quick-paste requests are still accepted.
bool apply_routing_locked(const Host& host, HostState& state);
// A routing change is pending: requested, or input went by unseen.
bool routing_change_pending(HostState& state);

struct LoadedCandidates {
  std::vector<ClipRecord> records;
  std::int32_t source = 0;  // 0 the newest history items, 1 by ids
};
// With ids: each found one in order (a missing id is skipped); none found,
// or no ids: the newest `limit` unpinned items and every pinned one.
Result<LoadedCandidates> load_quick_paste_candidates(const SharedHistoryStore& store,
                                                     const std::optional<std::vector<std::string>>& ids,
                                                     std::int32_t limit);

void open_quick_paste_session(const Host& host, const QuickPasteOpenRequest& request);
void handle_quick_paste_action(const Host& host, const QuickPasteAction& action);
void reload_quick_paste_candidates(const Host& host);

// Visible with this opening time (both absent counts as equal) and
// generation.
bool quick_paste_session_current(const Host& host, const std::optional<SteadyTime>& opened_at,
                                 std::uint64_t generation);

// Closes the open session (under the host lock), emits the final state and
// hides the overlay window; whether a session was closed.
bool close_quick_paste_session(const Host& host, bool invalidate, bool only_if_current, std::uint64_t generation);

// The part of closing that runs under the held lock: whether it closed, and
// the overlay window. The caller emits the state afterwards.
std::pair<bool, platform::Hwnd> finish_quick_paste_session(const Host& host, HostState& state, bool invalidate,
                                                           bool only_if_current, std::uint64_t generation);

}  // namespace vantrell
