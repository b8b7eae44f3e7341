#include "core/records/lan_records.h"

#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "core/records/action_search_item.h"

namespace vantrell {
namespace {

json::Value parse(std::string_view text) { return *json::json_from_slice(text); }

std::string attachment_error(std::string_view text) {
  auto r = lan_attachment_from_value(parse(text));
  return r ? std::string("(read)") : r.error().message;
}

TEST(LanAttachment, Fields) {
  auto a = lan_attachment_from_value(parse(R"({"id":"1","name":"a.txt","sizeBytes":1024,"sha256":"AB","localPath":"C:\\x"})"));
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->mime_type, "application/octet-stream");
  EXPECT_EQ(json::json_to_vec(lan_attachment_to_value(*a)),
            R"({"id":"1","name":"a.txt","mimeType":"application/octet-stream","sizeBytes":1024,"sha256":"AB"})");
  EXPECT_EQ(lan_attachment_from_value(lan_attachment_to_value(*a)), a);
  EXPECT_EQ(attachment_error(R"({"name":"n","sizeBytes":1})"), "missing field `id`");
  EXPECT_EQ(attachment_error(R"({"id":"1","name":"n","sizeBytes":1,"sha256":"s","mimeType":null})"),
            "invalid type: null, expected a string");
  for (std::string_view bad : {"1024.0", "1e3", "9223372036854775808"}) {
    EXPECT_EQ(attachment_error(R"({"id":"1","name":"n","sha256":"s","sizeBytes":)" + std::string(bad) + "}"), "invalid number");
  }
  EXPECT_EQ(attachment_error(R"({"id":"1","name":"n","sha256":"s","sizeBytes":"1"})"), "invalid type: string \"1\", expected i64");
  EXPECT_EQ(lan_attachment_from_value(parse(R"({"id":"1","name":"n","sha256":"s","sizeBytes":9223372036854775807})"))->size_bytes,
            INT64_MAX);
  EXPECT_EQ(attachment_error(R"(["1","n"])"), "invalid length 3, expected struct LanProtocolAttachment with 5 elements");
  EXPECT_EQ(attachment_error(R"(["1","n","m",4])"), "invalid length 4, expected struct LanProtocolAttachment with 5 elements");
  EXPECT_EQ(attachment_error(R"(["1","n","m",4,"s"])"), "(read)");
  EXPECT_EQ(attachment_error(R"(["1","n","m",4,"s",6])"), "invalid length 6, expected fewer elements in array");
  EXPECT_EQ(attachment_error("\"x\""), "invalid type: string \"x\", expected struct LanProtocolAttachment");
}

TEST(LanPrepareMessage, Fields) {
  auto m = lan_prepare_message_request_from_value(parse(R"({"id":"m","senderDeviceId":"d","createdAtUtc":"2024-05-01T08:00:00+08:00"})"));
  ASSERT_TRUE(m.has_value()) << m.error().message;
  EXPECT_EQ(m->target_kind, "direct");
  EXPECT_TRUE(m->attachments.empty());
  EXPECT_EQ(m->created_at_utc, *parse_rfc3339("2024-05-01T00:00:00Z"));
  auto error = [](std::string_view text) {
    auto r = lan_prepare_message_request_from_value(parse(text));
    return r ? std::string("(read)") : r.error().message;
  };
  EXPECT_EQ(error(R"({"id":"m"})"), "missing field `senderDeviceId`");
  EXPECT_EQ(error(R"({"ID":"m","senderDeviceId":"d","createdAtUtc":"2024-05-01T08:00:00Z"})"), "missing field `id`");
  EXPECT_EQ(error(R"({"id":"m","senderDeviceId":"d","createdAtUtc":5})"),
            "invalid type: integer `5`, expected an RFC 3339 formatted date and time string");
  EXPECT_NE(error(R"({"id":"m","senderDeviceId":"d","createdAtUtc":"soon"})"), "(read)");
  EXPECT_EQ(error(R"({"id":"m","senderDeviceId":"d","createdAtUtc":"2024-05-01T08:00:00Z","attachments":null})"),
            "invalid type: null, expected a sequence");
  EXPECT_EQ(error(R"({"id":"m","senderDeviceId":"d","createdAtUtc":"2024-05-01T08:00:00Z","text":null})"),
            "invalid type: null, expected a string");
  EXPECT_EQ(error(R"({"id":"m","senderDeviceId":"d","createdAtUtc":"2024-05-01T08:00:00Z","attachments":[{"id":"1"}]})"),
            "missing field `name`");
  EXPECT_EQ(error(R"(["m","d","a","t","x"])"), "invalid length 5, expected struct LanPrepareMessageRequest with 7 elements");
  EXPECT_EQ(error(R"(["m","d","a","t","x","2024-05-01T08:00:00Z"])"), "(read)");
}

TEST(LanEnumerations, DeviceKindIsLenient) {
  auto read = [](std::string_view text) {
    json::Reader reader(text);
    return read_optional_device_kind(reader);
  };
  EXPECT_FALSE(read("null")->has_value());
  EXPECT_EQ(read("\"laptop\""), DeviceKind::Laptop);
  for (std::string_view other : {"\"Desktop\"", "\"unknown\"", "3", "true", "[1]", "{\"a\":null}"}) {
    EXPECT_EQ(read(other), DeviceKind::Unknown) << other;
  }
  EXPECT_EQ(read("nulx").error().message, "expected ident at line 1 column 4");
  EXPECT_EQ(read("").error().message, "EOF while parsing a value at line 1 column 0");
  EXPECT_EQ(read("[1,").error().message, "EOF while parsing a value at line 1 column 3");
  EXPECT_EQ(json::from_text<DeviceKind>("null"), DeviceKind::Unknown);
  EXPECT_EQ(device_kind_from_value(parse("\"phone\"")), DeviceKind::Phone);
  EXPECT_EQ(json::json_to_vec(device_kind_to_value(DeviceKind::Unknown)), "\"unknown\"");
  EXPECT_EQ(json::json_to_vec(device_kind_to_value(static_cast<DeviceKind>(7))), "\"unknown\"");
  EXPECT_EQ(json::json_to_vec(device_kind_to_value(DeviceKind::Laptop)), "\"laptop\"");
}

TEST(LanEnumerations, ClipboardTransportIsStrict) {
  auto read = [](std::string_view text) {
    json::Reader reader(text);
    return read_clipboard_transport(reader);
  };
  EXPECT_EQ(read("\"pull\""), ClipboardTransport::Pull);
  EXPECT_EQ(read(R"({"push": null})"), ClipboardTransport::Push);
  EXPECT_EQ(read("\"PUSH\"").error().message, "unknown variant `PUSH`, expected `push` or `pull` at line 1 column 6");
  EXPECT_EQ(read(R"({"push":1})").error().message, "invalid type: integer `1`, expected unit at line 1 column 9");
  EXPECT_EQ(read(R"({"both":null})").error().message, "unknown variant `both`, expected `push` or `pull` at line 1 column 7");
  EXPECT_EQ(read(R"({"push":null,"pull":null})").error().message, "expected `}` at line 1 column 13");
  EXPECT_EQ(read("1").error().message, "invalid type: integer `1`, expected enum ClipboardTransport at line 1 column 1");
  EXPECT_EQ(json::to_text(ClipboardTransport::Pull), "\"pull\"");
}

TEST(ActionSearchItems, BothKeySpellings) {
  auto items = read_action_search_items(parse(R"([{"id":"a"},{"Id":"b","Title":"T","score":null,"Icon":"i","UsageCount":3},["c"]])"));
  ASSERT_TRUE(items.has_value()) << items.error().message;
  EXPECT_EQ(items->at(0), (ActionSearchItem{"a", "", "", "", {}, {}}));
  EXPECT_EQ(items->at(1).title, "T");
  EXPECT_EQ(items->at(2).id, "c");
  auto error = [](std::string_view text) { return read_action_search_items(parse(text)).error().message; };
  EXPECT_EQ(error(R"([{"Id":"a","id":"b"}])"), "duplicate field `Id`");
  EXPECT_EQ(error(R"([{"Id":"a","Title":null}])"), "invalid type: null, expected a string");
  EXPECT_EQ(error(R"([{"Id":"a","Score":2.5}])"), "invalid number");
  EXPECT_EQ(error(R"([{"Id":"a","Score":3000000000}])"), "invalid number");
  EXPECT_EQ(error(R"([{"ID":"a"}])"), "missing field `Id`");
  EXPECT_EQ(error(R"([[]])"), "invalid length 0, expected struct ActionSearchItem with 6 elements");
  EXPECT_EQ(error(R"([["a","","","",1,null,7]])"), "invalid length 7, expected fewer elements in array");
  EXPECT_EQ(error(R"([5])"), "invalid type: integer `5`, expected struct ActionSearchItem");
  EXPECT_EQ(error(R"({})"), "invalid type: map, expected a sequence");
}

TEST(ActionSearchItems, PageOfItems) {
  auto page = read_action_search_page(parse(R"({"Items":[{"Id":"a"}],"total":7,"HasMore":true,"Extra":null})"));
  ASSERT_TRUE(page.has_value()) << page.error().message;
  EXPECT_EQ(page->items.front().id, "a");
  EXPECT_EQ(page->total, 7u);
  EXPECT_TRUE(page->has_more);
  EXPECT_EQ(read_action_search_page(parse(R"([[],0,false])")), ActionSearchPage{});
  auto error = [](std::string_view text) { return read_action_search_page(parse(text)).error().message; };
  EXPECT_EQ(error(R"({"Items":[],"Total":1})"), "missing field `HasMore`");
  EXPECT_EQ(error(R"({"Items":[],"items":[],"Total":1,"HasMore":false})"), "duplicate field `Items`");
  EXPECT_EQ(error(R"({"Items":[],"Total":-1,"HasMore":false})"), "invalid number");
  EXPECT_EQ(error(R"({"Items":[{"Title":"t"}],"Total":1,"HasMore":false})"), "missing field `Id`");
  EXPECT_EQ(error(R"([[],0])"), "invalid length 2, expected struct ActionSearchPage with 3 elements");
  EXPECT_EQ(error(R"([[],0,false,1])"), "invalid length 4, expected fewer elements in array");
  EXPECT_EQ(error("null"), "invalid type: null, expected struct ActionSearchPage");
}

}  // namespace
}  // namespace vantrell
