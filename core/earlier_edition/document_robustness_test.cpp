#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/earlier_edition/read_document.h"
#include "core/earlier_edition/write_document.h"
#include "core/earlier_edition/test_support.h"

// Documents with every member swapped for values of the wrong shape: the
// readers answer with a message (never a crash), and whatever the write-back
// returns reads back.
namespace vantrell {
namespace {

using testing::json_of;

const char* const kOddValues[] = {
    "null", "true", "1.5", "-1", "2147483648", "\"\"", "\" \"", "\"x\"", "[]", "[1]", "[\"a\"]", "{}",
    "{\"IsInImageDir\":true}", "\"2024-11-03 01:30:00\"", "\"0001-01-01T00:00:00\"", "100", "30", "\"directory\"",
};

const char* const kDocuments[] = {
    R"({"Id":"a","Item":{"ObjType":1,"Text":"t"},"CreateTime":"2024-05-23T05:25:27Z","Title":"T","IsTop":true})",
    R"({"Id":"a","Item":{"ObjType":3,"ImagePath":"a.png","RSource":{"IsInImageDir":true,"RPath":"r"},"ImageHash":"h"},)"
    R"("CreateTime":"2024-03-10 12:00:00","UpdateTime":null,"SubIndex":2})",
    R"({"Id":"a","Item":{"Type":30,"FileList":["C:\\d"]},"CreateTime":"2024-05-23T05:25:27Z","Children":["x"]})",
    R"({"Id":"a","Item":{"ObjType":65,"ActionItem":{"Id":"x"},"ExecuteParam":"p"},"CreateTime":"2024-05-23T05:25:27Z"})",
    R"({"Id":"a","Item":{"ObjType":100},"CreateTime":"2024-05-23T05:25:27Z","Children":["x"],"ParentId":"p"})",
    R"({"Id":"a","LastUseTime":"2024-05-23T05:25:27Z","UsageCount":3})",
};

const char* const kRecords[] = {
    R"({"id":"a","kind":"text","bodyText":"b","children":[]})",
    R"({"id":"a","kind":"image","imagePath":"C:\\x.png","createTime":0})",
    R"({"id":"a","kind":"Directory","filePaths":"[\"C:\\\\d\"]","is_folder":0})",
    R"({"id":"a","kind":"ActionClipItem","bodyText":"{\"Id\":\"y\"}"})",
    R"({"id":"a","kind":"FavoriteClipItem","children":["c"],"name":"N"})",
};

// Every variant of a document with one member (at the top or inside an
// object member) replaced by an odd value.
std::vector<json::Value> variants(const json::Value& document) {
  std::vector<json::Value> out;
  const json::Object& top = *document.as_object();
  for (std::size_t i = 0; i < top.size(); ++i) {
    for (const char* odd : kOddValues) {
      json::Value copy = document;
      copy.as_object()->members()[i].value = json_of(odd);
      out.push_back(std::move(copy));
    }
    const json::Object* inner = top.members()[i].value.as_object();
    if (inner == nullptr) continue;
    for (std::size_t j = 0; j < inner->size(); ++j) {
      for (const char* odd : kOddValues) {
        json::Value copy = document;
        copy.as_object()->members()[i].value.as_object()->members()[j].value = json_of(odd);
        out.push_back(std::move(copy));
      }
    }
  }
  return out;
}

TEST(DocumentRobustness, OddMembersGiveMessagesAndWritesReadBack) {
  const DocumentTimeZone zone = testing::zone("America/New_York");
  int written = 0;
  for (const char* text : kDocuments) {
    for (const json::Value& document : variants(json_of(text))) {
      auto clip = read_clip_document("a", document, zone);
      EXPECT_TRUE(clip || !clip.error().message.empty());
      auto favorite = read_favor_document("a", document, zone);
      EXPECT_TRUE(favorite || !favorite.error().message.empty());
      auto usage = read_usage_document("a", document, zone);
      EXPECT_TRUE(usage || !usage.error().message.empty());
      for (const char* record : kRecords) {
        for (std::string_view table : {"clip_item", "favor_item"}) {
          auto result = write_document(table, json_of(record), &document, zone);
          if (!result) {
            EXPECT_FALSE(result.error().message.empty());
            continue;
          }
          ++written;
          const json::Value rewritten(*result);
          const bool reads = table == "clip_item" ? read_clip_document("a", rewritten, zone).has_value()
                                                  : read_favor_document("a", rewritten, zone).has_value();
          EXPECT_TRUE(reads) << testing::compact(rewritten);
        }
      }
    }
  }
  EXPECT_GT(written, 100);
}

}  // namespace
}  // namespace vantrell
