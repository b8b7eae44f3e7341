#include "core/records/clip_record.h"

#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "core/records/clip_list_filter.h"
#include "core/records/favor_record.h"

namespace vantrell {
namespace {

constexpr std::string_view kTenNames =
    "one of `TextClipItem`, `HtmlClipItem`, `ImageClipItem`, `FileClipItem`, `QQRichTextItem`, `LinkClipItem`, "
    "`CmdClipItem`, `StepClipItem`, `ActionClipItem`, `FavoriteClipItem`";

ClipRecord sample_record() {
  ClipRecord r;
  r.id = "5f2b";
  r.kind = ClipKind::QQRichTextItem;
  r.title = "t";
  r.body_text = "line\n\"quoted\"";
  r.file_paths = {"C:\\a.txt", "C:\\a.txt"};
  r.is_top = true;
  r.sub_index = -2;
  r.create_time = {1'714'552'200, 500'000'000};  // 2024-05-01T08:30:00.500Z
  r.update_time = {1'714'552'200, 0};
  r.source_process_name = "";
  r.content_hash = "h";
  r.last_access = UtcDateTime{1'714'552'201, 1000};
  r.usage_count = 3;
  r.description = "note";
  return r;
}

// The writer's document with keys replaced or removed, for reader cases.
std::string document(std::string_view extra_or_empty = "") {
  std::string text = R"({"id":"a","kind":"TextClipItem","filePaths":[],"isTop":false,)"
                     R"("createTime":"2024-05-01T08:30:00Z","updateTime":"2024-05-01T08:30:00Z",)"
                     R"("sourceProcessName":"x.exe","contentHash":"c","usageCount":0)";
  text += extra_or_empty;
  text += "}";
  return text;
}

std::string read_error(std::string_view text) {
  auto r = clip_record_from_json(text);
  return r ? std::string("(read)") : r.error().message;
}

TEST(ClipRecordJson, WritesTwentyKeysInOrderAndReadsThemBack) {
  ClipRecord r = sample_record();
  r.storage_revision = "rev-9";
  const std::string text = clip_record_to_json(r);
  EXPECT_EQ(text,
            R"({"id":"5f2b","kind":"QQRichTextItem","title":"t","bodyText":"line\n\"quoted\"","htmlData":null,)"
            R"("htmlSourceUrl":null,"qqRichText":null,"filePaths":["C:\\a.txt","C:\\a.txt"],"imagePath":null,)"
            R"("isTop":true,"subIndex":-2,"createTime":"2024-05-01T08:30:00.500Z","updateTime":"2024-05-01T08:30:00Z",)"
            R"("sourceProcessName":"","contentHash":"h","lastAccess":"2024-05-01T08:30:01.000001Z","usageCount":3,)"
            R"("executeParam":"","description":"note","perceptualHash":""})");
  auto back = clip_record_from_json(text);
  ASSERT_TRUE(back.has_value()) << back.error().message;
  EXPECT_FALSE(back->storage_revision.has_value());
  r.storage_revision.reset();
  EXPECT_EQ(*back, r);

  ClipRecord bare = sample_record();
  bare.title.reset();
  bare.body_text.reset();
  bare.last_access.reset();
  EXPECT_EQ(clip_record_from_json(clip_record_to_json(bare)), bare);

  auto revised = clip_record_from_json(document(R"(,"storageRevision":"r1","title":"")"));
  ASSERT_TRUE(revised.has_value());
  EXPECT_EQ(revised->storage_revision, "r1");
  EXPECT_EQ(revised->title, "");
}

TEST(ClipRecordJson, ReaderDefaultsAndRefusals) {
  auto minimal = clip_record_from_json(document());
  ASSERT_TRUE(minimal.has_value()) << minimal.error().message;
  EXPECT_EQ(minimal->sub_index, 0);
  EXPECT_EQ(minimal->execute_param, "");
  EXPECT_FALSE(minimal->last_access.has_value());

  struct Case {
    std::string text;
    std::string error_start;
  };
  const Case cases[] = {
      {R"({"id":"a"})", "missing field `kind`"},
      {R"({"usageCount":1,"kind":"TextClipItem"})", "missing field `id`"},
      {document(R"(,"id":"a")"), "duplicate field `id`"},
      {document(R"(,"Id":"b","create_time":"2024-05-01T08:30:00Z","file_paths":[1])"), "(read)"},
      {R"({"id":"a","kind":"TextClipItem","file_paths":[],"isTop":false})", "missing field `filePaths`"},
      {document(R"(,"subIndex":null)"), "invalid type: null, expected i32"},
      {document(R"(,"subIndex":1.0)"), "invalid type: floating point `1.0`, expected i32"},
      {document(R"(,"subIndex":2147483648)"), "invalid value: integer `2147483648`, expected i32"},
      {document(R"(,"subIndex":-2147483648)"), "(read)"},
      {document(R"(,"executeParam":null)"), "invalid type: null, expected a string"},
      {document(R"(,"lastAccess":null)"), "(read)"},
      {document(R"(,"lastAccess":1714552200000)"), "invalid type: integer `1714552200000`, expected an RFC 3339"},
      {document(R"(,"unknown":{"a":[tru]})"), "expected ident"},
      {R"({"id":"a","kind":0})", "invalid type: integer `0`, expected enum ClipKind"},
      {R"({"id":"a","kind":"textClipItem"})", "unknown variant `textClipItem`, expected " + std::string(kTenNames)},
      {R"({"id":"a","kind":{"TextClipItem":0}})", "invalid type: integer `0`, expected unit"},
      {R"({"id":"a","kind":{"TextClipItem":null,"HtmlClipItem":null}})", "expected `}`"},
      {R"({"id":"a","kind":{}})", "invalid value: map, expected map with a single key"},
      {R"({"id":"a","filePaths":null})", "invalid type: null, expected a sequence"},
      {R"({"id":"a","filePaths":["x",null]})", "invalid type: null, expected a string"},
      {R"({"id":"a","isTop":1})", "invalid type: integer `1`, expected a boolean"},
      {document() + " \n", "(read)"},
      {document() + " {}", "trailing characters"},
      {"null", "invalid type: null, expected struct ClipRecord"},
      {"", "EOF while parsing a value"},
  };
  for (const Case& c : cases) EXPECT_TRUE(read_error(c.text).starts_with(c.error_start)) << c.text << "\n" << read_error(c.text);

  auto object_kind = clip_record_from_json(document().replace(document().find("\"TextClipItem\""), 14, R"({"FileClipItem" : null })"));
  ASSERT_TRUE(object_kind.has_value()) << object_kind.error().message;
  EXPECT_EQ(object_kind->kind, ClipKind::FileClipItem);
}

TEST(ClipRecordJson, TimesAreReadAsUtcInstants) {
  std::string text = document();
  text.replace(text.find("2024-05-01T08:30:00Z"), 20, "2024-05-01T16:30:00+08:00");
  auto shifted = clip_record_from_json(text);
  ASSERT_TRUE(shifted.has_value()) << shifted.error().message;
  EXPECT_NE(clip_record_to_json(*shifted).find(R"("createTime":"2024-05-01T08:30:00Z")"), std::string::npos);
}

TEST(ClipRecordJson, ArrayFormHasTheRevisionFirst) {
  const std::string values =
      R"("a","TextClipItem",null,null,null,null,null,[],null,false,5,"2024-05-01T08:30:00Z","2024-05-01T08:30:00Z","p","h",null,1)";
  auto eighteen = clip_record_from_json("[\"rev\"," + values + "]");
  ASSERT_TRUE(eighteen.has_value()) << eighteen.error().message;
  EXPECT_EQ(eighteen->storage_revision, "rev");
  EXPECT_EQ(eighteen->sub_index, 5);
  EXPECT_EQ(eighteen->perceptual_hash, "");
  auto full = clip_record_from_json("[null," + values + ",\"e\",\"d\",\"p\"]");
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->perceptual_hash, "p");

  EXPECT_TRUE(read_error("[]").starts_with("invalid length 1, expected struct ClipRecord with 21 elements"));
  EXPECT_TRUE(read_error(R"([null,"a","TextClipItem",null,null,null,null,null,[],null,false])")
                  .starts_with("invalid length 12, expected struct ClipRecord with 21 elements"));
  EXPECT_TRUE(read_error("[null," + values.substr(0, values.rfind(',')) + "]")
                  .starts_with("invalid length 17, expected struct ClipRecord with 21 elements"));
  EXPECT_TRUE(read_error("[null," + values + ",\"e\",\"d\",\"p\",1]").starts_with("trailing characters"));
  EXPECT_TRUE(read_error("[null," + values + ",]").starts_with("trailing comma"));
}

TEST(ClipRecordJson, ReaderLeavesTheRestOfTheText) {
  const std::string text = document() + ", next";
  json::Reader reader(text);
  auto r = read_clip_record(reader);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(reader.rest(), ", next");
}

TEST(ClipKindJson, NamesAndForms) {
  EXPECT_EQ(clip_kind_name(ClipKind::QQRichTextItem), "QQRichTextItem");
  EXPECT_EQ(clip_kind_from_name("FavoriteClipItem"), ClipKind::FavoriteClipItem);
  EXPECT_EQ(clip_kind_from_name("favoriteClipItem").error().message,
            "unknown variant `favoriteClipItem`, expected " + std::string(kTenNames));
  json::Reader reader(R"( {"TextClipItem":null} )");
  EXPECT_EQ(clip_kind_from_json(reader), ClipKind::TextClipItem);
}

TEST(ClipListFilters, ProcessFilterSpecForms) {
  auto read = [](std::string_view text) { return read_process_filter_spec(*json::json_from_slice(text)); };
  EXPECT_EQ(read(R"({"includeExeNames":["explorer.exe","cmd.exe"]})")->value().include_exe_names,
            (std::vector<std::string>{"explorer.exe", "cmd.exe"}));
  EXPECT_FALSE(read(R"({"includeExeNames":null})")->value().include_exe_names.has_value());
  EXPECT_FALSE(read(R"({"other":1})")->value().include_exe_names.has_value());
  EXPECT_EQ(read(R"({"includeExeNames":[]})")->value().include_exe_names, std::vector<std::string>{});
  EXPECT_FALSE(read("null")->has_value());
  EXPECT_EQ(read(R"([["cmd.exe"]])")->value().include_exe_names, std::vector<std::string>{"cmd.exe"});
  EXPECT_EQ(read("[]").error().message, "invalid length 0, expected struct ClipProcessFilterSpec with 1 element");
  EXPECT_EQ(read("[null,null]").error().message, "invalid length 2, expected fewer elements in array");
  EXPECT_EQ(read(R"({"includeExeNames":["explorer.exe",5]})").error().message,
            "invalid type: integer `5`, expected a string");
  EXPECT_EQ(read(R"({"includeExeNames":"x"})").error().message, "invalid type: string \"x\", expected a sequence");
  EXPECT_EQ(read("5").error().message, "invalid type: integer `5`, expected struct ClipProcessFilterSpec");

  EXPECT_EQ(json::json_to_vec(process_filter_spec_to_value(ClipProcessFilterSpec{})), R"({"includeExeNames":null})");
  EXPECT_EQ(json::json_to_vec(process_filter_spec_to_value(std::nullopt)), "null");
}

TEST(ClipListFilters, CustomAppearance) {
  auto read = [](std::string_view text) { return read_clip_list_custom_appearance(*json::json_from_slice(text)); };
  auto a = read(R"({"chrome":"compact","layout":"minimal","showProcess":true,"showTime":false,"hoverActions":[],"density":1})");
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->value().chrome, "compact");
  EXPECT_TRUE(a->value().hover_actions.empty());
  EXPECT_EQ(read(R"({"chrome":"a","layout":"b","showProcess":true,"hoverActions":[]})").error().message,
            "missing field `showTime`");
  EXPECT_EQ(read(R"({"chrome":null,"layout":"b","showProcess":true,"showTime":true,"hoverActions":[]})").error().message,
            "invalid type: null, expected a string");
  EXPECT_EQ(read(R"(["a","b",true])").error().message,
            "invalid length 3, expected struct ClipListCustomAppearanceDto with 5 elements");
  EXPECT_EQ(read(R"(["a","b",true,true,[],1])").error().message, "invalid length 6, expected fewer elements in array");
  EXPECT_FALSE(read("null")->has_value());
  EXPECT_EQ(json::json_to_vec(json::to_value(ClipListCustomAppearanceDto{})),
            R"({"chrome":"hairline","layout":"minimal","showProcess":false,"showTime":false,"hoverActions":["primary","pin","delete"]})");
}

FavorRecord sample_favorite() {
  FavorRecord f;
  f.id = "f1";
  f.parent_id = "root";
  f.is_folder = true;
  f.name = "Folder";
  f.kind = ClipKind::FavoriteClipItem;
  f.children = {"c1", "c2"};
  f.create_time = {1'700'000'000, 0};
  f.update_time = {1'700'000'100, 250'000'000};
  f.sub_index = 4;
  f.icon = "star";
  return f;
}

TEST(FavorRecordJson, RoundTripAndWriterKeys) {
  const FavorRecord f = sample_favorite();
  const std::string text = favor_record_to_json(f);
  EXPECT_EQ(text,
            R"({"id":"f1","parentId":"root","isFolder":true,"name":"Folder","kind":"FavoriteClipItem","bodyText":null,)"
            R"("filePaths":[],"imagePath":null,"children":["c1","c2"],"createTime":"2023-11-14T22:13:20Z",)"
            R"("updateTime":"2023-11-14T22:15:00.250Z","sourceClipId":null,"htmlData":null,"htmlSourceUrl":null,)"
            R"("qqRichText":null,"sourceProcessName":"","subIndex":4,"icon":"star","executeParam":""})");
  json::Reader reader(text);
  EXPECT_EQ(read_favor_record(reader), f);
  EXPECT_EQ(json::json_to_vec(favor_record_to_value(f)), text);
}

TEST(FavorRecordJson, ReaderRules) {
  const UtcDateTime now{1'800'000'000, 0};
  auto read = [&](std::string_view text) {
    json::Reader reader(text);
    return read_favor_record(reader, now);
  };
  const std::string base = R"("id":"f","isFolder":false,"name":"n","kind":"TextClipItem","filePaths":[],"createTime":"2024-01-01T00:00:00Z")";
  auto no_update = read("{" + base + R"(,"children":[]})");
  ASSERT_TRUE(no_update.has_value()) << no_update.error().message;
  EXPECT_EQ(no_update->update_time, now);
  EXPECT_EQ(read("{" + base + "}").error().message.substr(0, 25), "missing field `children` ");
  EXPECT_TRUE(read("{" + base + R"(,"children":[],"updateTime":null})").error().message.starts_with("invalid type: null"));
  EXPECT_TRUE(read(R"({"id":"f","is_folder":true})").error().message.starts_with("missing field `isFolder`"));
  EXPECT_TRUE(read(R"({"id":"f","isFolder":1})").error().message.starts_with("invalid type: integer `1`, expected a boolean"));
  EXPECT_TRUE(read(R"({"id":"f","isFolder":true,"kind":"TextClipItem"})").error().message.starts_with("missing field `name`"));
  EXPECT_TRUE(read("{" + base + R"(,"children":[],"Children":5,"children":[]})").error().message.starts_with(
      "duplicate field `children`"));
  EXPECT_TRUE(read("\"x\"").error().message.starts_with("invalid type: string \"x\", expected struct FavorRecord"));

  // Array form: positions 11 and 13 onwards may be left off.
  const std::string twelve = R"([null,"f",null,false,"n","TextClipItem",null,[],null,[],"2024-01-01T00:00:00Z")";
  auto thirteen = read(twelve + R"(,"2024-01-02T00:00:00Z",null])");
  ASSERT_TRUE(thirteen.has_value()) << thirteen.error().message;
  EXPECT_FALSE(thirteen->html_data.has_value());
  EXPECT_EQ(thirteen->icon, "");
  EXPECT_TRUE(read(twelve + "]").error().message.starts_with("invalid length 12, expected struct FavorRecord with 20 elements"));
  EXPECT_TRUE(read(twelve + R"(,"2024-01-02T00:00:00Z"])").error().message.starts_with("invalid length 12"));

  const std::string list = "[" + favor_record_to_json(sample_favorite()) + "," + favor_record_to_json(sample_favorite()) + "]";
  json::Reader list_reader(list);
  auto records = read_favor_record_list(list_reader);
  ASSERT_TRUE(records.has_value());
  EXPECT_EQ(records->size(), 2u);
  const std::string bad = "[" + favor_record_to_json(sample_favorite()) + ",{}]";
  json::Reader bad_list(bad);
  EXPECT_FALSE(read_favor_record_list(bad_list).has_value());
}

}  // namespace
}  // namespace vantrell
