#include "core/earlier_edition/read_document.h"

#include <gtest/gtest.h>

#include <string>

#include "core/earlier_edition/test_support.h"
#include "core/model/content_hash.h"

namespace vantrell {
namespace {

using testing::instant;
using testing::json_of;

const DocumentTimeZone& new_york() {
  static const DocumentTimeZone zone = testing::zone("America/New_York");
  return zone;
}

// A history document around an item object.
std::string clip_doc(const std::string& item, const std::string& extra = "") {
  return R"({"Id":"a","Item":)" + item + R"(,"CreateTime":"2024-05-23T05:25:27Z")" + extra + "}";
}

Result<ClipRecord> read_clip(const std::string& text) { return read_clip_document("a", json_of(text), new_york()); }

std::string error_of(const Result<ClipRecord>& result) { return result ? "<ok>" : result.error().message; }

TEST(ReadClipDocument, ReadsTheCommonMembers) {
  auto record = read_clip(R"({"Id":"a","Item":{"ObjType":1,"Text":"hi","Extra":1},"Title":"T","Description":"D",
      "SourceProcessName":"C:\\p.exe","IsTop":true,"SubIndex":-7,"CreateTime":"2024-03-10 12:00:00",
      "UpdateTime":"2024-05-23T13:25:27.1234567+08:00","Unknown":[1]})");
  ASSERT_TRUE(record.has_value()) << record.error().message;
  EXPECT_EQ(record->id, "a");
  EXPECT_EQ(record->kind, ClipKind::TextClipItem);
  EXPECT_EQ(record->title, "T");
  EXPECT_EQ(record->description, "D");
  EXPECT_EQ(record->source_process_name, "C:\\p.exe");
  EXPECT_TRUE(record->is_top);
  EXPECT_EQ(record->sub_index, -7);
  EXPECT_EQ(record->create_time, instant("2024-03-10T16:00:00Z"));
  EXPECT_EQ(record->update_time, instant("2024-05-23T05:25:27.1234567Z"));
  EXPECT_EQ(record->body_text, "hi");
  EXPECT_EQ(record->content_hash, content_hash_text("hi"));
  EXPECT_FALSE(record->last_access.has_value());
  EXPECT_EQ(record->usage_count, 0);
  EXPECT_FALSE(record->storage_revision.has_value());
}

TEST(ReadClipDocument, DefaultsOfAbsentMembers) {
  auto record = read_clip(R"({"Id":"a","Item":{"ObjType":1},"CreateTime":"2024-05-23T05:25:27Z","UpdateTime":null,
      "Title":null,"IsTop":null,"SubIndex":null})");
  ASSERT_TRUE(record.has_value()) << record.error().message;
  EXPECT_EQ(record->title, std::nullopt);
  EXPECT_EQ(record->description, "");
  EXPECT_EQ(record->source_process_name, "");
  EXPECT_FALSE(record->is_top);
  EXPECT_EQ(record->sub_index, 0);
  EXPECT_EQ(record->update_time, record->create_time);
  EXPECT_EQ(record->body_text, "");
}

TEST(ReadClipDocument, KeysAreFoundByExactSpellingThenIgnoringCase) {
  auto both = read_clip(clip_doc(R"({"ObjType":1})", R"(,"title":"lower","Title":"exact")"));
  EXPECT_EQ(both.value().title, "exact");
  auto capitals = read_clip(clip_doc(R"({"objtype":1,"TEXT":"body"})", R"(,"TITLE":"caps","title":"second")"));
  EXPECT_EQ(capitals.value().title, "caps");
  EXPECT_EQ(capitals.value().body_text, "body");
}

struct KindCase {
  const char* name;
  const char* item;
  ClipKind kind;
  std::optional<std::string> body;
  std::string hash;
};

class ReadClipKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(ReadClipKinds, ReadsContentAndHashByKind) {
  const KindCase& c = GetParam();
  auto record = read_clip(clip_doc(c.item));
  ASSERT_TRUE(record.has_value()) << c.name << ": " << record.error().message;
  EXPECT_EQ(record->kind, c.kind) << c.name;
  EXPECT_EQ(record->body_text, c.body) << c.name;
  EXPECT_EQ(record->content_hash, c.hash) << c.name;
}

