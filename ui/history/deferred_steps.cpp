#include "ui/history/deferred_steps.h"

namespace vantrell::ui {

namespace {

void expire_notice(const WeakEntity<ClipboardPreview>& self, const AsyncApp& async, std::uint64_t generation) {
  async.update(self, [generation](ClipboardPreview& view, Context<ClipboardPreview>& cx) {
    if (view.notice_generation != generation) return;
    view.notice_text.reset();
    cx.notify();
  });
}

Task<void> notice_expiry_task(WeakEntity<ClipboardPreview> self, AsyncApp async, std::uint64_t generation) {
  co_await async.timer(std::chrono::seconds(2));
  co_await async.timer(std::chrono::milliseconds(500));
  expire_notice(self, async, generation);
}

}  // namespace

void show_history_notice(ClipboardPreview& view, std::string text, Context<ClipboardPreview>& cx) {
  view.notice_text = std::move(text);
  const std::uint64_t generation = ++view.notice_generation;
  view.notice_timer = cx.spawn([generation](WeakEntity<ClipboardPreview> self, AsyncApp async) {
    return notice_expiry_task(std::move(self), async, generation);
  });
  cx.notify();
}

void remeasure_history_row(ClipboardPreview& view, std::string id, Window* window, Context<ClipboardPreview>& cx) {
  view.remeasure_ids.insert(std::move(id));
  if (!view.remeasure_pending) {
    view.remeasure_pending = true;
    auto self = cx.weak_entity();
    auto flush = [self](App& app) {
      self.update(app, [](ClipboardPreview& v, Context<ClipboardPreview>& vcx) { remeasure_marked_rows(v, vcx); });
    };
    if (window != nullptr) {
      window->on_next_frame([flush](Window&, App& app) { flush(app); });
    } else {
      cx.app().defer(flush);
    }
  }
  cx.notify();
}

void remeasure_marked_rows(ClipboardPreview& view, Context<ClipboardPreview>& cx) {
  view.remeasure_pending = false;
  std::set<std::string> ids = std::move(view.remeasure_ids);
  view.remeasure_ids.clear();
  if (!ids.empty()) {
    const ListOffset top = view.list_state.logical_scroll_top();
    for (std::size_t i = 0; i < view.rows().size(); ++i) {
      if (ids.contains(view.rows()[i].item.id)) view.list_state.remeasure_items(i, i + 1);
    }
    const std::size_t count = view.list_state.item_count();
    view.list_state.scroll_to(top.item_ix < count ? top : ListOffset{count, 0});
  }
  cx.notify();
}

}  // namespace vantrell::ui
