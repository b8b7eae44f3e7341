#include "core/earlier_edition/write_document.h"

#include <gtest/gtest.h>

#include <string>

#include "core/earlier_edition/document_values.h"
#include "core/earlier_edition/read_document.h"
#include "core/earlier_edition/test_support.h"
#include "core/records/tovrask_steps.h"
#include "core/records/clip_record.h"
#include "core/records/favor_record.h"

namespace vantrell {
namespace {

using testing::compact;
using testing::instant;
using testing::json_of;

const DocumentTimeZone& new_york() {
  static const DocumentTimeZone zone = testing::zone("America/New_York");
  return zone;
}

// A member of a written document as compact JSON.
std::string member_of(const json::Object& document, std::string_view key) {
  const json::Value* value = find_document_key(document, key);
  return value != nullptr ? compact(*value) : "<absent>";
}

Result<json::Object> write(std::string_view table, const std::string& record, const std::string& stored = "") {
  if (stored.empty()) return write_document(table, json_of(record), nullptr, new_york());
  const json::Value stored_value = json_of(stored);
  return write_document(table, json_of(record), &stored_value, new_york());
}

std::string written(std::string_view table, const std::string& record, const std::string& stored = "") {
  auto document = write(table, record, stored);
  return document ? compact(*document) : "error: " + document.error().message;
}

std::string error_of(std::string_view table, const std::string& record, const std::string& stored = "") {
  auto document = write(table, record, stored);
  return document ? "<ok> " + compact(*document) : document.error().message;
}

TEST(WriteDocument, KeepsUnknownMembersOrderAndSpellingAndAppendsNewOnes) {
  const std::string stored =
      R"({"Zeta":1,"item":{"Keep":[1,2.50],"objtype":1,"TEXT":"old"},"ID":"a","createtime":"2024-03-10 12:00:00",)"
      R"("Title":"old title","Extra":{"x":null}})";
  const std::string record =
      R"({"id":"a","kind":"text","bodyText":"new","title":"T","isTop":true,"subIndex":4,)"
      R"("createTime":"2024-03-10T16:00:00Z","sourceProcessName":"p.exe","usageCount":9})";
  EXPECT_EQ(written("clip_item", record, stored),
            R"({"Zeta":1,"item":{"Keep":[1,2.50],"objtype":1,"TEXT":"new"},"ID":"a",)"
            R"("createtime":"2024-03-10 12:00:00","Title":"T","Extra":{"x":null},"UpdateTime":"2024-03-10 12:00:00",)"
            R"("SourceProcessName":"p.exe","SubIndex":4,"IsTop":true})");
}

TEST(WriteDocument, NewDocumentsGetMembersInStepOrder) {
  EXPECT_EQ(written("clip", R"({"id":"a","kind":"TextClipItem","bodyText":"x","createTime":1716441927123,)"
                            R"("updateTime":1716441927123,"description":"","title":null})"),
            R"({"Id":"a","CreateTime":"2024-05-23T05:25:27.123+00:00","UpdateTime":"2024-05-23T05:25:27.123+00:00",)"
            R"("Description":"","Title":null,"Item":{"ObjType":1,"Text":"x"}})");
}

TEST(WriteDocument, CacheRowColumnsWinOverTheirExtraJson) {
  const std::string row =
      R"({"id":"a","kind":"text","create_time":1716441927123,"is_top":1,"body_text":"row",)"
      R"("extra_json":"{\"createTime\":\"2020-01-01T00:00:00Z\",\"bodyText\":\"extra\",\"isTop\":false}"})";
  auto document = write("clip_item", row);
  ASSERT_TRUE(document.has_value()) << document.error().message;
  EXPECT_EQ(member_of(*document, "CreateTime"), R"("2024-05-23T05:25:27.123+00:00")");
  EXPECT_EQ(member_of(*document, "IsTop"), "true");
  EXPECT_EQ(member_of(*document, "Item"), R"({"ObjType":1,"Text":"row"})");
}

TEST(WriteDocument, UnchangedTimesKeepTheirStoredText) {
  const std::string stored =
      R"({"Id":"a","Item":{"ObjType":1},"CreateTime":"2024-03-10 12:00:00","UpdateTime":"2024-05-23T05:25:27.1239Z"})";
  // The same instants: a full-precision text and milliseconds equal at millisecond precision.
  EXPECT_EQ(written("clip", R"({"id":"a","kind":"text","createTime":"2024-03-10T16:00:00Z",)"
                            R"("updateTime":1716441927123})",
                    stored),
            R"({"Id":"a","Item":{"ObjType":1,"Text":""},"CreateTime":"2024-03-10 12:00:00",)"
            R"("UpdateTime":"2024-05-23T05:25:27.1239Z"})");
  // A different instant is written in UTC.
  EXPECT_EQ(written("clip", R"({"id":"a","kind":"text","updateTime":"2024-05-23T05:25:27.1238Z"})", stored),
            R"({"Id":"a","Item":{"ObjType":1,"Text":""},"CreateTime":"2024-03-10 12:00:00",)"
            R"("UpdateTime":"2024-05-23T05:25:27.123800+00:00"})");
  // A stored value that does not read is replaced.
  EXPECT_EQ(written("clip", R"({"id":"a","kind":"text","createTime":0})",
                    R"({"Id":"a","Item":{"ObjType":1},"CreateTime":"2024-11-03 01:30:00"})"),
            R"({"Id":"a","Item":{"ObjType":1,"Text":""},"CreateTime":"1970-01-01T00:00:00+00:00",)"
            R"("UpdateTime":"1970-01-01T00:00:00+00:00"})");
}

TEST(WriteDocument, CreateTimeIsRequiredOnlyForNewDocuments) {
  EXPECT_EQ(error_of("clip", R"({"id":"a","kind":"text"})"), "Korv 条目缺少 CreateTime。");
  auto over_stored =
      write("clip", R"({"id":"a","kind":"text"})", R"({"Id":"a","Item":{"ObjType":1},"CreateTime":"2024-03-10 12:00:00"})");
  EXPECT_TRUE(over_stored.has_value());
}

TEST(WriteDocument, StoredIdMustMatch) {
  const std::string record = R"({"id":"a","kind":"text","createTime":0})";
  EXPECT_EQ(error_of("clip", record, R"({"Id":"b"})"), "不能改写不同 ID 的 C# 文档。");
  EXPECT_EQ(written("clip", record, R"({"id":7,"Item":{"ObjType":1}})"),
            R"({"id":"a","Item":{"ObjType":1,"Text":""},"CreateTime":"1970-01-01T00:00:00+00:00",)"
            R"("UpdateTime":"1970-01-01T00:00:00+00:00"})");
}

TEST(WriteDocument, KindMarkers) {
  const std::string base = R"(,"createTime":0,"filePaths":["C:\\d"]})";
  auto item_of = [&](const std::string& record, const std::string& stored = "") {
    auto document = write("clip", record, stored);
    return document ? member_of(*document, "Item") : document.error().message;
  };
  EXPECT_EQ(item_of(R"({"id":"a","kind":"file")" + base), R"({"ObjType":2,"FileList":["C:\\d"]})");
  EXPECT_EQ(item_of(R"({"id":"a","kind":"Directory")" + base), R"({"ObjType":30,"FileList":["C:\\d"]})");
  EXPECT_EQ(item_of(R"({"id":"a","kind":"FileClipItem")" + base, R"({"Item":{"Type":30}})"),
            R"({"Type":30,"ObjType":30,"FileList":["C:\\d"]})");
  EXPECT_EQ(item_of(R"({"id":"a","kind":"FileClipItem")" + base, R"({"Item":{"ObjType":"DIRECTORY","Type":"x"}})"),
            R"({"ObjType":30,"Type":30,"FileList":["C:\\d"]})");
  EXPECT_EQ(item_of(R"({"id":"a","kind":"FileClipItem")" + base, R"({"Item":{"Type":2}})"),
            R"({"Type":2,"ObjType":2,"FileList":["C:\\d"]})");
  EXPECT_EQ(item_of(R"({"id":"a","kind":"CmdClipItem","bodyText":"dir")" + base),
            R"({"ObjType":21,"Command":"dir"})");
}

TEST(WriteDocument, ImagePathAndHashes) {
  const std::string stored =
      R"({"Id":"a","CreateTime":"2024-03-10 12:00:00","Item":{"ObjType":3,"ImageSource":"r.png",)"
      R"("RSource":{"IsInImageDir":true,"RPath":"r.png"},"ImageHash":"h","ImageMD5":"h","PerceptualHash":"p"}})";
  auto item_of = [&](const std::string& record) {
    auto document = write("clip", record, stored);
    return document ? member_of(*document, "Item") : document.error().message;
  };
  EXPECT_EQ(item_of(R"({"id":"a","kind":"image","imagePath":"C:\\img\\r.png"})"),
            R"({"ObjType":3,"ImageSource":"C:\\img\\r.png","RSource":{"IsInImageDir":false,"RPath":"r.png",)"
            R"("APath":"C:\\img\\r.png"},"ImageHash":"","ImageMD5":"","PerceptualHash":"","ImagePath":"C:\\img\\r.png"})");
  EXPECT_EQ(item_of(R"({"id":"a","kind":"image","imagePath":"r.png"})"),
            R"({"ObjType":3,"ImageSource":"r.png","RSource":{"IsInImageDir":true,"RPath":"r.png"},)"
            R"("ImageHash":"h","ImageMD5":"h","PerceptualHash":"p","ImagePath":"r.png"})");
  EXPECT_EQ(item_of(R"({"id":"a","kind":"image","imagePath":"s.png","contentHash":"n","perceptualHash":null})"),
            R"({"ObjType":3,"ImageSource":"s.png","RSource":{"IsInImageDir":true,"RPath":"s.png"},)"
            R"("ImageHash":"n","ImageMD5":"n","PerceptualHash":null,"ImagePath":"s.png"})");
  EXPECT_EQ(item_of(R"({"id":"a","kind":"image","imagePath":null})"), "图片条目缺少路径。");
  EXPECT_EQ(item_of(R"({"id":"a","kind":"image","imagePath":"  "})"), "C# 图片条目缺少图片路径。");
}

TEST(WriteDocument, ActionsMergeIntoTheStoredActionItem) {
  const std::string stored =
      R"({"Id":"a","CreateTime":"2024-03-10 12:00:00","Item":{"ObjType":65,"ActionItem":{"Id":"x","Old":true,"title":"o"}}})";
  auto item_of = [&](const std::string& body) {
    auto document = write("clip", R"({"id":"a","kind":"ActionClipItem","executeParam":"p","bodyText":)" + body + "}",
                          stored);
    return document ? member_of(*document, "Item") : document.error().message;
  };
  EXPECT_EQ(item_of(R"("{\"Id\":\"y\",\"Title\":\"n\",\"New\":1}")"),
            R"({"ObjType":65,"ActionItem":{"Id":"y","Old":true,"title":"n","New":1},"ExecuteParam":"p"})");
  EXPECT_EQ(item_of("null"), "动作条目缺少 ActionItem。");
  EXPECT_EQ(item_of(R"("[1]")"), "Tovrask 动作数据必须是对象。");
  EXPECT_EQ(item_of(R"("{")").rfind("动作 JSON 无效：", 0), 0u);
}

TEST(WriteDocument, StepSummaryFollowsChangedSteps) {
  const std::string stored =
      R"({"Id":"a","CreateTime":"2024-03-10 12:00:00","Item":{"ObjType":64,"StepData":"same","StepSummary":"kept"}})";
  auto item_of = [&](const std::string& body) {
    auto document = write("clip", R"({"id":"a","kind":"StepClipItem","bodyText":")" + body + "\"}", stored);
    return document ? member_of(*document, "Item") : document.error().message;
  };
  EXPECT_EQ(item_of("same"), R"({"ObjType":64,"StepData":"same","StepSummary":"kept"})");
  EXPECT_EQ(item_of("first line"),
            R"({"ObjType":64,"StepData":"first line","StepSummary":")" + action_steps_preview_text("first line") +
                R"("})");
}

