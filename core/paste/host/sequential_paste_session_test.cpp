#include "core/paste/host/sequential_paste_session.h"

#include <gtest/gtest.h>

#include "core/base/ui_language.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/paste/host/paste_host_fixture.h"
#include "core/paste/host/paste_host_registration.h"
#include "core/paste/host/sequential_paste_cancel.h"
#include "core/paste/host/sequential_paste_requests.h"
#include "core/paste/host/surface_command_queue.h"
#include "core/store/history_changes.h"
#include "core/store/history_records.h"

namespace vantrell {
namespace {

using testing::PasteHost;

class Language {
 public:
  explicit Language(std::uint8_t language) : previous_(swap_ui_language(language)) {}
  ~Language() { swap_ui_language(previous_); }

 private:
  std::uint8_t previous_;
};

ClipRecord text_record(std::string id, std::string text, std::int64_t ms, std::int32_t sub_index = 0,
                       bool pinned = false) {
  ClipRecord record;
  record.id = std::move(id);
  record.kind = ClipKind::TextClipItem;
  record.body_text = std::move(text);
  record.create_time = UtcDateTime::from_unix_ms(ms);
  record.sub_index = sub_index;
  record.is_top = pinned;
  return record;
}

void add(PasteHost& p, const std::vector<ClipRecord>& records) {
  const SharedHistoryStore store = store_handle(*p.host().shared);
  auto locked = store.lock();
  ASSERT_TRUE(insert_clip_records(*locked, records));
}

void remove(PasteHost& p, std::string_view id) {
  const SharedHistoryStore store = store_handle(*p.host().shared);
  auto locked = store.lock();
  ASSERT_TRUE(delete_clip_record(*locked, id));
}

SequentialPasteState session_of(PasteHost& p) {
  auto state = lock_host_state(*p.host().shared);
  return *sequential_paste_state(*state);
}

// The pending toast, taken.
std::optional<json::Value> take_toast(PasteHost& p) {
  auto state = lock_host_state(*p.host().shared);
  return std::exchange(state->parts.find<SurfaceCommandState>()->toast.pending_toast, std::nullopt);
}

std::string field(const std::optional<json::Value>& value, std::string_view key) {
  if (!value) return "<none>";
  const json::Value* member = value->find(key);
  return member == nullptr ? "<absent>" : json::json_to_vec(*member);
}

json::Value parse(std::string_view text) { return *json::json_from_slice(text); }

void configure(PasteHost& p, std::int32_t idle_seconds, std::int32_t gap = 45, std::int32_t max_length = 12,
               std::string hotkey = "Alt+Oem3") {
  auto state = lock_host_state(*p.host().shared);
  state->config.quick_paste.session_idle_seconds = idle_seconds;
  state->config.quick_paste.burst_gap_seconds = gap;
  state->config.quick_paste.max_queue_length = max_length;
  state->config.hotkeys.hotkey_quick_paste = std::move(hotkey);
}

TEST(SequentialPasteSession, ArmRequestErrors) {
  PasteHost p(false);
  for (const auto& [params, error] : std::vector<std::pair<std::string, std::string>>{
           {"null", "Request body is required."},
           {"{}", "ids is empty."},
           {"[]", "ids is empty."},
           {R"({"ids":"a"})", "ids is empty."},
           {R"({"ids":[]})", "ids is empty."},
           {R"({"ids":["  ","",7]})", "Unable to arm FIFO paste."}}) {
    auto reply = clip_fifo_arm(p.host(), parse(params));
    ASSERT_FALSE(reply) << params;
    EXPECT_EQ(reply.error().message, error);
  }
  EXPECT_EQ(session_of(p).fifo_generation, 0u);
}

TEST(SequentialPasteSession, ArmRequestTrimsAndDropsDuplicates) {
  const Language english(kUiLanguageEnglish);
  PasteHost p(false);
  add(p, {text_record("a", "alpha", 1000), text_record("b", "beta", 2000)});
  auto reply = clip_fifo_arm(p.host(), parse(R"({"ids":["a"," a ","",5,"b"]})"));
  ASSERT_TRUE(reply);
  EXPECT_EQ(json::json_to_vec(*reply),
            R"({"armed":true,"ids":["a","b"],"remainingIds":["a","b"],"remainingCount":2,"totalCount":2,)"
            R"("nextId":"a","nextSummary":"alpha"})");
  const SequentialPasteState s = session_of(p);
  EXPECT_EQ(s.fifo_generation, 1u);
  EXPECT_EQ(s.fifo_last_activity, p.clock().steady_now());
  auto state = lock_host_state(*p.host().shared);
  EXPECT_TRUE(state->parts.find<SurfaceCommandState>()->notifiers[1]->try_take());  // the UI was woken
}

TEST(SequentialPasteSession, ThreeItemsRunToCompletion) {
  const Language english(kUiLanguageEnglish);
  PasteHost p(false);
  configure(p, 60);
  add(p, {text_record("a", "alpha", 1000), text_record("b", "beta", 2000), text_record("c", "gamma", 3000)});
  const std::uint64_t generation = arm_fifo_session(p.host(), {"a", "b", "c"});
  auto toast = take_toast(p);
  EXPECT_EQ(field(toast, "message"), R"("1/3 · Next: alpha · Alt+` to paste · Esc to cancel")");
  EXPECT_EQ(field(toast, "kind"), R"("info")");
  EXPECT_EQ(field(toast, "title"), R"("Sequential paste")");
  EXPECT_EQ(field(toast, "durationMs"), "15000");  // 60 s, clamped by the toast

  // Not the next item, or an older session: nothing moves.
  advance_fifo_session(p.host(), "b", generation);
  advance_fifo_session(p.host(), "a", generation - 1);
  EXPECT_EQ(session_of(p).fifo_ids->size(), 3u);
  EXPECT_FALSE(take_toast(p));

  p.clock().advance(std::chrono::seconds(5));
  advance_fifo_session(p.host(), "a", generation);
  EXPECT_EQ(field(take_toast(p), "message"), R"("2/3 · Next: beta · Alt+` to paste · Esc to cancel")");
  EXPECT_EQ(session_of(p).fifo_last_activity, p.clock().steady_now());
  advance_fifo_session(p.host(), "b", generation);
  EXPECT_EQ(field(take_toast(p), "message"), R"("3/3 · Next: gamma · Alt+` to paste · Esc to cancel")");
  advance_fifo_session(p.host(), "c", generation);
  toast = take_toast(p);
  EXPECT_EQ(field(toast, "message"), R"("Sequential paste completed")");
  EXPECT_EQ(field(toast, "kind"), R"("success")");
  EXPECT_EQ(field(toast, "durationMs"), "1800");
  const SequentialPasteState s = session_of(p);
  EXPECT_FALSE(s.fifo_ids);
  EXPECT_EQ(s.fifo_total, 0);
  EXPECT_EQ(s.fifo_generation, generation);  // advances keep the generation
  EXPECT_EQ(json::json_to_vec(*clip_fifo_status(p.host(), json::Value())),
            R"({"armed":false,"ids":[],"remainingIds":[],"remainingCount":0,"totalCount":0,)"
            R"("nextId":null,"nextSummary":null})");
}

TEST(SequentialPasteSession, IdleLimitAndToastDuration) {
  for (const auto& [configured, limit, duration] :
       std::vector<std::tuple<std::int32_t, std::int32_t, std::string>>{
           {0, 10, "10000"}, {-5, 10, "10000"}, {10, 10, "10000"}, {12, 12, "12000"}, {900, 600, "15000"}}) {
    PasteHost p(false);
    configure(p, configured);
    add(p, {text_record("a", "alpha", 1000)});
    arm_fifo_session(p.host(), {"a"});
    EXPECT_EQ(field(take_toast(p), "durationMs"), duration) << configured;
    p.clock().advance(std::chrono::seconds(limit) - std::chrono::nanoseconds(1));
    EXPECT_FALSE(cancel_fifo_if_idle(p.host())) << configured;
    p.clock().advance(std::chrono::nanoseconds(1));
    EXPECT_TRUE(cancel_fifo_if_idle(p.host())) << configured;
    EXPECT_EQ(field(take_toast(p), "message"), R"("连续粘贴已取消（超时）")");
    EXPECT_FALSE(cancel_fifo_if_idle(p.host()));
  }
}

TEST(SequentialPasteSession, PruneAfterDeletion) {
  const Language english(kUiLanguageEnglish);
  PasteHost p(false);
  add(p, {text_record("a", "alpha", 1000), text_record("b", "beta", 2000), text_record("c", "gamma", 3000)});
  arm_fifo_session(p.host(), {"a", "b", "c"});
  take_toast(p);
  remove(p, "a");
  auto status = clip_fifo_status(p.host(), json::Value());
  EXPECT_EQ(field(*status, "ids"), R"(["b","c"])");
  EXPECT_EQ(field(*status, "totalCount"), "3");
  EXPECT_FALSE(take_toast(p));
  remove(p, "b");
  remove(p, "c");
  status = clip_fifo_status(p.host(), json::Value());
  EXPECT_EQ(field(*status, "armed"), "false");
  EXPECT_EQ(field(*status, "remainingCount"), "0");
  EXPECT_EQ(field(*status, "nextId"), "null");
  EXPECT_EQ(field(take_toast(p), "message"), R"("Sequential paste completed")");
}

TEST(SequentialPasteSession, ArmOfMissingItemsEndsAsCompleted) {
  const Language english(kUiLanguageEnglish);
  PasteHost p(false);
  // The next-item toast falls back to "Next item"; the reply's prune then
  // ends the session, and the completed toast replaces it.
  arm_fifo_session(p.host(), {"gone"});
  EXPECT_EQ(field(take_toast(p), "message"), R"("1/1 · Next: Next item · Alt+` to paste · Esc to cancel")");
  auto reply = clip_fifo_arm(p.host(), parse(R"({"ids":["x","y"]})"));
  EXPECT_EQ(field(*reply, "armed"), "false");
  EXPECT_EQ(field(take_toast(p), "message"), R"("Sequential paste completed")");
}

TEST(SequentialPasteSession, CancelRequest) {
  const Language english(kUiLanguageEnglish);
  PasteHost p(false);
  auto reply = clip_fifo_cancel(p.host(), json::Value());  // idle: no toast, the generation moves
  EXPECT_EQ(field(*reply, "armed"), "false");
  EXPECT_EQ(session_of(p).fifo_generation, 1u);
  EXPECT_FALSE(take_toast(p));
  add(p, {text_record("a", "alpha", 1000)});
  arm_fifo_session(p.host(), {"a"});
  take_toast(p);
  reply = clip_fifo_cancel(p.host(), json::Value());
  EXPECT_EQ(field(*reply, "armed"), "false");
  EXPECT_EQ(field(take_toast(p), "message"), R"("连续粘贴已取消")");
  EXPECT_EQ(session_of(p).fifo_generation, 3u);
}

TEST(SequentialPasteSession, SummariesInTheNextItemToast) {
  const Language chinese(kUiLanguageChinese);
  PasteHost p(false);
  configure(p, 60, 45, 12, "Ctrl+Shift+Oem3");
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "字";
  std::string thirty_six;
  for (int i = 0; i < 36; ++i) thirty_six += "字";
  add(p, {text_record("long", forty, 1000), text_record("breaks", "\r\n\n", 2000)});
  arm_fifo_session(p.host(), {"long"});
  EXPECT_EQ(field(take_toast(p), "message"), "\"1/1 · 下一项：" + thirty_six + "… · Ctrl+Shift+` 粘贴 · Esc 取消\"");
  arm_fifo_session(p.host(), {"breaks"});
  EXPECT_EQ(field(take_toast(p), "message"), R"("1/1 · 下一项：下一项 · Ctrl+Shift+` 粘贴 · Esc 取消")");
  EXPECT_EQ(field(take_toast(p), "title"), "<none>");
  configure(p, 60, 45, 12, "nonsense");
  arm_fifo_session(p.host(), {"long", "breaks"});
  const auto toast = take_toast(p);
  EXPECT_EQ(field(toast, "message"), "\"1/2 · 下一项：" + thirty_six + "… · Alt+` 粘贴 · Esc 取消\"");
  EXPECT_EQ(field(toast, "title"), R"("连续粘贴")");
}

TEST(SequentialPasteSession, QuickPasteListFromTheQueueIsRefreshed) {
  PasteHost p(false);
  int refreshed = 0;
  {
    auto state = lock_host_state(*p.host().shared);
    auto* session = sequential_paste_state(*state);
    session->refresh_quick_paste_state = [&](HostState&) { ++refreshed; };
  }
  const std::uint64_t generation = arm_fifo_session(p.host(), {"a"});
  EXPECT_EQ(refreshed, 0);  // the overlay's list did not come from the queue
  {
    auto state = lock_host_state(*p.host().shared);
    auto* session = sequential_paste_state(*state);
    session->quick_paste_from_fifo = 1;
    session->quick_paste_fifo_generation = generation;
  }
  arm_fifo_session(p.host(), {"b"});
  EXPECT_EQ(refreshed, 1);
  fifo_session_toast(p.host(), "esc", false, 0);  // the overlay's generation is now older
  EXPECT_EQ(refreshed, 1);
}

TEST(SequentialPasteSession, RequestsAreRegistered) {
  HostRegistrations registrations;
  register_paste_host(registrations);
  for (const char* method : {"clip.fifo.preview", "clip.fifo.arm", "clip.fifo.cancel", "clip.fifo.status"}) {
    EXPECT_TRUE(registrations.services.request_handlers.contains(method)) << method;
  }
}

TEST(SequentialPastePreview, OrdersGivenIdsByCreationThenSubIndex) {
  PasteHost p(false);
  add(p, {text_record("a", "alpha", 1000), text_record("b", "beta", 5000), text_record("s2", "two", 3000, 2),
          text_record("s1", "one", 3000, 1)});
  auto reply = clip_fifo_preview(p.host(), parse(R"({"ids":["b","missing","s2","a","s1"]})"));
  std::vector<std::string> ids;
  for (const json::Value& item : *reply->as_array()) ids.push_back(*item.find("id")->as_string());
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "s1", "s2", "b"}));
}

