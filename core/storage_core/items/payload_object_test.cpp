#include "core/storage_core/items/payload_object.h"

#include <gtest/gtest.h>

namespace vantrell {
namespace {

TEST(PayloadObject, KeepsValueTextsAndSortsKeys) {
  auto payload = parse_payload_object(R"( {"b": 1, "a": [1, 2] } )");
  ASSERT_TRUE(payload.has_value());
  ASSERT_EQ(payload->size(), 2u);
  EXPECT_EQ(payload->begin()->first, "a");
  EXPECT_EQ(payload->begin()->second, "[1, 2]");
  EXPECT_EQ(payload->at("b"), "1");

  for (std::string_view bad : {R"({"a":1,"a":2})", "", "[]", "{} x", R"({"a":})", "{"}) {
    EXPECT_EQ(parse_payload_object(bad).error().message, kInvalidPayloadMessage) << bad;
  }
}

TEST(PayloadObject, FieldsReadAndWrite) {
  auto payload = *parse_payload_object(R"({"paths":"C:\\x","other":{"k":[ 1 ]},"title":null,"n":5})");
  EXPECT_EQ(payload_paths(payload).error().message, "Invalid payload field paths.");
  EXPECT_EQ(*payload_optional_text(payload, "title"), std::nullopt);
  EXPECT_EQ(*payload_optional_text(payload, "absent"), std::nullopt);
  EXPECT_EQ(payload_optional_text(payload, "n").error().message, "Invalid payload field n.");

  payload_set_paths(payload, {"C:\\a b"});
  EXPECT_EQ(payload.at("paths"), R"(["C:\\a b"])");
  EXPECT_EQ(**payload_paths(payload), std::vector<std::string>{"C:\\a b"});
  payload_set_text(payload, "title", "say \"hi\" 你好");
  EXPECT_EQ(payload.at("title"), R"("say \"hi\" 你好")");
  payload_set_optional_text(payload, "gone", std::nullopt);
  EXPECT_EQ(payload.at("gone"), "null");
  EXPECT_EQ(payload.at("other"), R"({"k":[ 1 ]})");

  EXPECT_EQ(payload_paths(PayloadObject{{"paths", "nul"}}).error().message, "Invalid payload field paths.");
  EXPECT_EQ(payload_paths(PayloadObject{{"paths", "[] x"}}).error().message, "Invalid payload field paths.");
  EXPECT_EQ(payload_paths(*parse_payload_object(R"({"paths":["a",1]})")).error().message, "Invalid payload field paths.");
}

}  // namespace
}  // namespace vantrell