TEST(WriteDocument, FavouriteChildren) {
  const std::string text_item = R"({"Id":"f","CreateTime":"2024-03-10 12:00:00","Item":{"ObjType":1},"Children":["x"]})";
  EXPECT_EQ(error_of("favor", R"({"id":"f","kind":"text","children":["c"]})", text_item), "非收藏夹条目不能包含子项。");
  auto kept = write("favor", R"({"id":"f","kind":"text","children":[]})", text_item);
  ASSERT_TRUE(kept.has_value()) << kept.error().message;
  EXPECT_EQ(member_of(*kept, "Children"), R"(["x"])");

  const std::string folder = R"({"Id":"f","CreateTime":"2024-03-10 12:00:00","Item":{"ObjType":100},"Children":["x"]})";
  auto emptied = write("favor", R"({"id":"f","kind":"text","children":"[]"})", folder);
  ASSERT_TRUE(emptied.has_value()) << emptied.error().message;
  EXPECT_EQ(member_of(*emptied, "Children"), "[]");
  auto still_folder = write("favor", R"({"id":"f","kind":"text","is_folder":1,"children":"[\"y\",\"z\"]"})", folder);
  ASSERT_TRUE(still_folder.has_value()) << still_folder.error().message;
  EXPECT_EQ(member_of(*still_folder, "Children"), R"(["y","z"])");
  EXPECT_EQ(member_of(*still_folder, "Item"), R"({"ObjType":100})");
}

