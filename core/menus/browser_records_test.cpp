#include "core/menus/browser_records.h"

#include <gtest/gtest.h>

#include "core/json/json_codec.h"

namespace vantrell {
namespace {

TEST(BrowserRecords, FixturesReadAndWriteWithTheirKeys) {
  const std::string entry_text =
      R"({"name":"a.png","path":"C:\\d\\a.png","kind":"image","isDir":false,"sizeBytes":5,"modifiedUnixMs":-1})";
  auto entry = json::from_text<BrowserEntry>(entry_text);
  ASSERT_TRUE(entry) << entry.error().to_string();
  EXPECT_EQ(entry->size_bytes, 5u);
  EXPECT_EQ(entry->modified_unix_ms, -1);
  EXPECT_EQ(json::to_text(*entry), entry_text);

  const std::string folder = R"({"name":"A","path":"C:\\d\\A","kind":"folder","isDir":true,"sizeBytes":null})";
  auto read_folder = json::from_text<BrowserEntry>(folder);
  ASSERT_TRUE(read_folder) << read_folder.error().to_string();
  EXPECT_EQ(read_folder->modified_unix_ms, std::nullopt);

  auto listing = json::from_text<BrowserListing>(R"({"path":"C:\\d","entries":[)" + entry_text + "]}");
  ASSERT_TRUE(listing) << listing.error().to_string();
  EXPECT_FALSE(listing->truncated);

  const std::string home_text =
      R"({"places":[{"name":"Desktop","path":"C:\\Users\\me\\Desktop","kind":"desktop"}],)"
      R"x("drives":[{"name":"Data (D:)","path":"D:\\","kind":"fixed","system":false,)x"
      R"x("capacity":{"freeBytes":1,"totalBytes":2}}]})x";
  auto home = json::from_text<BrowserHome>(home_text);
  ASSERT_TRUE(home) << home.error().to_string();
  EXPECT_EQ(home->drives.at(0).capacity, (BrowserCapacity{1, 2}));
  EXPECT_EQ(json::to_text(*home), home_text);
}

}  // namespace
}  // namespace vantrell