const std::string kAction = R"({"Id":"act-1","Title":"Run","N":1.50})";

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadClipKinds,
    ::testing::Values(
        KindCase{"text", R"({"ObjType":1,"Text":"t"})", ClipKind::TextClipItem, "t", content_hash_text("t")},
        KindCase{"text name", R"({"ObjType":" Text ","Text":"t"})", ClipKind::TextClipItem, "t",
                 content_hash_text("t")},
        KindCase{"html", R"({"ObjType":10,"Text":"p","HtmlData":"<b>p</b>"})", ClipKind::HtmlClipItem, "p",
                 content_hash_text("p")},
        KindCase{"rich text", R"({"ObjType":"qqrichtextitem","Text":"r","QQRichText":"<x/>"})",
                 ClipKind::QQRichTextItem, "r", content_hash_text("qq:<x/>")},
        KindCase{"rich text without rich part", R"({"ObjType":11,"Text":"r"})", ClipKind::QQRichTextItem, "r",
                 content_hash_text("qq:")},
        KindCase{"image by hash", R"({"ObjType":3,"ImagePath":"a.png","ImageHash":"h1","ImageMD5":"h2"})",
                 ClipKind::ImageClipItem, std::nullopt, "h1"},
        KindCase{"image by md5", R"({"ObjType":3,"ImagePath":"a.png","ImageHash":null,"ImageMD5":"h2"})",
                 ClipKind::ImageClipItem, std::nullopt, "h2"},
        KindCase{"image without hash", R"({"ObjType":"3","ImagePath":"a.png"})", ClipKind::ImageClipItem,
                 std::nullopt, ""},
        KindCase{"files", R"({"ObjType":2,"FileList":["C:\\a","C:\\b"]})", ClipKind::FileClipItem, std::nullopt,
                 content_hash_files(std::vector<std::string>{"C:\\a", "C:\\b"})},
        KindCase{"folders by Type", R"({"Type":30,"FileList":null})", ClipKind::FileClipItem, std::nullopt,
                 content_hash_files(std::vector<std::string>{})},
        KindCase{"directory name", R"({"ObjType":"Directory"})", ClipKind::FileClipItem, std::nullopt,
                 content_hash_files(std::vector<std::string>{})},
        KindCase{"link", R"({"ObjType":20,"Url":"https://x.test/"})", ClipKind::LinkClipItem, "https://x.test/",
                 content_hash_text("https://x.test/")},
        KindCase{"command", R"({"ObjType":"+21","Command":"dir"})", ClipKind::CmdClipItem, "dir",
                 content_hash_text("dir")},
        KindCase{"steps", R"({"ObjType":"TovraskActionSteps","StepData":"{}"})", ClipKind::StepClipItem, "{}",
                 content_hash_text("{}")},
        KindCase{"action", R"({"ObjType":65,"ActionItem":{"Id":"act-1","Title":"Run","N":1.50}})",
                 ClipKind::ActionClipItem, kAction, content_hash_text(kAction)},
        KindCase{"folder", R"({"ObjType":100,"Text":"ignored"})", ClipKind::FavoriteClipItem, std::nullopt, ""}));

TEST(ReadClipDocument, LinkTitleAndHtmlSourceAddress) {
  auto link = read_clip(clip_doc(R"({"ObjType":20,"Url":"u","Title":"From item"})"));
  EXPECT_EQ(link.value().title, "From item");
  auto titled = read_clip(clip_doc(R"({"ObjType":20,"Url":"u","Title":"From item"})", R"(,"Title":"")"));
  EXPECT_EQ(titled.value().title, "");

  const std::string cf_html =
      R"(Version:0.9\r\nStartHTML:0\r\nSourceURL:https://page.test/a\r\n<html></html>)";
  auto filled = read_clip(clip_doc(R"({"ObjType":10,"HtmlData":")" + cf_html + R"(","HtmlSourceUrl":""})"));
  EXPECT_EQ(filled.value().html_source_url, "https://page.test/a");
  auto kept = read_clip(clip_doc(R"({"ObjType":10,"HtmlData":")" + cf_html + R"(","HtmlSourceUrl":"own"})"));
  EXPECT_EQ(kept.value().html_source_url, "own");
  auto text = read_clip(clip_doc(R"({"ObjType":1,"HtmlData":"<b>x</b>"})"));
  EXPECT_EQ(text.value().html_data, std::nullopt);
}

