#include "core/requests/item_edits.h"

#include <gtest/gtest.h>

#include "core/clipboard_formats/cf_html.h"
#include "core/host/host_events.h"
#include "core/host/host_test_support.h"
#include "core/json/json_reader.h"
#include "core/model/content_hash.h"
#include "core/model/clip_record_builders.h"
#include "core/records/host_reply.h"
#include "core/store/history_records.h"

namespace vantrell {
namespace {

class ItemEditsTest : public testing::HostTest {
 protected:
  ItemEditsTest() { host_ = open(); }

  ClipRecord insert(ClipRecord record) {
    auto store = store_handle(*host_.shared).lock();
    EXPECT_TRUE(insert_clip_records(*store, {record}).has_value());
    return record;
  }
  ClipRecord stored(std::string_view id) {
    auto store = store_handle(*host_.shared).lock();
    return *get_clip_record(*store, id);
  }
  Result<json::Value> patch(std::string_view id, std::string_view fields) {
    std::string text = R"({"id": ")";
    text.append(id).append("\"").append(fields).append("}");
    return patch_item(host_, *json::json_from_slice(text));
  }
  static std::string revision_of(const json::Value& detail) { return *detail.find("revision")->as_string(); }

  Host host_;
};

TEST_F(ItemEditsTest, RevisionGuardsAgainstLostUpdates) {
  const ClipRecord text = insert(new_text_record("before", "notepad.exe"));
  // Without a revision an older-layout item is written unchecked.
  auto first = patch(text.id, R"(, "bodyText": "after")");
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_EQ(*stored(text.id).body_text, "after");
  EXPECT_EQ(stored(text.id).content_hash, content_hash_text("after"));

  const std::string revision = revision_of(*first);
  auto second = patch(text.id, R"(, "bodyText": "again", "expectedRevision": ")" + revision + "\"");
  ASSERT_TRUE(second) << second.error().message;
  EXPECT_NE(revision_of(*second), revision);

  // The old revision now conflicts, and nothing changes.
  auto stale = patch(text.id, R"(, "bodyText": "lost", "expectedRevision": ")" + revision + "\"");
  ASSERT_FALSE(stale);
  EXPECT_EQ(classify_host_error(stale.error().message).code, "WRITE_CONFLICT");
  EXPECT_EQ(*stored(text.id).body_text, "again");

  EXPECT_EQ(patch("missing", "").error().message, "Item not found.");
}

TEST_F(ItemEditsTest, FieldsApplyOnlyToTheirKinds) {
  ClipRecord titled = new_text_record("t", "");
  titled.title = "old";
  insert(titled);
  ASSERT_TRUE(patch(titled.id, R"(, "title": 5, "filePaths": ["C:\\x"])"));
  EXPECT_EQ(stored(titled.id).title, "old");  // a number leaves it; file paths ignored on text
  EXPECT_TRUE(stored(titled.id).file_paths.empty());
  ASSERT_TRUE(patch(titled.id, R"(, "title": "   ")"));
  EXPECT_FALSE(stored(titled.id).title.has_value());

  ClipRecord image = new_text_record("", "");
  image.kind = ClipKind::ImageClipItem;
  image.body_text.reset();
  insert(image);
  ASSERT_TRUE(patch(image.id, R"(, "bodyText": "ignored")"));
  EXPECT_FALSE(stored(image.id).body_text.has_value());

  ClipRecord files = new_text_record("", "");
  files.kind = ClipKind::FileClipItem;
  files.file_paths = {"C:\\old"};
  insert(files);
  ASSERT_TRUE(patch(files.id, R"(, "filePaths": ["  C:\\a.txt ", "", 3, "C:\\b.txt  "])"));
  const std::vector<std::string> expected = {"C:\\a.txt", "C:\\b.txt"};
  EXPECT_EQ(stored(files.id).file_paths, expected);
  EXPECT_EQ(stored(files.id).content_hash, content_hash_files(expected));
}

TEST_F(ItemEditsTest, SourceUrlAloneRewritesTheStoredHeaderAndAnnounces) {
  ClipRecord html = new_text_record("x", "");
  html.kind = ClipKind::HtmlClipItem;
  html.html_data = build_cf_html("<b>x</b>", "https://old.example/");
  html.html_source_url = "https://old.example/";
  insert(html);
  take_pending_host_events(host_);
  ASSERT_TRUE(patch(html.id, R"(, "htmlSourceUrl": "https://new.example/")"));
  const ClipRecord after = stored(html.id);
  EXPECT_EQ(cf_html_source_url(*after.html_data), "https://new.example/");
  EXPECT_EQ(after.html_source_url, "https://new.example/");
  EXPECT_EQ(take_pending_host_events(host_).events.front().name, "clipChanged");
}

}  // namespace
}  // namespace vantrell
