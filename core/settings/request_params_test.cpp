#include "core/settings/request_params.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/json_reader.h"
#include "core/settings/config_id.h"
#include "core/settings/item_loading.h"
#include "core/store/history_records.h"
#include "core/store/store_test_support.h"

namespace vantrell {
namespace {

using Ids = std::vector<std::string>;

json::Value J(std::string_view text) {
  auto v = json::json_from_slice(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : json::Value();
}

template <class T>
std::string outcome(const Result<T>& r) {
  if (!r) return "error: " + r.error().message;
  if constexpr (std::is_same_v<T, std::string>) {
    return *r;
  } else {
    std::string out;
    for (const auto& id : *r) out += "[" + id + "]";
    return out;
  }
}

TEST(ConfigIds, NormalisedAndParsed) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" Menu.Global ", "menu_global"},
      {"HOTKEYS", "trigger"},
      {"menu.favor", "menu_global"},
      {"menu_window", "menu_global"},
      {"menu", "menu_global"},
      {"quickpaste", "quickPaste"},
      {"\u3000clip\u3000", "clip"},
      {"MENU", "error: Unknown config id: MENU"},
      {"nothing", "error: Unknown config id: nothing"},
      {"", "error: Unknown config id: "},
  };
  for (const auto& [id, expected] : cases) EXPECT_EQ(outcome(parse_config_id(id)), expected) << id;
}

TEST(RequestParams, ConfigAndItemIds) {
  const std::vector<std::pair<std::string, std::string>> config_cases = {
      {R"({"configId":"  clip  "})", "clip"},
      {R"({"configId":"\u3000quickpaste"})", "quickPaste"},
      {R"({"configId":5})", "error: configId is required."},
      {R"({"configId":"   "})", "error: configId is required."},
      {R"({"configId":"\u3000"})", "error: configId is required."},
      {R"({"ConfigId":"clip"})", "error: configId is required."},
      {R"(["clip"])", "error: configId is required."},
      {R"({"configId":"bogus"})", "error: Unknown config id: bogus"},
  };
  for (const auto& [params, expected] : config_cases) EXPECT_EQ(outcome(param_config_id(J(params))), expected) << params;

  const std::vector<std::pair<std::string, std::string>> item_cases = {
      {R"({"id":"","itemId":"abc"})", "abc"},
      {R"({"id":5,"endId":"x"})", "x"},
      {R"({"id":"   "})", "   "},
      {R"({"itemId":"b","endId":"c"})", "b"},
      {R"({})", "error: endId is required."},
      {R"({"id":null})", "error: endId is required."},
      {R"({"ID":"a"})", "error: endId is required."},
      {R"("a")", "error: endId is required."},
  };
  for (const auto& [params, expected] : item_cases) EXPECT_EQ(outcome(param_item_id(J(params))), expected) << params;
}

TEST(RequestParams, IdLists) {
  const std::vector<std::pair<std::string, Ids>> cases = {
      {R"({"ids":[" a ","","b","a","  ",3,"\u3000c\u3000",null]})", {"a", "b", "a", "c"}},
      {R"({"ids":"a"})", {}},
      {R"({"ids":[]})", {}},
      {R"({})", {}},
      {R"(null)", {}},
  };
  for (const auto& [params, expected] : cases) EXPECT_EQ(param_item_ids(J(params)), expected) << params;

  const std::vector<std::pair<std::string, std::string>> required = {
      {"null", "error: Request body is required."},
      {"[]", "error: ids is empty."},
      {R"("ids")", "error: ids is empty."},
      {R"({"ids":[]})", "error: ids is empty."},
      {R"({"ids":["  "]})", "error: ids is empty."},
      {R"({"ids":["x","x"]})", "[x][x]"},
  };
  for (const auto& [params, expected] : required) EXPECT_EQ(outcome(require_item_ids(J(params))), expected) << params;
}

class ItemLoadingTest : public testing::StoreTest {
 protected:
  HistoryStore store = open();
};

TEST_F(ItemLoadingTest, RecordsComeInRequestOrder) {
  ASSERT_TRUE(insert_clip_record(store, testing::text_record("a", 1'700'000'000'000)));
  ASSERT_TRUE(insert_clip_record(store, testing::text_record("b", 1'700'000'001'000)));
  const std::vector<std::pair<Ids, Ids>> cases = {
      {{"b", "x", "a", "b"}, {"b", "b", "a"}},
      {{"x"}, {}},
      {{}, {}},
      {{"a", "a", "a"}, {"a", "a", "a"}},
  };
  for (const auto& [ids, expected] : cases) {
    Ids loaded;
    for (const ClipRecord& record : load_items_by_ids(store, ids)) loaded.push_back(record.id);
    EXPECT_EQ(loaded, expected);
  }
}

}  // namespace
}  // namespace vantrell