std::vector<std::string> preview_ids(PasteHost& p, std::string_view params) {
  auto reply = clip_fifo_preview(p.host(), parse(params));
  std::vector<std::string> ids;
  for (const json::Value& item : *reply->as_array()) ids.push_back(*item.find("id")->as_string());
  return ids;
}

TEST(SequentialPastePreview, BurstEndingWithTheEndItem) {
  PasteHost p(false);
  add(p, {text_record("old", "o", 1000), text_record("pin", "p", 3000, 0, true), text_record("mid", "m", 5000),
          text_record("end", "e", 8000)});
  const std::string params = R"({"endId":" end ","visibleIds":["end","mid","pin","old"]})";
  configure(p, 60, 2);
  EXPECT_EQ(preview_ids(p, params), (std::vector<std::string>{"end"}));
  configure(p, 60, 3);
  EXPECT_EQ(preview_ids(p, params), (std::vector<std::string>{"mid", "end"}));
  configure(p, 60, 5);  // the pinned item is skipped
  EXPECT_EQ(preview_ids(p, params), (std::vector<std::string>{"old", "mid", "end"}));
  configure(p, 60, 5, 0);  // a length below 1 counts as 1
  EXPECT_EQ(preview_ids(p, params), (std::vector<std::string>{"end"}));
  // The end id alone, from `id`, or the single id.
  EXPECT_EQ(preview_ids(p, R"({"id":"mid"})"), (std::vector<std::string>{"mid"}));
  EXPECT_EQ(preview_ids(p, R"({"ids":["mid"]})"), (std::vector<std::string>{"mid"}));
  // No end id, an unknown one, odd params: empty.
  for (const char* empty : {"null", "{}", "[]", R"({"endId":"nope","visibleIds":["end"]})", R"({"endId":"  "})"}) {
    EXPECT_TRUE(preview_ids(p, empty).empty()) << empty;
  }
}

TEST(SequentialPastePreview, AtMostFiftyItems) {
  PasteHost p(false);
  std::vector<ClipRecord> records;
  std::string visible = "[";
  for (int i = 0; i < 60; ++i) {
    records.push_back(text_record(std::string("i").append(std::to_string(i)), "t", 1000 * i));
    visible += (i > 0 ? ",\"i" : "\"i") + std::to_string(59 - i) + "\"";
  }
  visible += "]";
  add(p, records);
  configure(p, 60, 45, 100);
  const auto ids = preview_ids(p, R"({"endId":"i59","visibleIds":)" + visible + "}");
  ASSERT_EQ(ids.size(), 50u);
  EXPECT_EQ(ids.front(), "i10");
  EXPECT_EQ(ids.back(), "i59");
}

}  // namespace
}  // namespace vantrell
