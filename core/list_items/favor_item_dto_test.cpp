#include "core/list_items/favor_item_dto.h"

#include <gtest/gtest.h>

#include <string>

#include "core/list_items/dto_test_services.h"
#include "core/list_items/item_detail.h"
#include "core/json/json_writer.h"
#include "platform/sim/temp_drive.h"

namespace vantrell {
namespace {

FavorRecord favorite(ClipKind kind, std::string name = "name") {
  FavorRecord f;
  f.id = "fav-1";
  f.kind = kind;
  f.name = std::move(name);
  f.create_time = UtcDateTime{1709280000, 0};
  f.update_time = UtcDateTime{1709280000, 5'000'000};
  return f;
}

std::string text_of(const json::Value& object, std::string_view key) {
  const json::Value* v = object.find(key);
  return v == nullptr ? "(missing)" : json::json_to_vec(*v);
}

class FavorItems : public ::testing::Test {
 protected:
  testing::DtoTestServices fake;
  platform::sim::TempDrive drive;
  void SetUp() override { fake.services.fs = &drive.fs(); }
};

TEST_F(FavorItems, ListItemForms) {
  FavorRecord folder = favorite(ClipKind::TextClipItem, "Work");
  folder.is_folder = true;
  folder.children = {"a", "b"};
  const FavorItemDto folder_item = to_favor_item_dto(folder, 2, fake.services);
  EXPECT_EQ(folder_item.parent_id, "");
  EXPECT_EQ(folder_item.kind, "Favorites");
  EXPECT_EQ(folder_item.summary, "【收藏夹】");
  EXPECT_EQ(folder_item.children_count, 2);
  EXPECT_EQ(text_of(favor_item_detail_value(folder, fake.services), "kind"), R"("FavoriteClipItem")");
  EXPECT_EQ(text_of(favor_item_detail_value(folder, fake.services), "parentId"), R"("")");

  ASSERT_TRUE(drive.fs().create_directory("C:\\docs"));
  FavorRecord files = favorite(ClipKind::FileClipItem);
  files.file_paths = {"C:\\docs", " ", "C:\\x.txt"};
  EXPECT_EQ(favor_type_name(files, fake.services), "Directory");
  const FavorItemDto file_item = to_favor_item_dto(files, 0, fake.services);
  EXPECT_EQ(file_item.file_paths, (std::vector<std::string>{"C:\\docs", "C:\\x.txt"}));
  EXPECT_EQ(file_item.file_count, 2);
  ASSERT_TRUE(drive.fs().remove_directory("C:\\docs"));
  EXPECT_EQ(favor_type_name(files, fake.services), "File");
  files.file_paths.clear();
  EXPECT_EQ(favor_type_name(files, fake.services), "File");

  FavorRecord emoji = favorite(ClipKind::TextClipItem);
  emoji.body_text = "😀";
  EXPECT_EQ(to_favor_item_dto(emoji, 0, fake.services).text_length, 2);  // UTF-16 units, unlike history items
  EXPECT_EQ(to_favor_item_dto(favorite(ClipKind::LinkClipItem), 0, fake.services).text_length, std::nullopt);
}

TEST_F(FavorItems, RichSegmentsInBothForms) {
  FavorRecord rich = favorite(ClipKind::QQRichTextItem);
  rich.source_process_name = "weixin.exe";
  rich.qq_rich_text = "<X>";
  for (int i = 0; i < 30; ++i) *rich.qq_rich_text += (i ? "|t:" : "t:") + std::to_string(i);
  const FavorItemDto item = to_favor_item_dto(rich, 0, fake.services);
  EXPECT_EQ(item.im_rich_segments.size(), 12u);
  EXPECT_EQ(item.im_rich_origin, "wechat");
  const json::Value detail = favor_item_detail_value(rich, fake.services);
  EXPECT_EQ(detail.find("imRichSegments")->as_array()->size(), 30u);

  rich.qq_rich_text = "   ";
  const FavorItemDto blank = to_favor_item_dto(rich, 0, fake.services);
  EXPECT_FALSE(blank.im_rich_origin.has_value());
  EXPECT_TRUE(blank.im_rich_segments.empty());
  EXPECT_EQ(text_of(favor_item_detail_value(rich, fake.services), "imRichOrigin"), R"("wechat")");
}

TEST_F(FavorItems, DetailObjectKeysAndToken) {
  FavorRecord link = favorite(ClipKind::LinkClipItem, "Example");
  link.body_text = "https://example.org";
  const json::Value detail = favor_item_detail_value(link, fake.services);
  std::vector<std::string> keys;
  for (const json::Member& m : detail.as_object()->members()) keys.push_back(m.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id",         "parentId",      "title",
                                            "summary",    "kind",          "isFolder",
                                            "children",   "createTime",    "updateTime",
                                            "revision",   "rawJson",       "bodyText",
                                            "htmlData",   "htmlSourceUrl", "qqRichText",
                                            "filePaths",  "linkUrl",       "linkTitle",
                                            "command",    "stepData",      "stepPresentation",
                                            "actionId",   "actionTitle",   "executeParam",
                                            "actionIcon", "imRichOrigin",  "imRichSegments"}));
  EXPECT_EQ(text_of(detail, "linkUrl"), R"("https://example.org")");
  EXPECT_EQ(text_of(detail, "linkTitle"), R"("Example")");
  EXPECT_EQ(text_of(detail, "bodyText"), "null");
  EXPECT_EQ(text_of(detail, "createTime"), R"("2024-03-01T08:00:00Z")");
  EXPECT_EQ(text_of(detail, "updateTime"), R"("2024-03-01T08:00:00.005Z")");
  const std::string raw = *detail.find("rawJson")->as_string();
  EXPECT_EQ(raw, favor_record_to_json(link));
  EXPECT_EQ(*detail.find("revision")->as_string(), record_revision_token(raw));
  link.storage_revision = "core2:9";
  EXPECT_EQ(text_of(favor_item_detail_value(link, fake.services), "revision"), R"("core2:9")");

  const json::Value text = favor_item_detail_value(favorite(ClipKind::TextClipItem), fake.services);
  EXPECT_EQ(text_of(text, "linkUrl"), "null");
  EXPECT_EQ(text_of(text, "linkTitle"), "null");
  EXPECT_EQ(text_of(text, "filePaths"), "[]");

  FavorRecord steps = favorite(ClipKind::StepClipItem);
  EXPECT_EQ(text_of(favor_item_detail_value(steps, fake.services), "stepPresentation"), "null");
  steps.body_text = R"({"Steps":[],"Variables":[]})";
  const json::Value step_detail = favor_item_detail_value(steps, fake.services);
  EXPECT_TRUE(step_detail.find("stepPresentation")->is_object());
  EXPECT_EQ(text_of(step_detail, "stepData"), R"("{\"Steps\":[],\"Variables\":[]}")");
}

TEST_F(FavorItems, ActionFields) {
  struct Case {
    const char* name;
    std::optional<std::string> body;
    const char* id;
    const char* title;
    const char* icon;
  };
  const Case cases[] = {
      {"valid", R"({"Id":"act-1","Title":"Rename","Icon":"fa:Light_Code"})", R"("act-1")", R"("Rename")",
       R"("fa:Light_Code")"},
      {"not action data", "{broken", "null", R"("Saved action")", "null"},
      {"id with a line break", R"({"Id":"a\nb","Icon":"  "})", "null", R"("Saved action")", "null"},
      {"bare id", "act-2", R"("act-2")", R"("Saved action")", "null"},
      {"no body", std::nullopt, "null", R"("Saved action")", "null"},
  };
  for (const Case& c : cases) {
    FavorRecord action = favorite(ClipKind::ActionClipItem, "Saved action");
    action.body_text = c.body;
    action.execute_param = "--fast";
    const json::Value detail = favor_item_detail_value(action, fake.services);
    EXPECT_EQ(text_of(detail, "actionId"), c.id) << c.name;
    EXPECT_EQ(text_of(detail, "actionTitle"), c.title) << c.name;
    EXPECT_EQ(text_of(detail, "actionIcon"), c.icon) << c.name;
    EXPECT_EQ(text_of(detail, "executeParam"), R"("--fast")") << c.name;
  }
  EXPECT_EQ(text_of(favor_item_detail_value(favorite(ClipKind::TextClipItem), fake.services), "executeParam"), "null");
}

}  // namespace
}  // namespace vantrell
