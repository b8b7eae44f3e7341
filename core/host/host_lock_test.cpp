#include "core/host/host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/host/data_root_diagnostics.h"
#include "core/host/host_events.h"
#include "core/host/host_reports.h"
#include "core/host/host_helpers.h"
#include "core/host/host_test_support.h"
#include "core/host/open_host.h"
#include "core/host/runtime_modes.h"
#include "core/host_events/hook_callback_depth.h"
#include "core/store/history_records.h"

namespace vantrell {
namespace {

using testing::HostTest;

class LockOrder : public HostTest {};

TEST_F(LockOrder, StoreLockUnderTheHostLockIsReported) {
  if (!lock_order::kChecked) GTEST_SKIP() << "release build";
  Host host = open();
  {
    auto state = lock_host_state(*host.shared);
    auto store = state->store.lock();
  }
  const auto violations = lock_order_.take();
  ASSERT_EQ(violations.size(), 1u);
  EXPECT_EQ(violations[0], "Store lock taken while this thread holds the host lock");
}

TEST_F(LockOrder, StoreTouchingOperationsRunClean) {
  Host host = open();
  {
    auto store = store_handle(*host.shared);
    auto locked = store.lock();
  }
  EXPECT_EQ(ensure_side_effects_allowed(host, "open external path or URI"), std::nullopt);
  EXPECT_EQ(resolve_accessible_path(host, "C:\\nowhere\\x.txt"), "C:\\nowhere\\x.txt");
  ClipRecord record;
  record.id = "a";
  EXPECT_TRUE(store_lookup_record(*host.shared, record).has_value());
  notify_clipboard_save_failure(host);
  show_database_recovery_notice(host);
  notify_history_changed(host);
  pause_clipboard_capture(host);
  (void)take_pending_host_events(host);
  (void)data_root_diagnostics(host);
  (void)ensure_database_writable(host);
  (void)runtime_readiness(host);
  (void)latest_log_excerpt(host);
}

TEST_F(LockOrder, HostLockStaysFreeWhileAnotherThreadHoldsTheStore) {
  Host host = open();
  SharedHistoryStore store = store_handle(*host.shared);
  std::atomic<bool> holding = false;
  std::atomic<bool> release = false;
  std::thread holder([&] {
    auto locked = store.lock();
    holding = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(try_lock_host_state(*host.shared).has_value());
  // store_handle returns while the store lock is taken elsewhere.
  (void)store_handle(*host.shared);
  release = true;
  holder.join();
}

TEST_F(LockOrder, TryLockAnswersAtOnceWhileAnotherThreadHoldsTheHostLock) {
  Host host = open();
  std::atomic<bool> holding = false;
  std::atomic<bool> release = false;
  std::thread holder([&] {
    auto state = lock_host_state(*host.shared);
    holding = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(try_lock_host_state(*host.shared).has_value());
  const auto holder_info = host.shared->lock.holder();
  ASSERT_TRUE(holder_info.has_value());
  EXPECT_NE(std::string_view(holder_info->site.file_name()).find("host_lock_test.cpp"), std::string_view::npos);
  release = true;
  holder.join();
}

TEST_F(LockOrder, ReadinessAnswersTheBusyFormAtOnceWhileAnotherThreadHoldsTheHostLock) {
  Host host = open();
  {
    auto state = lock_host_state(*host.shared);
    state->clipboard_visible = true;
  }
  std::atomic<bool> holding = false;
  std::atomic<bool> release = false;
  std::thread holder([&] {
    auto state = lock_host_state(*host.shared);
    holding = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const json::Value reply = runtime_readiness(host);
  release = true;
  holder.join();
  std::string keys;
  for (const json::Member& member : *reply.as_object()) keys += member.key + ",";
  EXPECT_EQ(keys,
            "ok,service,apiPort,processId,ts,backend,stateBusy,windowRuntimeReady,clipboardWebViewReady,"
            "panelWebViewReady,");
  EXPECT_EQ(*reply.find("ok")->as_bool(), false);
  EXPECT_EQ(*reply.find("stateBusy")->as_bool(), true);
  EXPECT_EQ(*reply.find("windowRuntimeReady")->as_bool(), false);
}

TEST_F(HostTest, EventsAreTakenInOrderWithTheDroppedCount) {
  Host host = open();
  (void)take_pending_host_events(host);
  auto wakeup = host_event_wakeup(host);
  notify_host_event(*host.shared, "hostShow", json::Value(json::Object{}));
  notify_favorites_changed(*host.shared, {}, {});
  notify_clip_changed(*host.shared, {}, {}, {});
  // A notice from inside a hook callback while the queue is busy is dropped.
  {
    auto state = lock_host_state(*host.shared);
    HostEventSink sink = state->sink;
    state.unlock();
    std::lock_guard busy(sink.events->mutex);
    std::thread hook([&] {
      HookCallbackScope scope;
      emit_host_event(sink, "digitKey", json::Value(json::Object{}));
    });
    hook.join();
  }
  DrainedHostEvents drained = take_pending_host_events(host);
  ASSERT_EQ(drained.events.size(), 3u);
  EXPECT_EQ(drained.events[0].name, "hostShow");
  EXPECT_EQ(drained.events[1].name, "favoritesChanged");
  EXPECT_EQ(*drained.events[1].payload.find("op")->as_string(), "delta");
  EXPECT_EQ(drained.events[2].name, "clipChanged");
  EXPECT_EQ(*drained.events[2].payload.find("op")->as_string(), "reload");
  EXPECT_EQ(drained.dropped, 1u);
  EXPECT_TRUE(wakeup->permit);
}

TEST_F(HostTest, SideEffectGuardRefusesInKeyboardQaMode) {
  Host host = open();
  host.keyboard_qa_mode = true;
  EXPECT_EQ(ensure_side_effects_allowed(host, "restart or replace process"),
            "KEYBOARD_QA_SIDE_EFFECT: restart or replace process is disabled.");
}

TEST_F(HostTest, SaveFailureShowsTheErrorToastOnAWritableStore) {
  std::vector<std::string> toasts;
  HostRegistrations registrations;
  registrations.services.show_toast = [&](std::string_view level, std::string_view title, std::string_view message,
                                          int ms) {
    toasts.push_back(std::string(level) + "|" + std::string(title) + "|" + std::string(message) + "|" +
                     std::to_string(ms));
  };
  Host host = open(std::move(registrations));
  notify_clipboard_save_failure(host);
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0], "error|错误|剪贴板保存失败，请检查磁盘空间或数据目录权限后重新复制。|5200");
}

}  // namespace
}  // namespace vantrell

#include "core/host/external_open.h"

namespace vantrell {
namespace {

TEST_F(HostTest, ExternalOpeningPassesTheGuardTheCheckThenTheOpener) {
  std::vector<std::string> shell;
  HostRegistrations registrations;
  registrations.services.shell_open = [&](std::string_view target) -> TextResult {
    shell.emplace_back(target);
    return {};
  };
  Host host = open(std::move(registrations));
  EXPECT_TRUE(open_external_target(host, "C:\\a.txt").has_value());
  EXPECT_EQ(shell, std::vector<std::string>{"C:\\a.txt"});

  std::vector<std::string> replaced;
  set_external_opener(host, [&](std::string_view target) -> TextResult {
    replaced.emplace_back(target);
    return {};
  });
  auto refused = open_external_target(host, "C:\\b.txt", [] { return TextResult(std::unexpected(std::string("stale"))); });
  EXPECT_EQ(refused.error(), "stale");
  EXPECT_TRUE(replaced.empty());
  EXPECT_TRUE(open_external_target(host, "C:\\c.txt").has_value());
  EXPECT_EQ(replaced, std::vector<std::string>{"C:\\c.txt"});

  Host qa = clone_host_handle(host);
  qa.keyboard_qa_mode = true;
  EXPECT_EQ(open_external_target(qa, "C:\\d.txt").error(),
            "KEYBOARD_QA_SIDE_EFFECT: open external path or URI is disabled.");
  EXPECT_EQ(shell.size(), 1u);
}

}  // namespace
}  // namespace vantrell
