#include "core/paste/host/sequential_paste_cancel.h"

#include <gtest/gtest.h>

#include "core/base/ui_language.h"
#include "core/json/json_writer.h"
#include "core/paste/host/paste_host_fixture.h"
#include "core/paste/host/surface_command_queue.h"

namespace vantrell {
namespace {

using testing::PasteHost;

void arm(PasteHost& p, std::vector<std::string> ids, std::int32_t commits = 0) {
  auto state = lock_host_state(*p.host().shared);
  auto* session = sequential_paste_state(*state);
  session->fifo_total = static_cast<std::int32_t>(ids.size());
  session->fifo_ids = std::move(ids);
  session->fifo_last_activity = p.clock().steady_now();
  session->quick_paste_commits_running = commits;
}

SequentialPasteState session_of(PasteHost& p) {
  auto state = lock_host_state(*p.host().shared);
  return *sequential_paste_state(*state);
}

std::optional<std::string> pending_toast(PasteHost& p) {
  auto state = lock_host_state(*p.host().shared);
  auto& toast = state->parts.find<SurfaceCommandState>()->toast;
  if (!toast.pending_toast) return std::nullopt;
  return json::json_to_vec(*std::exchange(toast.pending_toast, std::nullopt));
}

TEST(SequentialPasteCancel, CancelTexts) {
  const std::uint8_t language = swap_ui_language(kUiLanguageEnglish);
  for (const auto& [reason, text] : std::vector<std::pair<std::string, std::string>>{
           {"api", "连续粘贴已取消"},
           {"esc", "连续粘贴已取消"},
           {"host-window", "连续粘贴已取消"},
           {"timeout", "连续粘贴已取消（超时）"},
           {"new-copy", "连续粘贴已取消（有新复制）"}}) {
    PasteHost p(false);
    arm(p, {"a", "b"});
    fifo_session_toast(p.host(), reason, false, 0);
    EXPECT_EQ(pending_toast(p), R"({"kind":"warning","placement":"bottom-center","message":")" + text +
                                    R"(","title":"连续粘贴","durationMs":2200})");
    const SequentialPasteState s = session_of(p);
    EXPECT_FALSE(s.fifo_ids.has_value());
    EXPECT_EQ(s.fifo_total, 0);
    EXPECT_EQ(s.fifo_generation, 1u);
    EXPECT_FALSE(s.fifo_last_activity.has_value());
  }
  swap_ui_language(language);
}

TEST(SequentialPasteCancel, IdleAndStaleCancels) {
  PasteHost p(false);
  fifo_session_toast(p.host(), "api", false, 0);  // idle: the generation still moves, no toast
  EXPECT_EQ(session_of(p).fifo_generation, 1u);
  EXPECT_FALSE(pending_toast(p).has_value());
  arm(p, {"a"});
  fifo_session_toast(p.host(), "esc", true, 0);  // an older generation
  EXPECT_TRUE(session_of(p).fifo_ids.has_value());
  EXPECT_FALSE(pending_toast(p).has_value());
}

TEST(SequentialPasteCancel, NewCopies) {
  PasteHost p(false);
  cancel_fifo_for_new_copy(p.host());  // nothing running
  EXPECT_EQ(session_of(p).fifo_generation, 0u);
  arm(p, {"a"}, 1);
  cancel_fifo_for_new_copy(p.host());  // a quick-paste commit is pasting
  EXPECT_TRUE(session_of(p).fifo_ids.has_value());
  arm(p, {"a"}, 0);
  cancel_fifo_for_new_copy(p.host());
  EXPECT_FALSE(session_of(p).fifo_ids.has_value());
  EXPECT_NE(pending_toast(p)->find("有新复制"), std::string::npos);
}

}  // namespace
}  // namespace vantrell
