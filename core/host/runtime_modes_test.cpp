#include "core/host/runtime_modes.h"

#include <gtest/gtest.h>

#include "core/host/host_helpers.h"
#include "core/json/json_reader.h"

namespace vantrell {
namespace {

using Variables = platform::Environment::Variables;

TEST(RuntimeModes, HeadlessVariableTable) {
  clear_headless_flag_for_tests();
  struct Case {
    std::optional<std::string> value;
    bool headless;
  };
  const Case cases[] = {{std::nullopt, false}, {"0", false},   {"false", false}, {"False", false}, {"", true},
                        {"FALSE", true},       {" 0", true},   {"no", true},     {"1", true},      {"\xed\xa0\x80", false}};
  for (const Case& c : cases) {
    platform::Environment environment;
    if (c.value) environment.set(kHeadlessVariable, *c.value);
    EXPECT_EQ(is_headless_mode(environment), c.headless) << c.value.value_or("<unset>");
  }
  set_headless_flag();
  EXPECT_TRUE(is_headless_mode(platform::Environment{}));
  clear_headless_flag_for_tests();
}

TEST(RuntimeModes, DialogsOnlyWithExactlyOneAndNeverHeadless) {
  clear_headless_flag_for_tests();
  for (auto [value, allowed] : {std::pair{"1", true}, {"true", false}, {"01", false}, {"", false}}) {
    platform::Environment environment(Variables{{std::string(kAllowDialogsVariable), value}});
    EXPECT_EQ(dialogs_allowed(environment), allowed) << value;
  }
  platform::Environment headless(Variables{{std::string(kAllowDialogsVariable), "1"}, {std::string(kHeadlessVariable), "1"}});
  EXPECT_FALSE(dialogs_allowed(headless));
  EXPECT_FALSE(dialogs_allowed(platform::Environment{}));
}

json::Value parse(std::string_view text) { return *json::json_from_slice(text); }

TEST(HostHelpers, ArmedPasteIdentityTable) {
  const ArmedPasteSession session{77, 3, 5};
  struct Case {
    const char* params;
    const char* answer;  // empty: passes
  };
  const Case cases[] = {
      {R"([1])", ""},
      {R"({})", ""},
      {R"({"stateRevision": 0})", ""},
      {R"({"stateRevision": 0, "sessionRevision": 3})", R"({"ok":false,"reason":"invalid-revision"})"},
      {R"({"sourceHwnd": 5})", R"({"ok":false,"reason":"invalid-revision"})"},
      {R"({"stateRevision": 2})", R"({"ok":false,"reason":"revision-mismatch","expected":3,"got":2})"},
      {R"({"stateRevision": 3})", ""},
      {R"({"stateRevision": 3, "sessionRevision": 1.5, "sourceHwnd": 77})",
       R"({"ok":false,"reason":"invalid-placement-identity"})"},
      {R"({"stateRevision": 3, "sessionRevision": "5", "sourceHwnd": 77})",
       R"({"ok":false,"reason":"invalid-placement-identity"})"},
      {R"({"stateRevision": 3, "sessionRevision": 5, "sourceHwnd": 0})",
       R"({"ok":false,"reason":"invalid-placement-identity"})"},
      {R"({"stateRevision": 3, "sessionRevision": 4, "sourceHwnd": 77})", R"({"ok":false,"reason":"session-mismatch"})"},
      {R"({"stateRevision": 3, "sessionRevision": 5, "sourceHwnd": 78})", R"({"ok":false,"reason":"source-mismatch"})"},
      {R"({"stateRevision": 3, "sessionRevision": 5, "sourceHwnd": 77})", ""},
  };
  for (const Case& c : cases) {
    auto answer = check_armed_paste_identity(parse(c.params), session);
    if (std::string_view(c.answer).empty()) {
      EXPECT_FALSE(answer.has_value()) << c.params;
    } else {
      ASSERT_TRUE(answer.has_value()) << c.params;
      EXPECT_EQ(*answer, parse(c.answer)) << c.params;
    }
  }
}

TEST(HostHelpers, CopyToastDeadlineAfterItsPopupEnds) {
  const SteadyTime now{std::chrono::seconds(100)};
  for (auto [duration, wait_ms] : {std::pair<std::optional<int>, int>{500, 1'600}, {20'000, 15'400}, {std::nullopt, 3'600},
                                   {-5, 1'600}}) {
    PopupSessionState popup{true, 9, "copy-toast"};
    CopyToastState toast{true, false, duration, std::nullopt};
    EXPECT_FALSE(note_surface_hidden(popup, toast, 8, now));
    EXPECT_TRUE(popup.open);
    EXPECT_TRUE(note_surface_hidden(popup, toast, 9, now));
    EXPECT_FALSE(popup.open);
    EXPECT_EQ(toast.dismiss_deadline, now + std::chrono::milliseconds(wait_ms));
  }
  PopupSessionState popup{true, 1, "copy-toast"};
  CopyToastState toast{true, true, 500, now};
  EXPECT_TRUE(note_surface_hidden(popup, toast, 1, now));
  EXPECT_FALSE(toast.dismiss_deadline.has_value());
}

TEST(HostHelpers, InMemoryPageReportsTheTotal) {
  std::vector<ClipRecord> records(5);
  for (int i = 0; i < 5; ++i) {
    records[i].id = std::to_string(i);
    records[i].title = i % 2 == 0 ? "apple pie" : "banana";
    records[i].body_text = records[i].title;
  }
  auto [empty, total] = page_records_in_memory(records, {}, "apple", 0, 0);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(total, 3u);
  auto [page, all] = page_records_in_memory(records, {}, "apple", 1, 5);
  EXPECT_EQ(page.size(), 2u);
  EXPECT_EQ(all, 3u);
  EXPECT_TRUE(page_records_in_memory(records, {}, "", 9, 5).first.empty());
}

TEST(HostHelpers, SmallTexts) {
  EXPECT_EQ(format_two_values(std::pair<std::uint64_t, std::uint64_t>{1, 0xabc}),
            "0000000000000001" "0000000000000abc");
  EXPECT_EQ(format_two_values(std::nullopt), std::nullopt);
  EXPECT_EQ(device_name(std::nullopt), "Vantrell-Lisker");
  EXPECT_EQ(device_name(std::string("\xff")), "Vantrell-Lisker");
  EXPECT_EQ(device_name(std::string("DESK")), "DESK");
  EXPECT_EQ(store_open_error_text("C:\\d.db", Error::sqlite("disk I/O error")),
            "数据库启动检查失败 [initialize] C:\\d.db: disk I/O error");
  EXPECT_EQ(store_open_error_text("C:\\d.db", Error::core_storage("bad")), "core storage: bad");
}

}  // namespace
}  // namespace vantrell
