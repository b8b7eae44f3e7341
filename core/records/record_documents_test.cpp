// The document forms of the history and favourite records, the drag
// receipt and the reopen exclusion, checked against their key tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/records/clip_record.h"
#include "core/records/favor_list_item.h"
#include "core/records/favor_record.h"
#include "core/records/favorite_drag_state.h"
#include "core/records/reopen_records.h"

// GCC 12 sees overlapping copies inside std::string's inlined code in this file (its bug 105329): false positives.
#pragma GCC diagnostic ignored "-Wrestrict"

namespace vantrell {
namespace {

using Keys = std::vector<std::string>;

Keys keys_of(const json::Value& value) {
  Keys keys;
  for (const json::Member& m : *value.as_object()) keys.push_back(m.key);
  return keys;
}

TEST(RecordDocuments, KeysInTableOrder) {
  EXPECT_EQ(keys_of(clip_record_to_value(ClipRecord{})),
            (Keys{"id", "kind", "title", "bodyText", "htmlData", "htmlSourceUrl", "qqRichText", "filePaths", "imagePath",
                  "isTop", "subIndex", "createTime", "updateTime", "sourceProcessName", "contentHash", "lastAccess",
                  "usageCount", "executeParam", "description", "perceptualHash"}));
  EXPECT_EQ(keys_of(favor_record_to_value(FavorRecord{})),
            (Keys{"id", "parentId", "isFolder", "name", "kind", "bodyText", "filePaths", "imagePath", "children",
                  "createTime", "updateTime", "sourceClipId", "htmlData", "htmlSourceUrl", "qqRichText",
                  "sourceProcessName", "subIndex", "icon", "executeParam"}));
  EXPECT_EQ(keys_of(favor_item_dto_to_value(FavorItemDto{})),
            (Keys{"id", "parentId", "title", "summary", "kind", "isFolder", "childrenCount", "createTime", "updateTime",
                  "sourceProcessName", "fileCount", "filePaths", "textLength", "imRichOrigin", "imRichSegments"}));
}

TEST(RecordDocuments, FavouriteTextAndValueAgree) {
  FavorRecord folder;
  folder.id = "f1";
  folder.is_folder = true;
  folder.name = "Folder \"quoted\"";
  folder.kind = ClipKind::QQRichTextItem;
  folder.create_time = UtcDateTime::from_unix_ms(1'714'552'200'123);
  folder.update_time = UtcDateTime{1'714'552'200, 123'456'000};
  folder.storage_revision = "7";  // never written
  const json::Value value = favor_record_to_value(folder);
  EXPECT_EQ(favor_record_to_json(folder), json::json_to_vec(value));
  EXPECT_TRUE(value.find("parentId")->is_null());
  EXPECT_EQ(json::json_to_vec(*value.find("children")), "[]");
  EXPECT_EQ(*value.find("kind")->as_string(), "QQRichTextItem");
  EXPECT_EQ(*value.find("createTime")->as_string(), "2024-05-01T08:30:00.123Z");
  EXPECT_EQ(*value.find("updateTime")->as_string(), "2024-05-01T08:30:00.123456Z");
  EXPECT_TRUE(clip_record_to_value(ClipRecord{}).find("lastAccess")->is_null());
}

std::string read_exclusion(std::string_view text) {
  json::Reader reader(text);
  auto rule = reopen_exclusion_from_json(reader);
  if (!rule) return "error: " + rule.error().message;
  if (auto end = reader.finish(); !end) return "error: " + end.error().message;
  return reopen_exclusion_to_json(*rule);
}

std::string read_receipt(std::string_view text) {
  auto receipt = favorite_drag::receipt_from_json(text);
  return receipt ? favorite_drag::receipt_to_json(*receipt) : "error: " + receipt.error().message;
}

TEST(RecordDocuments, ExclusionAndReceiptReaders) {
  const std::string rule = R"({"path":"C:\\x","includeChildren":false,"revision":"r"})";
  const std::vector<std::pair<std::string, std::string>> exclusions = {
      {rule, rule},
      {R"({"revision":"r","path":"C:\\x","includeChildren":false})", rule},
      {R"( {"path":"C:\\x","note":[1,{}],"includeChildren":false,"revision":"r"} )", rule},
      {R"(["C:\\x",false,"r"])", rule},
      {R"({"path":"C:\\x","includeChildren":false})", "error: missing field `revision`"},
      {R"({"path":"a","path":"a","includeChildren":false,"revision":"r"})", "error: duplicate field `path`"},
      {R"({"path":"C:\\x","includeChildren":0,"revision":"r"})", "error: invalid type"},
      {R"(["C:\\x",false])", "error: invalid length 2, expected struct ReopenExclusion with 3 elements"},
      {R"(["C:\\x",false,"r",1])", "error: trailing characters"},
      {"7", "error: invalid type"},
      {"", "error: EOF"},
  };
  for (const auto& [text, expected] : exclusions) {
    EXPECT_TRUE(read_exclusion(text).starts_with(expected)) << text << " -> " << read_exclusion(text);
  }

  const std::vector<std::pair<std::string, std::string>> receipts = {
      {R"({"operation_id":"o","request_hash":"h","result":null})", R"({"operation_id":"o","request_hash":"h","result":null})"},
      {R"({"result":{"z":1,"a":[1.50,-0]},"request_hash":"h","operation_id":"o"})",
       R"({"operation_id":"o","request_hash":"h","result":{"z":1,"a":[1.50,-0]}})"},
      {R"(["o","h",12345678901234567890])", R"({"operation_id":"o","request_hash":"h","result":12345678901234567890})"},
      {R"(["o","h"])", "error: invalid length 2, expected struct Receipt with 3 elements"},
      {R"(["o","h",1,2])", "error: trailing characters"},
      {R"({"operation_id":"o","request_hash":"h"})", "error: missing field `result`"},
  };
  for (const auto& [text, expected] : receipts) {
    EXPECT_TRUE(read_receipt(text).starts_with(expected)) << text << " -> " << read_receipt(text);
  }
}

}  // namespace
}  // namespace vantrell
