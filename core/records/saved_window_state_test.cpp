#include "core/records/saved_window_state.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/json/json_writer.h"

namespace vantrell {
namespace {

TEST(LocalDateTimeText, WallClockAndOffset) {
  const UtcDateTime evening{1'709'325'000, 0};  // 2024-03-01T20:30:00Z
  EXPECT_EQ(format_rfc3339_local({evening, 8 * 3600}), "2024-03-02T04:30:00+08:00");
  EXPECT_EQ(format_rfc3339_local({evening, 0}), "2024-03-01T20:30:00Z");
  EXPECT_EQ(format_rfc3339_local({{1'709'325'000, 250'000'000}, -(5 * 3600 + 30 * 60)}), "2024-03-01T15:00:00.250-05:30");
  EXPECT_EQ(format_rfc3339_local({{1'709'325'000, 1}, 3600}), "2024-03-01T21:30:00.000000001+01:00");

  const struct {
    std::string_view text;
    std::int32_t offset;
  } cases[] = {
      {"2024-03-02T04:30:00+08:00", 8 * 3600},
      {"2024-03-02T04:30:00 +08 : 00 ", 8 * 3600},
      {"2024-03-01T15:00:00-05:30", -(5 * 3600 + 30 * 60)},
      {"2024-03-01T15:00:00\u221205:30", -(5 * 3600 + 30 * 60)},
      {"2024-03-01T20:30:00Z", 0},
      {"2024-03-01 20:30:00 utc", 0},
  };
  for (const auto& c : cases) {
    auto t = parse_rfc3339_local(c.text);
    ASSERT_TRUE(t.has_value()) << c.text;
    EXPECT_EQ(t->offset_seconds, c.offset) << c.text;
    EXPECT_EQ(t->utc, evening) << c.text;
  }
  EXPECT_FALSE(parse_rfc3339_local("2024-03-01T20:30:00").has_value());
  EXPECT_EQ(parse_rfc3339_local(format_rfc3339_local({evening, -3 * 3600})), (LocalDateTime{evening, -3 * 3600}));
}

SavedWindowState history_window() {
  SavedWindowState s;
  s.name = "clip_window_webview";
  s.left = 100;
  s.top = 50.5;
  s.width = 420;
  s.height = 640;
  s.last_update_time = {{1'709'325'000, 120'000'000}, 8 * 3600};
  s.monitor_left = true;
  s.monitor_top = true;
  s.properties = {{"IsPinned", "true"}};
  return s;
}

TEST(SavedWindowStateRecord, WrittenKeys) {
  SavedWindowState s = history_window();
  EXPECT_EQ(json::json_to_vec(saved_window_state_to_value(s)),
            R"({"Name":"clip_window_webview","Left":100.0,"Top":50.5,"Width":420.0,"Height":640.0,)"
            R"("LastUpdateTime":"2024-03-02T04:30:00.120+08:00","MonitorLeft":true,"MonitorTop":true,"MonitorWidth":false,)"
            R"("MonitorHeight":false,"Properties":{"IsPinned":"true"}})");
  s.physical_position = std::pair{-8, 0};
  s.normal_size = std::pair{1280.0, std::numeric_limits<double>::quiet_NaN()};
  const std::string text = json::json_to_vec(saved_window_state_to_value(s));
  EXPECT_TRUE(text.ends_with(R"("Properties":{"IsPinned":"true"},"PhysicalPosition":[-8,0],"NormalSize":[1280.0,null]})")) << text;

  s.normal_size = std::pair{1280.0, 720.0};
  auto back = saved_window_state_from_json(json::to_text_pretty(s));
  ASSERT_TRUE(back.has_value()) << back.error().message;
  EXPECT_EQ(*back, s);
}

TEST(SavedWindowStateRecord, Reading) {
  const std::string required =
      R"("Name":"main_host_window_webview","Left":1,"Top":2.5,"Width":800,"Height":600,"LastUpdateTime":"2024-03-01T20:30:00Z")";
  auto minimal = saved_window_state_from_json("{" + required + R"(,"Unknown":{"x":[1]},"PhysicalPosition":null})");
  ASSERT_TRUE(minimal.has_value()) << minimal.error().message;
  EXPECT_EQ(minimal->width, 800.0);
  EXPECT_FALSE(minimal->monitor_width);
  EXPECT_TRUE(minimal->properties.empty());
  EXPECT_FALSE(minimal->physical_position.has_value());

  auto positional = saved_window_state_from_json(R"(["n",0,0,1,1,"2024-03-01T20:30:00-01:00",true])");
  ASSERT_TRUE(positional.has_value()) << positional.error().message;
  EXPECT_TRUE(positional->monitor_left);
  EXPECT_EQ(positional->last_update_time.offset_seconds, -3600);

  auto error = [](std::string_view text) {
    auto r = saved_window_state_from_json(text);
    return r ? std::string("(read)") : r.error().message;
  };
  const struct {
    std::string text;
    std::string_view error_start;
  } cases[] = {
      {R"({"Name":"n","Left":1,"Top":2,"Width":3,"Height":4})", "missing field `LastUpdateTime`"},
      {"\xEF\xBB\xBF{" + required + "}", "expected value"},
      {"{" + required + "} x", "trailing characters"},
      {"{" + required + R"(,"PhysicalPosition":[1.5,2]})", "invalid type: floating point `1.5`, expected i32"},
      {"{" + required + R"(,"PhysicalPosition":[2147483648,2]})", "invalid value: integer `2147483648`, expected i32"},
      {"{" + required + R"(,"NormalSize":[1,null]})", "invalid type: null, expected f64"},
      {"{" + required + R"(,"Properties":{"IsPinned":true}})", "invalid type: boolean `true`, expected a string"},
      {"{" + required + R"(,"Left":0})", "duplicate field `Left`"},
      {R"(["n",0,0,1,1])", "invalid length 5, expected struct SavedWindowState with 13 elements"},
      {R"({"Name":"n","Left":1,"Top":2,"Width":3,"Height":4,"LastUpdateTime":"2024-03-01T20:30:00"})", "invalid RFC 3339 date-time"},
  };
  for (const auto& c : cases) EXPECT_TRUE(error(c.text).starts_with(c.error_start)) << c.text << "\n" << error(c.text);
}

}  // namespace
}  // namespace vantrell