TEST(WriteDocument, LinkTitleGoesToTheItemOnlyWhenItHasNone) {
  auto item_of = [&](std::string_view table, const std::string& stored_item) {
    auto document = write(table, R"({"id":"a","kind":"LinkClipItem","bodyText":"u","name":"N","title":"T"})",
                          R"({"Id":"a","CreateTime":"2024-03-10 12:00:00","Item":)" + stored_item + "}");
    return document ? member_of(*document, "Item") : document.error().message;
  };
  EXPECT_EQ(item_of("favor", R"({"ObjType":20})"), R"({"ObjType":20,"Url":"u","Title":"N"})");
  EXPECT_EQ(item_of("clip", R"({"ObjType":20})"), R"({"ObjType":20,"Url":"u","Title":"T"})");
  EXPECT_EQ(item_of("clip", R"({"ObjType":20,"title":"old"})"), R"({"ObjType":20,"title":"old","Url":"u"})");
}

struct WriteRefusal {
  const char* table;
  const char* record;
  const char* stored;
  const char* message;
};

class WriteDocumentRefusals : public ::testing::TestWithParam<WriteRefusal> {};

TEST_P(WriteDocumentRefusals, ReturnsTheMessage) {
  const WriteRefusal& c = GetParam();
  EXPECT_EQ(error_of(c.table, c.record, c.stored), c.message) << c.record;
}

