#pragma once

#include <memory>
#include <string_view>

#include "core/host/host.h"
#include "core/json/json_value.h"
#include "core/list_items/item_services.h"
#include "core/paste/host/quick_paste_state.h"
#include "core/records/quick_paste_config.h"

// The quick-paste overlay's view state as the UI sees it: the state object
// of "quickPasteState", the items array with its cache, the overlay's
// placement and its reveal. All of it runs under the host lock except the
// event itself, which is queued after the lock is released.
namespace vantrell {

inline constexpr char kQuickPasteStateEvent[] = "quickPasteState";

// The sequential paste session as the state object shows it.
struct FifoView {
  bool exists = false;
  std::int32_t remaining = 0;
  std::int32_t total = 0;
};

// The state object with `items` empty (keys in their fixed order).
json::Value quick_paste_state_json(const QuickPasteState& view, const QuickPasteConfig& config, const FifoView& fifo,
                                   const platform::Desktop& desktop);

// The shared items array, rebuilt only when a candidate's identity or
// content changed.
std::shared_ptr<const json::Array> quick_paste_items_json(QuickPasteState& view, const ItemServices& services);
std::pair<json::Array, std::vector<CandidateSignature>> build_candidate_items(const std::vector<ClipRecord>& candidates,
                                                                              const ItemServices& services);

// The state object with its items, read under the held lock.
json::Value quick_paste_state_with_items(const Host& host, HostState& state);

// Builds the state under the held lock, releases it and queues the event.
void emit_quick_paste_state(const Host& host, HostStateGuard& locked);

// Computes and stores the overlay placement (or clears it while the
// overlay shows and is neither revealed nor about to be).
void place_quick_paste_overlay(const Host& host, HostState& state, QuickPasteState& view);

// Reveals the overlay: revealed, no pending reveal, scale 1, and the
// placement's rectangle remembered.
void reset_overlay_motion(QuickPasteState& view);

// The sequential paste session as the overlay sees it.
FifoView fifo_view(HostState& state);

}  // namespace vantrell