TEST(ReadClipDocument, ImageLocationPrecedence) {
  auto path_of = [](const std::string& item) { return read_clip(clip_doc(item)); };
  EXPECT_EQ(path_of(R"({"ObjType":3,"ImagePath":" a.png ","ImageSource":"b"})").value().image_path, " a.png ");
  EXPECT_EQ(path_of(R"({"ObjType":3,"RSource":{"IsInImageDir":true,"RPath":"r.png","APath":"C:\\a.png"}})")
                .value()
                .image_path,
            "r.png");
  EXPECT_EQ(path_of(R"({"ObjType":3,"RSource":{"RPath":"r.png","APath":"C:\\a.png"}})").value().image_path,
            "C:\\a.png");
  EXPECT_EQ(path_of(R"({"ObjType":3,"RSource":null,"ImageSource":"s.png"})").value().image_path, "s.png");
  EXPECT_EQ(error_of(path_of(R"({"ObjType":3,"ImagePath":null,"RSource":{"IsInImageDir":true,"RPath":"r"}})")),
            "C# 图片条目缺少图片路径。");
  EXPECT_EQ(error_of(path_of(R"({"ObjType":3,"ImagePath":"   "})")), "C# 图片条目缺少图片路径。");
  EXPECT_EQ(error_of(path_of(R"({"ObjType":3})")), "C# 图片条目缺少图片路径。");
  EXPECT_EQ(error_of(path_of(R"({"ObjType":3,"RSource":[]})")), "C# RSource 必须是对象。");
  EXPECT_EQ(error_of(path_of(R"({"ObjType":3,"RSource":{"IsInImageDir":1}})")), "C# IsInImageDir 必须是布尔值。");
}

struct RefusalCase {
  const char* row_id;
  std::string data;
  const char* message;
};

class ReadClipRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ReadClipRefusals, NamesTheFirstProblem) {
  const RefusalCase& c = GetParam();
  auto record = read_clip_document(c.row_id, json_of(c.data), new_york());
  EXPECT_EQ(error_of(record), c.message) << c.data;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ReadClipRefusals,
    ::testing::Values(
        RefusalCase{"a", "[]", "C# Data 必须是对象。"},
        RefusalCase{" ", clip_doc(R"({"ObjType":1})"), "C# 条目 ID 为空。"},
        RefusalCase{"a", R"({"Item":{"ObjType":1},"CreateTime":"2024-05-23T05:25:27Z"})", "C# Data 缺少 Id。"},
        RefusalCase{"a", R"({"Id":5})", "C# Id 必须是字符串。"},
        RefusalCase{"A", clip_doc(R"({"ObjType":1})"), "C# 条目 ID 与数据库行不一致：A / a。"},
        RefusalCase{"a", R"({"Id":"a","CreateTime":"2024-05-23T05:25:27Z"})", "C# Data 缺少 Item。"},
        RefusalCase{"a", clip_doc("null"), "C# Item 必须是对象。"},
        RefusalCase{"a", clip_doc(R"({"Text":"x"})"), "C# Item 缺少 ObjType。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":3.0})"), "C# ObjType 无效：3.0。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":true})"), "C# ObjType 无效：true。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":7})"), "不支持的 C# ObjType：7。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":"pictures"})"), "不支持的 C# ObjType：\"pictures\"。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":"  "})"), "不支持的 C# ObjType：\"  \"。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":"-"})"), "不支持的 C# ObjType：\"-\"。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":"+-1"})"), "不支持的 C# ObjType：\"+-1\"。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":"99999999999999999999"})"),
                    "不支持的 C# ObjType：\"99999999999999999999\"。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":1})", R"(,"Title":1)"), "C# Title 必须是字符串。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":1})", R"(,"IsTop":"yes")"), "C# IsTop 必须是布尔值。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":1})", R"(,"SubIndex":1.5)"), "C# SubIndex 必须是 Int32。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":1})", R"(,"SubIndex":2147483648)"), "C# SubIndex 必须是 Int32。"},
        RefusalCase{"a", R"({"Id":"a","Item":{"ObjType":1}})", "C# Data 缺少 CreateTime。"},
        RefusalCase{"a", R"({"Id":"a","Item":{"ObjType":1},"CreateTime":null})", "C# 日期必须是 ISO 字符串。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":1})", R"(,"UpdateTime":"soon")"), "C# 日期无效：soon。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":1,"Text":5})"), "C# Text 必须是字符串。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":2,"FileList":"C:\\a"})"), "C# FileList 必须是字符串数组。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":2,"FileList":["C:\\a",1]})"), "C# FileList 包含非字符串项。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":65})"), "C# 动作条目缺少 ActionItem。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":65,"ActionItem":null})"), "C# ActionItem 必须是对象。"},
        RefusalCase{"a", clip_doc(R"({"ObjType":65,"ActionItem":{"Id":"x"},"ExecuteParam":1})"),
                    "C# ExecuteParam 必须是字符串。"}));