INSTANTIATE_TEST_SUITE_P(
    Records, WriteDocumentRefusals,
    ::testing::Values(
        WriteRefusal{"usage", R"({"id":"a","kind":"text"})", "", "不支持的 C# 文档表：usage。"},
        WriteRefusal{"clip", "[]", "", "Korv 记录必须是对象。"},
        WriteRefusal{"clip", R"({"id":"a","extra_json":5})", "", "extra_json 必须是 JSON 对象。"},
        WriteRefusal{"clip", R"({"id":"a","extra_json":"{"})", "",
                     "extra_json 无效：EOF while parsing an object at line 1 column 1"},
        WriteRefusal{"clip", R"({"id":"a","extraJson":"[]"})", "", "extra_json 必须是对象。"},
        WriteRefusal{"clip", R"({"kind":"text","createTime":0})", "", "Korv 条目缺少 id。"},
        WriteRefusal{"clip", R"({"id":null,"kind":"text"})", "", "Korv 条目缺少 id。"},
        WriteRefusal{"clip", R"({"id":1,"kind":"text"})", "", "id 必须是字符串。"},
        WriteRefusal{"clip", R"({"id":" ","kind":"text"})", "", "Korv 条目 ID 为空。"},
        WriteRefusal{"clip", R"({"id":"a"})", "", "Korv 条目缺少 kind。"},
        WriteRefusal{"clip", R"({"id":"a","kind":3})", "", "kind 必须是字符串。"},
        WriteRefusal{"clip", R"({"id":"a","kind":"Text"})", "", "不支持的 Korv 条目类型：Text。"},
        WriteRefusal{"favor", R"({"id":"a","kind":"text","isFolder":"yes"})", "", "isFolder 必须是布尔值或 0/1。"},
        WriteRefusal{"clip", R"({"id":"a","kind":"text","createTime":0})", "[]", "原 Data 必须是对象。"},
        WriteRefusal{"clip", R"({"id":"a","kind":"text","createTime":0})", R"({"Item":5})", "原 C# Item 必须是对象。"},
        WriteRefusal{"clip", R"({"id":"a","kind":"text","createTime":1e3})", "", "C# 日期必须是 ISO 字符串。"},
        WriteRefusal{"clip", R"({"id":"a","kind":"text","createTime":null})", "", "C# 日期必须是 ISO 字符串。"},
        WriteRefusal{"clip", R"({"id":"a","kind":"text","createTime":253402300800000})", "", "日期超出支持范围。"},
        WriteRefusal{"clip", R"({"id":"a","kind":"text","createTime":"2024-03-10 02:30:00"})", "",
                     "C# 本地日期无法转换：2024-03-10 02:30:00。"},
        WriteRefusal{"clip", R"({"id":"a","kind":"text","createTime":0,"isTop":2})", "", "isTop 必须是布尔值或 0/1。"},
        WriteRefusal{"clip", R"({"id":"a","kind":"text","createTime":0,"sub_index":1.5})", "",
                     "subIndex 必须是 Int32。"},
        WriteRefusal{"clip", R"({"id":"a","kind":"text","createTime":0,"title":1})", "", "title 必须是字符串。"},
        WriteRefusal{"clip", R"({"id":"a","kind":"file","createTime":0,"file_paths":"[1]"})", "",
                     "filePaths 包含非字符串值。"},
        WriteRefusal{"clip", R"({"id":"a","kind":"file","createTime":0,"filePaths":{}})", "",
                     "filePaths 必须是字符串数组。"},
        WriteRefusal{"clip", R"({"id":"a","kind":"text","createTime":0})",
                     R"({"Id":"a","Item":{"ObjType":1},"SubIndex":"x"})", "C# SubIndex 必须是 Int32。"}));

TEST(WriteDocument, FieldsAreFoundIgnoringLetterCase) {
  EXPECT_EQ(written("clip", R"({"ID":"a","Kind":"text","BodyText":"b","CREATETIME":0})"),
            R"({"Id":"a","CreateTime":"1970-01-01T00:00:00+00:00","UpdateTime":"1970-01-01T00:00:00+00:00",)"
            R"("Item":{"ObjType":1,"Text":"b"}})");
}

ClipRecord sample_record(ClipKind kind) {
  ClipRecord record;
  record.id = "r-1";
  record.kind = kind;
  record.title = "Title";
  record.is_top = true;
  record.sub_index = 2;
  record.create_time = instant("2024-05-23T05:25:27.123456789Z");
  record.update_time = instant("2024-06-01T00:00:00Z");
  record.source_process_name = "C:\\Tools\\app.exe";
  record.description = "desc";
  switch (kind) {
    case ClipKind::ImageClipItem:
      record.image_path = "C:\\img\\a.png";
      record.content_hash = "hash";
      record.perceptual_hash = "phash";
      break;
    case ClipKind::FileClipItem:
      record.file_paths = {"C:\\a.txt", "D:\\b"};
      break;
    case ClipKind::QQRichTextItem:
      record.qq_rich_text = "<QQRichEditFormat/>";
      [[fallthrough]];
    case ClipKind::HtmlClipItem:
      record.html_data = "<b>x</b>";
      record.html_source_url = "https://page.test/";
      record.body_text = "x";
      break;
    case ClipKind::ActionClipItem:
      record.body_text = R"({"Id":"act","Title":"Run"})";
      record.execute_param = "--fast";
      break;
    case ClipKind::FavoriteClipItem:
      break;
    default:
      record.body_text = "body";
  }
  return record;
}

class WriteThenRead : public ::testing::TestWithParam<ClipKind> {};

TEST_P(WriteThenRead, HistoryRecordsSurviveTheRoundTrip) {
  ClipRecord record = sample_record(GetParam());
  auto document = write_document("clip_item", clip_record_to_value(record), nullptr, new_york());
  ASSERT_TRUE(document.has_value()) << document.error().message;
  auto read = read_clip_document("r-1", json::Value(*document), new_york());
  ASSERT_TRUE(read.has_value()) << read.error().message;
  if (record.kind != ClipKind::ImageClipItem) record.content_hash = read->content_hash;  // derived on reading
  EXPECT_EQ(*read, record) << compact(*document);
}

TEST_P(WriteThenRead, FavouritesSurviveTheRoundTrip) {
  const ClipRecord clip = sample_record(GetParam());
  FavorRecord favorite;
  favorite.id = "r-1";
  favorite.parent_id = "folder";
  favorite.is_folder = clip.kind == ClipKind::FavoriteClipItem;
  favorite.name = "Name";
  favorite.kind = clip.kind;
  favorite.body_text = clip.body_text;
  favorite.file_paths = clip.file_paths;
  favorite.image_path = clip.image_path;
  if (favorite.is_folder) favorite.children = {"c1", "c2"};
  favorite.create_time = clip.create_time;
  favorite.update_time = clip.update_time;
  favorite.source_clip_id = "clip-9";
  favorite.html_data = clip.html_data;
  favorite.html_source_url = clip.html_source_url;
  favorite.qq_rich_text = clip.qq_rich_text;
  favorite.source_process_name = clip.source_process_name;
  favorite.sub_index = 5;
  favorite.icon = "fa:Star";
  favorite.execute_param = clip.execute_param;
  auto document = write_document("favor_item", favor_record_to_value(favorite), nullptr, new_york());
  ASSERT_TRUE(document.has_value()) << document.error().message;
  auto read = read_favor_document("r-1", json::Value(*document), new_york());
  ASSERT_TRUE(read.has_value()) << read.error().message;
  EXPECT_EQ(*read, favorite) << compact(*document);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WriteThenRead,
                         ::testing::Values(ClipKind::TextClipItem, ClipKind::HtmlClipItem, ClipKind::ImageClipItem,
                                           ClipKind::FileClipItem, ClipKind::QQRichTextItem, ClipKind::LinkClipItem,
                                           ClipKind::CmdClipItem, ClipKind::StepClipItem, ClipKind::ActionClipItem,
                                           ClipKind::FavoriteClipItem));

TEST(BaseDocumentObject, StartsFromTheStoredObject) {
  EXPECT_EQ(compact(base_document_object(nullptr, "Data").value()), "{}");
  const json::Value null_value;
  EXPECT_EQ(compact(base_document_object(&null_value, "Data").value()), "{}");
  const json::Value list = json_of("[1]");
  EXPECT_EQ(base_document_object(&list, "UsageInfo Data").error().message, "原 UsageInfo Data 必须是对象。");
}

}  // namespace
}  // namespace vantrell
