#include "core/list_items/item_detail.h"

#include <gtest/gtest.h>

#include <string>

#include "core/list_items/dto_test_services.h"

namespace vantrell {
namespace {

bool is_sha256_token(const std::string& token) {
  if (token.size() != 71 || !token.starts_with("sha256:")) return false;
  return token.find_first_not_of("0123456789ABCDEF", 7) == std::string::npos;
}

class ItemDetail : public ::testing::Test {
 protected:
  testing::DtoTestServices fake;
  ClipItemDetailDto build(const ClipRecord& r) { return to_clipboard_item_detail(r, fake.services); }
};

TEST_F(ItemDetail, RevisionTokenRules) {
  EXPECT_EQ(record_revision_token(""), "sha256:E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");

  ClipRecord record;
  record.id = "r1";
  record.body_text = "hello";
  const ClipItemDetailDto plain = build(record);
  EXPECT_TRUE(is_sha256_token(plain.revision)) << plain.revision;
  EXPECT_EQ(plain.revision, record_revision_token(plain.raw_json));
  EXPECT_EQ(plain.raw_json, clip_record_to_json(record));
  EXPECT_EQ(build(record).revision, plain.revision);  // the same record, the same token

  struct Case {
    const char* name;
    std::optional<std::string> storage_revision;
    bool kept;
  };
  const Case cases[] = {
      {"store revision", "core2:17:abc", true}, {"bare prefix", "core2:", true}, {"five bytes", "core2", false},
      {"another prefix", "core3:17", false},    {"absent", std::nullopt, false},
  };
  for (const Case& c : cases) {
    ClipRecord stored = record;
    stored.storage_revision = c.storage_revision;
    const std::string token = build(stored).revision;
    if (c.kept) {
      EXPECT_EQ(token, *c.storage_revision) << c.name;
    } else {
      EXPECT_EQ(token, plain.revision) << c.name;  // never part of the JSON text
    }
  }

  // Any written field changes the token.
  ClipRecord changed = record;
  changed.usage_count = 1;
  EXPECT_NE(build(changed).revision, plain.revision);
  changed = record;
  changed.perceptual_hash = "0";
  EXPECT_NE(build(changed).revision, plain.revision);
  changed = record;
  changed.create_time.nanos = 1;
  EXPECT_NE(build(changed).revision, plain.revision);
}

TEST_F(ItemDetail, FieldsByKind) {
  ClipRecord image;
  image.kind = ClipKind::ImageClipItem;
  image.image_path = "C:\\img\\a.png";
  const auto image_detail = build(image);
  EXPECT_TRUE(image_detail.file_paths.empty());
  EXPECT_EQ(image_detail.file_count, 0);
  EXPECT_FALSE(image_detail.body_text.has_value());
  EXPECT_FALSE(image_detail.text_length.has_value());
  EXPECT_NE(image_detail.raw_json.find(R"("imagePath":"C:\\img\\a.png")"), std::string::npos);
  EXPECT_EQ(image_detail.title, "");

  ClipRecord html;
  html.kind = ClipKind::HtmlClipItem;
  html.title = "  spaced  ";
  html.body_text = "a😀";
  html.html_data = "<b>a</b>";
  html.html_source_url = "   ";
  const auto html_detail = build(html);
  EXPECT_EQ(html_detail.title, "  spaced  ");
  EXPECT_FALSE(html_detail.html_source_url.has_value());
  EXPECT_EQ(html_detail.html_data, "<b>a</b>");
  EXPECT_EQ(html_detail.text_length, 2);
  EXPECT_FALSE(html_detail.qq_rich_text.has_value());

  ClipRecord files;
  files.kind = ClipKind::FileClipItem;
  files.body_text = "ignored";
  for (int i = 0; i < 14; ++i) files.file_paths.push_back(i == 3 ? " " : "C:\\f" + std::to_string(i));
  const auto file_detail = build(files);
  EXPECT_EQ(file_detail.file_count, 13);
  EXPECT_EQ(file_detail.file_paths.size(), 13u);
  EXPECT_FALSE(file_detail.body_text.has_value());
  EXPECT_EQ(file_detail.summary,
            "C:\\f0,C:\\f1,C:\\f2, ,C:\\f4,C:\\f5,C:\\f6,C:\\f7,C:\\f8,C:\\f9,C:\\f10,C:\\f11,C:\\f12,C:\\f13");

  ClipRecord rich;
  rich.kind = ClipKind::QQRichTextItem;
  rich.source_process_name = "QQ.exe";
  rich.qq_rich_text = "<X>";
  for (int i = 0; i < 30; ++i) *rich.qq_rich_text += (i ? "|t:" : "t:") + std::to_string(i);
  const auto rich_detail = build(rich);
  EXPECT_EQ(rich_detail.im_rich_segments.size(), 30u);
  EXPECT_EQ(rich_detail.im_rich_origin, "qq");
  EXPECT_EQ(rich_detail.qq_rich_text, rich.qq_rich_text);

  const json::Value written = clip_item_detail_to_value(rich_detail);
  EXPECT_EQ(written.as_object()->size(), 18u);
  EXPECT_EQ(written.as_object()->members()[8].key, "revision");
}

}  // namespace
}  // namespace vantrell
