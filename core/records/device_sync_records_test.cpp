#include "core/records/device_sync_records.h"

#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "core/records/clip_item_detail.h"
#include "core/records/device_sync_settings.h"

namespace vantrell {
namespace {

TEST(SyncEventRecord, WrittenKeys) {
  SyncEvent text_event;
  text_event.event_id = "e";
  text_event.origin_device_id = "d";
  text_event.origin_seq = UINT64_MAX;
  text_event.sha256 = std::string(64, 'a');
  text_event.text = "";
  json::Value v = sync_event_to_value(text_event);
  v.as_object()->push_back("replay", json::Value(false));
  EXPECT_EQ(json::json_to_vec(v),
            R"({"type":"clipboard","version":1,"eventId":"e","originDeviceId":"d","originSeq":18446744073709551615,)"
            R"("kind":"text","sha256":")" + std::string(64, 'a') + R"(","text":"","replay":false})");

  SyncEvent image_event = text_event;
  image_event.text.reset();
  image_event.kind = SyncContentKind::Image;
  image_event.image = SyncImage{"image/png", 5000000000ULL, 640, 480};
  const json::Value image = sync_event_to_value(image_event);
  EXPECT_EQ(image.as_object()->size(), 8u);
  EXPECT_EQ(json::json_to_vec(*image.find("image")), R"({"mimeType":"image/png","sizeBytes":5000000000,"width":640,"height":480})");
  EXPECT_EQ(*image.find("kind")->as_string(), "image");
  EXPECT_EQ(sync_event_from_value(image), image_event);
  EXPECT_EQ(sync_event_from_value(sync_event_to_value(text_event)), text_event);
}

TEST(DeviceSyncPolicyRecord, PeersMap) {
  auto read = [](std::string_view text) {
    json::Reader reader(text);
    return read_device_sync_peers(reader);
  };
  auto peers = read(R"({"a":{"sendEnabled":false,"deviceId":"x"},"b":[false,false],"c":[],"a2":{},"b":[true,false,false]})");
  ASSERT_TRUE(peers.has_value()) << peers.error().message;
  EXPECT_EQ(peers->at("a"), (DeviceSyncPolicy{false, true, true, true, true, true}));
  EXPECT_EQ(peers->at("b"), (DeviceSyncPolicy{true, false, false, true, true, true}));
  EXPECT_EQ(peers->at("c"), DeviceSyncPolicy{});
  EXPECT_TRUE(read("{}")->empty());
  EXPECT_EQ(read(R"({"a":{"textEnabled":null}})").error().message,
            "invalid type: null, expected a boolean at line 1 column 24");
  EXPECT_EQ(read(R"({"a":{"textEnabled":true,"textEnabled":true}})").error().message,
            "duplicate field `textEnabled` at line 1 column 38");
  EXPECT_EQ(read(R"({"a":[true,true,true,true,true,true,true]})").error().message, "trailing characters at line 1 column 37");
  EXPECT_EQ(read(R"({"a":5})").error().message, "invalid type: integer `5`, expected struct DeviceSyncPolicy at line 1 column 6");
  EXPECT_EQ(read("null").error().message, "invalid type: null, expected a map at line 1 column 4");
  EXPECT_EQ(json::json_to_vec(device_sync_policy_to_value(DeviceSyncPolicy{})),
            R"({"sendEnabled":true,"receiveEnabled":true,"textEnabled":true,"imageEnabled":true,"applyClipboard":true,"saveHistory":true})");
}

TEST(DeviceReceiptRecord, ListReaderAndWriter) {
  const std::string list =
      R"([{"origin":"o","sequence":18446744073709551615,"id":"i","hash":"h","ack":{"z":1.50,"a":[null]}},)"
      R"(["o2",0,"i2","h2",null]])";
  json::Reader reader(list);
  auto receipts = read_device_receipts(reader);
  ASSERT_TRUE(receipts.has_value()) << receipts.error().message;
  ASSERT_EQ(receipts->size(), 2u);
  EXPECT_EQ(device_receipt_to_json(receipts->front()),
            R"({"origin":"o","sequence":18446744073709551615,"id":"i","hash":"h","ack":{"z":1.50,"a":[null]}})");
  EXPECT_TRUE(receipts->back().ack.is_null());
  EXPECT_EQ(device_receipt_from_json(device_receipt_to_json(receipts->front())), receipts->front());

  auto error = [](std::string_view text) {
    json::Reader r(text);
    auto got = read_device_receipts(r);
    return got ? std::string("(read)") : got.error().message;
  };
  EXPECT_EQ(error(R"([{"origin":"o","sequence":1,"id":"i","hash":"h"}])"), "missing field `ack` at line 1 column 48");
  EXPECT_EQ(error(R"([["o",-1,"i","h",null]])"), "invalid value: integer `-1`, expected u64 at line 1 column 8");
  EXPECT_EQ(error(R"([["o",18446744073709551616,"i","h",null]])"),
            "invalid value: integer `18446744073709551616`, expected u64 at line 1 column 26");
  EXPECT_EQ(error(R"([["o",1.5,"i","h",null]])"), "invalid type: floating point `1.5`, expected u64 at line 1 column 9");
  EXPECT_EQ(error(R"([["o","1","i","h",null]])"), "invalid type: string \"1\", expected u64 at line 1 column 9");
  EXPECT_EQ(error(R"([{"hash":"a","hash":"b"}])"), "duplicate field `hash` at line 1 column 19");
  EXPECT_EQ(error(R"([["o",1,"i","h"]])"), "invalid length 4, expected struct DeviceReceipt with 5 elements at line 1 column 16");
  EXPECT_EQ(error(R"([["o",1,"i","h",null,6]])"), "trailing characters at line 1 column 22");
  EXPECT_EQ(error(R"([{"Origin":"o","sequence":1,"id":"i","hash":"h","ack":{}}])"), "missing field `origin` at line 1 column 57");
  EXPECT_EQ(error("[]"), "(read)");
  EXPECT_EQ(error("{}"), "invalid type: map, expected a sequence at line 1 column 1");
}

TEST(DeviceSyncOperations, PolicyValueReceiptKeysAndEventEquality) {
  DeviceSyncPolicy only_history{false, false, false, false, false, true};
  EXPECT_EQ(json_to_vec(device_sync_policy_to_value(only_history)),
            R"({"sendEnabled":false,"receiveEnabled":false,"textEnabled":false,"imageEnabled":false,)"
            R"("applyClipboard":false,"saveHistory":true})");

  const auto with_note =
      device_receipt_from_json(R"({"origin":"o","note":{"x":[1]},"sequence":2,"id":"i","hash":"h","ack":null})");
  ASSERT_TRUE(with_note.has_value()) << with_note.error().message;
  EXPECT_EQ(*with_note, (DeviceReceipt{"o", 2, "i", "h", json::Value()}));

  SyncEvent a;
  a.event_id = "e";
  a.text = "x";
  SyncEvent b = a;
  EXPECT_EQ(a, b);  // both without an image
  b.origin_seq = 1;
  EXPECT_NE(a, b);
  b = a;
  b.image = SyncImage{"image/png", 1, 1, 1};
  EXPECT_NE(a, b);
  b.text.reset();
  a.text.reset();
  a.image = b.image;
  EXPECT_EQ(a, b);
}

TEST(DeviceDurableRecord, SettingsFile) {
  EXPECT_EQ(device_durable_from_json(" {} "), default_device_durable());
  EXPECT_TRUE(default_device_durable().enabled);
  EXPECT_EQ(device_durable_from_json("[]"), default_device_durable());

  const std::string file =
      R"({"enabled":false,"textEnabled":true,"imageEnabled":false,"sequence":18446744073709551615,)"
      R"("peers":{"dev-a":{"sendEnabled":false},"dev-b":[]},)"
      R"("receipts":[["o",3,"i","h",{"ok":true}]],"highWater":{"o":3,"p":0},"note":"skipped"})";
  auto settings = device_durable_from_json(file);
  ASSERT_TRUE(settings.has_value()) << settings.error().message;
  EXPECT_FALSE(settings->enabled);
  EXPECT_EQ(settings->sequence, 18446744073709551615ULL);
  EXPECT_FALSE(settings->peers.at("dev-a").send_enabled);
  EXPECT_TRUE(settings->peers.at("dev-a").save_history);
  EXPECT_EQ(settings->receipts.at(0).sequence, 3u);
  EXPECT_EQ(settings->high_water.at("o"), 3u);

  const std::string written = json::to_text(*settings);
  EXPECT_TRUE(written.starts_with(R"({"enabled":false,"textEnabled":true,"imageEnabled":false,"sequence":18446744073709551615,"peers":{"dev-a":{"sendEnabled":false,)"))
      << written;
  EXPECT_TRUE(written.ends_with(R"("receipts":[{"origin":"o","sequence":3,"id":"i","hash":"h","ack":{"ok":true}}],"highWater":{"o":3,"p":0}})"))
      << written;
  EXPECT_EQ(device_durable_from_json(written), *settings);

  auto error = [](std::string_view text) {
    auto r = device_durable_from_json(text);
    return r ? std::string("(read)") : r.error().message;
  };
  EXPECT_TRUE(error(R"({"enabled":true,"enabled":true})").starts_with("duplicate field `enabled`"));
  EXPECT_TRUE(error(R"({"highWater":{"o":-1}})").starts_with("invalid value: integer `-1`, expected u64"));
  EXPECT_TRUE(error(R"({"peers":null})").starts_with("invalid type: null, expected a map"));
  EXPECT_TRUE(error(R"({} x)").starts_with("trailing characters"));
  EXPECT_TRUE(error(R"([true,true,true,0,{},[],{},1])").starts_with("trailing characters"));
}

TEST(ClipItemDetail, WrittenShape) {
  ClipItemDetailDto d;
  d.id = "i";
  d.kind = ClipKind::FileClipItem;
  d.create_time = {1'709'280'000, 250'000'000};
  d.file_count = 3;
  d.file_paths = {"a", "b", "c"};
  const json::Value v = clip_item_detail_to_value(d);
  EXPECT_EQ(json::json_to_vec(v),
            R"({"id":"i","title":"","summary":"","kind":"FileClipItem","createTime":"2024-03-01T08:00:00.250Z","isTop":false,)"
            R"("sourceProcessName":"","rawJson":"","revision":"","fileCount":3,"filePaths":["a","b","c"],"bodyText":null,)"
            R"("htmlData":null,"htmlSourceUrl":null,"qqRichText":null,"imRichOrigin":null,"imRichSegments":[],"textLength":null})");
  EXPECT_EQ(json::json_to_vec(highlight_ranges_to_value({{0, 3}, {9, 4}})), R"([{"start":0,"end":3},{"start":9,"end":4}])");
  EXPECT_EQ(json::json_to_vec(highlight_ranges_to_value({})), "[]");
}

}  // namespace
}  // namespace vantrell

namespace vantrell {
namespace {

TEST(SyncEventRecord, ReaderEdgeRows) {
  const std::string sha(64, 'a');
  const std::string base = R"("type":"clipboard","eventId":"e","originDeviceId":"d","kind":"text","sha256":")" + sha + "\"";
  const auto read = [](const std::string& text) { return sync_event_from_value(*json::json_from_slice(text)); };
  auto with_replay = read("{" + base + R"(,"version":1,"originSeq":1,"text":"x","replay":true})");
  ASSERT_TRUE(with_replay) << with_replay.error().message;
  EXPECT_FALSE(with_replay->image);
  auto null_text = read("{" + base + R"(,"version":1,"originSeq":1,"text":null})");
  ASSERT_TRUE(null_text);
  EXPECT_FALSE(null_text->text);
  auto array = read(R"(["clipboard",1,"e","d",1,"text",")" + sha + "\"]");
  ASSERT_TRUE(array) << array.error().message;
  EXPECT_FALSE(array->text);
  EXPECT_TRUE(read("{" + base + R"(,"version":1,"originSeq":18446744073709551615})"));
  struct Case {
    std::string text;
    std::string_view error_start;
  };
  const Case failures[] = {
      {"{" + base + R"(,"version":1.0,"originSeq":1})", "invalid"},
      {"{" + base + R"(,"version":4294967296,"originSeq":1})", "invalid"},
      {R"({"Type":"clipboard","version":1})", "missing field `type`"},
      {R"({"type":"clipboard","version":1,"eventId":"e","originDeviceId":"d","originSeq":1,"kind":"Text","sha256":"x"})",
       "unknown variant `Text`, expected `text` or `image`"},
      {R"(["clipboard",1])", "invalid length 2, expected struct SyncEvent with 9 elements"},
      {"5", "invalid type: integer `5`, expected struct SyncEvent"},
  };
  for (const auto& c : failures) {
    auto event = read(c.text);
    ASSERT_FALSE(event) << c.text;
    EXPECT_TRUE(event.error().message.starts_with(c.error_start)) << c.text << ": " << event.error().message;
  }
}

}  // namespace
}  // namespace vantrell