Result<FavorRecord> read_favor(const std::string& text) {
  return read_favor_document("a", json_of(text), new_york());
}

TEST(ReadFavorDocument, ReadsFavouriteMembers) {
  auto favorite = read_favor(clip_doc(R"({"ObjType":20,"Url":"https://x.test/","Icon":"item-icon"})",
                                      R"(,"ParentId":"folder","SourceClipId":"clip-1","Icon":"","SubIndex":3)"));
  ASSERT_TRUE(favorite.has_value()) << favorite.error().message;
  EXPECT_EQ(favorite->id, "a");
  EXPECT_EQ(favorite->parent_id, "folder");
  EXPECT_FALSE(favorite->is_folder);
  EXPECT_EQ(favorite->name, "\r\nhttps://x.test/");  // the preview text of an untitled link
  EXPECT_EQ(favorite->kind, ClipKind::LinkClipItem);
  EXPECT_EQ(favorite->body_text, "https://x.test/");
  EXPECT_EQ(favorite->source_clip_id, "clip-1");
  EXPECT_EQ(favorite->icon, "item-icon");
  EXPECT_EQ(favorite->sub_index, 3);
  EXPECT_EQ(favorite->create_time, instant("2024-05-23T05:25:27Z"));
}

TEST(ReadFavorDocument, FoldersNamesAndIcons) {
  auto folder = read_favor(clip_doc(R"({"ObjType":100})", R"(,"Title":"","Children":["x","y"],"ParentId":"")"));
  ASSERT_TRUE(folder.has_value()) << folder.error().message;
  EXPECT_TRUE(folder->is_folder);
  EXPECT_EQ(folder->name, "");
  EXPECT_EQ(folder->children, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(folder->parent_id, std::nullopt);
  EXPECT_EQ(folder->body_text, std::nullopt);

  auto own_icon = read_favor(clip_doc(R"({"ObjType":20,"Url":"u","Icon":"item"})", R"(,"Icon":"own")"));
  EXPECT_EQ(own_icon.value().icon, "own");
  auto text_icon = read_favor(clip_doc(R"({"ObjType":1,"Icon":"item"})"));
  EXPECT_EQ(text_icon.value().icon, "");
}

TEST(ReadFavorDocument, StrayChildrenOfItemsAreIgnored) {
  const std::string stray = clip_doc(R"({"ObjType":1,"Text":"t"})", R"(,"children":["x"])");
  auto tolerant = read_favor(stray);
  ASSERT_TRUE(tolerant.has_value()) << tolerant.error().message;
  EXPECT_TRUE(tolerant->children.empty());
  auto strict = read_favor_document_strict("a", json_of(stray), new_york());
  ASSERT_FALSE(strict.has_value());
  EXPECT_EQ(strict.error().message, "C# 非收藏夹条目包含 Children：a。");

  auto bad_child = read_favor(clip_doc(R"({"ObjType":1})", R"(,"Children":[1])"));
  ASSERT_FALSE(bad_child.has_value());
  EXPECT_EQ(bad_child.error().message, "C# Children 包含非字符串项。");
  auto not_list = read_favor(clip_doc(R"({"ObjType":100})", R"(,"Children":"x")"));
  ASSERT_FALSE(not_list.has_value());
  EXPECT_EQ(not_list.error().message, "C# Children 必须是字符串数组。");
  // A broken item is reported as such, not as a children problem.
  auto broken = read_favor(clip_doc(R"({"ObjType":7})", R"(,"Children":["x"])"));
  ASSERT_FALSE(broken.has_value());
  EXPECT_EQ(broken.error().message, "不支持的 C# ObjType：7。");
}

struct UsageCase {
  std::string data;
  std::optional<UsageDocument> expected;
  const char* message;
};

class ReadUsageDocument : public ::testing::TestWithParam<UsageCase> {};

TEST_P(ReadUsageDocument, ReadsCountAndLastUse) {
  const UsageCase& c = GetParam();
  auto usage = read_usage_document("u1", json_of(c.data), new_york());
  if (c.expected) {
    ASSERT_TRUE(usage.has_value()) << c.data << ": " << usage.error().message;
    EXPECT_EQ(*usage, *c.expected);
  } else {
    ASSERT_FALSE(usage.has_value()) << c.data;
    EXPECT_EQ(usage.error().message, c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ReadUsageDocument,
    ::testing::Values(
        UsageCase{R"({"Id":"u1","LastUseTime":"2024-03-10 12:00:00","UsageCount":4})",
                  UsageDocument{4, instant("2024-03-10T16:00:00Z")}, ""},
        UsageCase{R"({"id":"u1","lastusetime":"0001-01-01T00:00:00.0000000+08:00","usagecount":0})",
                  UsageDocument{0, std::nullopt}, ""},
        UsageCase{R"({"Id":"u1","LastUseTime":"0001-01-01T00:00:00","UsageCount":5})", std::nullopt,
                  "使用统计有次数但没有有效时间。"},
        UsageCase{"[]", std::nullopt, "使用统计 Data 必须是对象。"},
        UsageCase{R"({"Id":"U1","LastUseTime":"0001-01-01T00:00:00","UsageCount":0})", std::nullopt,
                  "使用统计 u1 的文档 ID 不一致。"},
        UsageCase{R"({"Id":1,"LastUseTime":"0001-01-01T00:00:00","UsageCount":0})", std::nullopt,
                  "使用统计 u1 的文档 ID 不一致。"},
        UsageCase{R"({"Id":"u1","LastUseTime":"0001-01-01T00:00:00","UsageCount":-1})", std::nullopt,
                  "使用统计 u1 的次数无效。"},
        UsageCase{R"({"Id":"u1","LastUseTime":"0001-01-01T00:00:00","UsageCount":"1"})", std::nullopt,
                  "使用统计 u1 的次数无效。"},
        UsageCase{R"({"Id":"u1","LastUseTime":"0001-01-01T00:00:00"})", std::nullopt, "使用统计 u1 的次数无效。"},
        UsageCase{R"({"Id":"u1","UsageCount":0})", std::nullopt, "使用统计缺少时间。"},
        UsageCase{R"({"Id":"u1","LastUseTime":null,"UsageCount":0})", std::nullopt, "C# 日期必须是 ISO 字符串。"},
        UsageCase{R"({"Id":"u1","LastUseTime":"2024-11-03 01:30:00","UsageCount":1})", std::nullopt,
                  "C# 本地日期有夏令时歧义：2024-11-03 01:30:00。"}));

}  // namespace
}  // namespace vantrell
