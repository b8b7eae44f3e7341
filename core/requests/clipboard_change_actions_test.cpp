#include "core/requests/clipboard_change_actions.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "core/host/clipboard_actions.h"
#include "core/host/external_open.h"
#include "core/host/host_events.h"
#include "core/host/host_test_support.h"
#include "core/model/clip_record_builders.h"

namespace vantrell {
namespace {

// Records opened targets; can hold the worker inside an open until released.
struct OpenerProbe {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> opened;
  bool hold = false;
  int entered = 0;

  TextResult open(std::string_view target) {
    std::unique_lock lock(mutex);
    opened.emplace_back(target);
    ++entered;
    changed.notify_all();
    changed.wait(lock, [&] { return !hold; });
    return {};
  }
  void wait_opened(std::size_t count) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return opened.size() >= count; });
  }
  void release() {
    std::lock_guard lock(mutex);
    hold = false;
    changed.notify_all();
  }
};

class ClipboardChangeActionsTest : public testing::HostTest {
 protected:
  ClipboardChangeActionsTest() {
    host_ = open();
    baseline_uses_ = host_.shared.use_count();
    set_external_opener(host_, [this](std::string_view target) { return probe_.open(target); });
    take_pending_host_events(host_);
  }
  ~ClipboardChangeActionsTest() override {
    probe_.release();
    // Queued jobs hold their own host handles; let them finish before the
    // desktop they act on goes away.
    for (int i = 0; i < 1000 && host_.shared.use_count() > baseline_uses_; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    set_external_opener(host_, {});
  }
  void configure(bool show_copy_message, std::string action_id) {
    auto state = lock_host_state(*host_.shared);
    state->config.clip.show_copy_message = show_copy_message;
    state->config.clip.clip_changed_action_id = std::move(action_id);
  }
  // The toasts published since the last call.
  std::vector<json::Value> toasts() {
    std::vector<json::Value> found;
    for (auto& event : take_pending_host_events(host_).events) {
      if (event.name == "toast") found.push_back(event.payload);
    }
    return found;
  }
  static std::string message_of(const json::Value& toast) {
    const json::Value* message = toast.find("message");
    return message && message->is_string() ? *message->as_string() : std::string();
  }

  OpenerProbe probe_;
  Host host_;
  long baseline_uses_ = 0;
};

TEST_F(ClipboardChangeActionsTest, NothingToDoStartsNoWorker) {
  for (std::string_view id : {"", "   "}) {
    configure(false, std::string(id));
    on_clip_captured(host_, new_text_record("copied", "notepad.exe"));
  }
  EXPECT_TRUE(toasts().empty());
  EXPECT_FALSE(testing::thread_running("clipboard-actions", false));
}

TEST_F(ClipboardChangeActionsTest, NotificationCarriesTheItemBeforeTheActionRuns) {
  configure(true, "  act-1  ");
  const ClipRecord record = new_text_record("copied text", "notepad.exe");
  on_clip_captured(host_, record);
  probe_.wait_opened(1);
  // Not connected: the run-action URI with the trimmed id and the item's text.
  EXPECT_EQ(probe_.opened.front().rfind("tovrask:runaction:act-1?", 0), 0u) << probe_.opened.front();
  const auto shown = toasts();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(*shown.front().find("kind")->as_string(), "success");
  EXPECT_EQ(*shown.front().find("clipItem")->find("id")->as_string(), record.id);
}

TEST_F(ClipboardChangeActionsTest, RefusedSideEffectsBecomeAWarningAndTheItemStays) {
  configure(false, "act");
  host_.keyboard_qa_mode = true;
  on_clip_captured(host_, new_text_record("x", ""));
  for (int i = 0; i < 500; ++i) {
    if (auto shown = toasts(); !shown.empty()) {
      EXPECT_NE(message_of(shown.front()).find("KEYBOARD_QA_SIDE_EFFECT"), std::string::npos)
          << message_of(shown.front());
      EXPECT_TRUE(probe_.opened.empty());
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  FAIL() << "no warning toast";
}

TEST_F(ClipboardChangeActionsTest, AFullQueueDropsTheJobWithAWarningAndKeepsTheOthers) {
  configure(false, "act");
  probe_.hold = true;
  on_clip_captured(host_, new_text_record("first", ""));
  probe_.wait_opened(1);  // the worker is busy with the first job
  for (std::size_t i = 0; i < kClipboardActionsCapacity; ++i) on_clip_captured(host_, new_text_record("queued", ""));
  toasts();
  on_clip_captured(host_, new_text_record("one too many", ""));
  const auto shown = toasts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(message_of(shown.front()).find("剪贴板动作队列已满。"), std::string::npos);
  probe_.release();
  probe_.wait_opened(1 + kClipboardActionsCapacity);
  EXPECT_EQ(probe_.opened.size(), 1 + kClipboardActionsCapacity);
}

}  // namespace
}  // namespace vantrell
