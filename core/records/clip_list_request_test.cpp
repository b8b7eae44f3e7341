#include "core/records/clip_list_request.h"

#include <gtest/gtest.h>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell {
namespace {

Result<ClipListRequest> read(std::string_view text) {
  auto value = json::json_from_slice(text);
  EXPECT_TRUE(value.has_value()) << text;
  return clip_list_request_from_value(value ? *value : json::Value());
}

std::string error_of(std::string_view text) {
  auto r = read(text);
  return r ? std::string("(read)") : r.error().message;
}

TEST(ClipListRequestRecord, KeysDefaultsAndNulls) {
  auto empty = read("{}");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(*empty, ClipListRequest{});
  EXPECT_EQ(empty->type, "all");
  EXPECT_EQ(empty->take, 100);
  EXPECT_FALSE(empty->process_filter.has_value());

  auto full = read(R"({"query":"q","type":"image","filterItem":{"type":"file","itemType":8,"starType":1},"skip":20,"take":50,)"
                   R"("sortType":1,"usageFilter":2,"createTimeFilter":3,"createTimeFilterStart":{"at":1.50},)"
                   R"("createTimeFilterEnd":"2024-05-01","createTimeFilterDate":7,"processFilter":{"includeExeNames":[]},)"
                   R"("projection":"IdsMatch","webSessionId":"s1","sessionId":"ignored"})");
  ASSERT_TRUE(full.has_value()) << full.error().message;
  EXPECT_EQ(full->filter_item->item_type, 8);
  EXPECT_EQ(full->filter_item->id, "");
  EXPECT_EQ(full->sort_type, 1);
  EXPECT_EQ(json::json_to_vec(*full->create_time_filter_start), R"({"at":1.50})");
  EXPECT_EQ(full->process_filter->include_exe_names, std::vector<std::string>{});
  EXPECT_EQ(full->web_session_id, "s1");

  auto nulls = read(R"({"query":null,"type":null,"filterItem":null,"sortType":null,"createTimeFilterStart":null,)"
                    R"("processFilter":null,"webSessionId":null})");
  ASSERT_TRUE(nulls.has_value());
  EXPECT_FALSE(nulls->type.has_value());
  EXPECT_FALSE(nulls->create_time_filter_start.has_value());
  EXPECT_FALSE(nulls->process_filter.has_value());
  auto empty_spec = read(R"({"processFilter":{}})");
  ASSERT_TRUE(empty_spec.has_value());
  ASSERT_TRUE(empty_spec->process_filter.has_value());
  EXPECT_FALSE(empty_spec->process_filter->include_exe_names.has_value());

  const struct {
    std::string_view text;
    std::string_view error;
  } cases[] = {
      {R"({"skip":null})", "invalid type: null, expected i32"},
      {R"({"take":1.5})", "invalid number"},
      {R"({"take":2147483648})", "invalid number"},
      {R"({"sortType":"1"})", "invalid type: string \"1\", expected i32"},
      {R"({"take":10,"take":10})", "duplicate field `take`"},
      {R"({"query":5})", "invalid type: integer `5`, expected a string"},
      {R"({"filterItem":{"itemType":1.0}})", "invalid number"},
      {R"({"filterItem":"text"})", "invalid type: string \"text\", expected struct ClipFilterItemDto"},
      {R"({"processFilter":[]})", "invalid length 0, expected struct ClipProcessFilterSpec with 1 element"},
      {R"({"processFilter":{"includeExeNames":["a",1]}})", "invalid type: integer `1`, expected a string"},
      {"5", "invalid type: integer `5`, expected struct ClipListRequest"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

TEST(ClipListRequestRecord, ArrayFormAndWriter) {
  const std::string thirteen = R"(["q",null,null,0,10,null,null,null,null,null,null,[["cmd.exe"]],null)";
  auto positional = read(thirteen + ",\"s\"]");
  ASSERT_TRUE(positional.has_value()) << positional.error().message;
  EXPECT_FALSE(positional->type.has_value());
  EXPECT_EQ(positional->take, 10);
  EXPECT_EQ(positional->process_filter->include_exe_names, std::vector<std::string>{"cmd.exe"});
  EXPECT_EQ(error_of(thirteen + "]"), "invalid length 13, expected struct ClipListRequest with 14 elements");
  EXPECT_EQ(error_of(thirteen + ",null,1]"), "invalid length 15, expected fewer elements in array");
  EXPECT_EQ(error_of("[]"), "invalid length 0, expected struct ClipListRequest with 14 elements");

  ClipListRequest request;
  request.query = "q";
  request.process_filter = ClipProcessFilterSpec{};
  request.create_time_filter_date = json::Value(json::Array{json::Value(1)});
  const json::Value written = clip_list_request_to_value(request);
  EXPECT_EQ(json::json_to_vec(written),
            R"({"query":"q","type":"all","filterItem":null,"skip":0,"take":100,"sortType":null,"usageFilter":null,)"
            R"("createTimeFilter":null,"createTimeFilterStart":null,"createTimeFilterEnd":null,"createTimeFilterDate":[1],)"
            R"("processFilter":{"includeExeNames":null},"projection":null,"webSessionId":null})");
  EXPECT_EQ(clip_list_request_from_value(written), request);
}

}  // namespace
}  // namespace vantrell
