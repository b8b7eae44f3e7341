#include "core/host/request_params.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/clipboard_formats/cf_html.h"
#include "core/host/host_test_desktop.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "core/list_items/item_detail.h"

namespace vantrell {
namespace {

json::Value parse(std::string_view text) { return *json::json_from_slice(text); }

TEST(RequestParams, RequireStringParam) {
  EXPECT_EQ(require_string_param(parse(R"({"path": " "})"), "path"), " ");
  for (std::string_view params : {R"({"path": ""})", R"({"path": 1})", R"({})", R"([])", "null"}) {
    auto missing = require_string_param(parse(params), "path");
    ASSERT_FALSE(missing) << params;
    EXPECT_EQ(missing.error().message, "path is required.");
  }
}

TEST(RequestParams, JsonParamsLookupReadsTheFirstUsableAlias) {
  constexpr std::string_view kAliases[] = {"a", "b"};
  const std::pair<std::string_view, std::int64_t> cases[] = {
      {R"({"a": 123})", 123},
      {R"({"a": "123"})", 123},
      {R"({"a": "+123"})", 123},
      {R"({"a": "-5"})", -5},
      {R"({"a": "12a", "b": 7})", 7},
      {R"({"a": " 12", "b": 7})", 7},
      {R"({"a": "", "b": 7})", 7},
      {R"({"a": 1.5, "b": 7})", 7},
      {R"({"a": 1e3, "b": 7})", 7},
      {R"({"a": true, "b": 7})", 7},
      {R"({"a": 18446744073709551615})", -1},
      {R"({"a": "18446744073709551615", "b": 7})", 7},
      {R"({"a": -9223372036854775809, "b": 7})", 7},
      {R"({"a": 18446744073709551616})", 0},
      {R"({"c": 5})", 0},
      {R"([5])", 0},
  };
  for (const auto& [params, expected] : cases) {
    EXPECT_EQ(json_params_lookup(parse(params), kAliases), expected) << params;
  }
}

TEST(RequestParams, InitialPathAndTitle) {
  EXPECT_EQ(parse_initial_path_param(parse(R"({"initialPath": "  C:\\x "})")), "C:\\x");
  EXPECT_EQ(parse_initial_path_param(parse(R"({"InitialPath": "C:\\y"})")), "C:\\y");
  EXPECT_EQ(parse_initial_path_param(parse(R"({"initialPath": 1, "InitialPath": "C:\\y"})")), std::nullopt);
  EXPECT_EQ(parse_initial_path_param(parse(R"({"initialPath": "  "})")), std::nullopt);

  EXPECT_TRUE(std::holds_alternative<TitleNotGiven>(*parse_title_param(nullptr, true)));
  const json::Value null_value;
  EXPECT_TRUE(std::holds_alternative<TitleCleared>(*parse_title_param(&null_value, true)));
  const json::Value blanks(" \t");
  EXPECT_TRUE(std::holds_alternative<TitleCleared>(*parse_title_param(&blanks, true)));
  const json::Value word(" word ");
  EXPECT_EQ(std::get<std::string>(*parse_title_param(&word, true)), "word");
  EXPECT_EQ(std::get<std::string>(*parse_title_param(&word, false)), " word ");
  const json::Value number(3);
  auto refused = parse_title_param(&number, true);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "标题必须是字符串或 null。");
}

TEST(RequestParams, TimeFilters) {
  EXPECT_EQ(parse_time_filter_text(" 2024-05-23T05:25:27+02:00 "), (UtcDateTime{1716434727, 0}));
  // A date alone is local midnight (the test machine's zone; UTC in CI).
  auto date = parse_time_filter_text("2024-05-23");
  ASSERT_TRUE(date);
  EXPECT_LE(std::abs(date->unix_seconds - 1716422400), 14 * 3600);
  // Without an offset a date and time is UTC.
  EXPECT_EQ(parse_time_filter_text("2024-05-23T05:25:27"), (UtcDateTime{1716441927, 0}));
  for (std::string_view none : {"", "  ", "2024-13-01", "2024-02-30", "yesterday", "2024-5", "2024-+5-01",
                                "2024-02-30T00:00:00", "2024-05-23T", "2024-05-23T25:00:00", "2024-05-23T05:25"}) {
    EXPECT_EQ(parse_time_filter_text(none), std::nullopt) << none;
  }
  const json::Value number(5);
  EXPECT_EQ(parse_time_filter_value(&number), std::nullopt);
  EXPECT_EQ(parse_time_filter_value(nullptr), std::nullopt);
}

TEST(RequestParams, RevisionChecks) {
  ClipRecord record;
  record.id = "r1";
  const std::string current = record_revision_token(clip_record_to_json(record));
  const std::string missing = "WRITE_CONFLICT:新存储编辑缺少修订值，请重新读取后保存。";
  const std::string changed = "WRITE_CONFLICT:条目已在另一窗口中更改，本次操作未保存。请刷新数据后再试。";
  struct Case {
    std::string params;
    std::optional<std::string> stored;
    std::string refusal;  // empty: accepted
  };
  const Case cases[] = {
      {R"({})", "core2:abc", missing},
      {R"({"expectedRevision": 5})", "core2:abc", missing},
      {R"({"expectedRevision": "core2:abd"})", "core2:abc", changed},
      {R"({"expectedRevision": "core2:abc"})", "core2:abc", ""},
      {R"({})", std::nullopt, ""},
      {R"([])", "rev", ""},
      {R"({"expectedRevision": ")" + current + R"("})", std::nullopt, ""},
      {R"({"expectedRevision": "sha256:00"})", std::nullopt, changed},
  };
  for (const Case& c : cases) {
    auto checked = check_clip_revision(parse(c.params), record, c.stored);
    EXPECT_EQ(checked ? "" : checked.error().message, c.refusal) << c.params;
  }
  FavorRecord favorite;
  EXPECT_FALSE(check_favorite_revision(parse(R"({})"), favorite, "core2:x"));
}

TEST(RequestParams, ErrorTextsAndSmallHelpers) {
  EXPECT_EQ(describe_store_error(Error::not_found("x")), "Item not found.");
  EXPECT_EQ(describe_favorite_error(Error::not_found("x")), "Favorite not found.");
  EXPECT_EQ(describe_panel_item_error(Error::not_found("x")), "Panel item not found.");
  EXPECT_EQ(describe_panel_folder_error(Error::not_found("x")), "Panel folder not found.");
  EXPECT_EQ(describe_store_error(Error::sqlite("database is locked")), "sqlite: database is locked");

  EXPECT_TRUE(is_copy_click_action("COPY"));
  EXPECT_TRUE(is_paste_click_action("paste"));
  EXPECT_FALSE(is_paste_click_action("open"));

  ClipRecord files;
  files.kind = ClipKind::FileClipItem;
  files.file_paths = {"C:\\a.txt", "C:\\b.txt"};
  EXPECT_EQ(record_primary_path(files), "C:\\a.txt");
  ClipRecord image;
  image.kind = ClipKind::ImageClipItem;
  image.image_path = "C:\\i.png";
  EXPECT_EQ(record_primary_path(image), "C:\\i.png");
  EXPECT_EQ(record_primary_path(ClipRecord{}), "");

  std::string first = "old";
  std::optional<std::string> second = "kept";
  apply_optional_pair({"", ""}, first, second);
  EXPECT_EQ(first, "");
  EXPECT_EQ(second, "kept");
  apply_optional_pair({"new", "set"}, first, second);
  EXPECT_EQ(second, "set");
}

TEST(RequestParams, FileSizes) {
  const std::pair<std::uint64_t, std::string_view> cases[] = {
      {0, "0B"},         {512, "512B"},      {1023, "1023B"}, {1536, "1.5KB"},
      {2048, "2KB"},     {1'000'000, "976.56KB"}, {1'048'575, "1024KB"}, {1'048'576, "1MB"},
      {1ull << 50, "1024TB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(format_file_size(bytes), text) << bytes;
}

TEST(RequestParams, HtmlAndSourceUrlStayInStep) {
  using Opt = std::optional<std::string>;
  // New HTML with a new URL: the header names it and the URL is stored.
  Opt html;
  Opt url;
  resolve_html_source_url(html, url, "<b>x</b>", "https://a.example/");
  ASSERT_TRUE(html && is_cf_html(*html));
  EXPECT_EQ(cf_html_source_url(*html), "https://a.example/");
  EXPECT_EQ(url, "https://a.example/");

  // New HTML alone keeps the stored URL, and the merged text keeps the header.
  resolve_html_source_url(html, url, "<i>y</i>", std::nullopt);
  EXPECT_NE(html->find("<i>y</i>"), std::string::npos);
  EXPECT_EQ(cf_html_source_url(*html), "https://a.example/");
  EXPECT_EQ(url, "https://a.example/");

  // A URL alone rewrites the header of stored CF_HTML; plain HTML is left as it is.
  resolve_html_source_url(html, url, std::nullopt, "https://b.example/");
  EXPECT_EQ(cf_html_source_url(*html), "https://b.example/");
  EXPECT_EQ(url, "https://b.example/");
  Opt plain = "<p>plain</p>";
  Opt plain_url;
  resolve_html_source_url(plain, plain_url, std::nullopt, "https://c.example/");
  EXPECT_EQ(plain, "<p>plain</p>");
  EXPECT_EQ(plain_url, "https://c.example/");

  // Without a stored URL, the new HTML's own SourceURL is taken.
  Opt bare;
  Opt bare_url;
  resolve_html_source_url(bare, bare_url, build_cf_html("<u>z</u>", "https://d.example/"), std::nullopt);
  EXPECT_EQ(bare_url, "https://d.example/");

  // Neither given: nothing changes.
  Opt same = "x";
  Opt same_url = "u";
  resolve_html_source_url(same, same_url, std::nullopt, std::nullopt);
  EXPECT_EQ(same, "x");
  EXPECT_EQ(same_url, "u");
}

TEST(RequestParams, NonEmptyLines) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(non_empty_lines("\n\r\r\n \nlast\r\r"), (Lines{" ", "last"}));
  EXPECT_EQ(non_empty_lines(""), Lines{});
  EXPECT_EQ(non_empty_lines("\n\n\r\n"), Lines{});
  EXPECT_EQ(non_empty_lines("a\r\nb"), (Lines{"a", "b"}));
}

class FileEntryWalkTest : public testing::HostDesktopTest {};

TEST_F(FileEntryWalkTest, DescribesEachPathAndNeverFails) {
  auto& fs = *sim_.desktop.fs;
  ASSERT_TRUE(fs.create_directory_all("C:\\data\\folder"));
  ASSERT_TRUE(fs.write_file("C:\\data\\a.txt", std::string(1536, 'x')));
  const std::vector<std::string> paths = {" C:\\data\\a.txt ", "  ", "C:\\data\\folder", "C:\\data\\gone.txt",
                                          "C:\\refused.txt"};
  FileEntryWalk walk(fs,
                     [](std::string_view path) -> Result<std::string> {
                       if (path == "C:\\refused.txt") return fail(Error::other("refused"));
                       return std::string(path);
                     },
                     paths);
  std::vector<std::string> entries;
  while (auto entry = walk.next_file_entry()) entries.push_back(json::json_to_vec(file_entry_to_value(*entry)));
  EXPECT_THAT(entries,
              ::testing::ElementsAre(
                  R"({"path":"C:\\data\\a.txt","name":"a.txt","exists":true,"sizeBytes":1536,"sizeText":"1.5KB"})",
                  R"({"path":"C:\\data\\folder","name":"folder","exists":true,"sizeBytes":null,"sizeText":""})",
                  R"({"path":"C:\\data\\gone.txt","name":"gone.txt","exists":false,"sizeBytes":null,"sizeText":""})",
                  R"({"path":"C:\\refused.txt","name":"refused.txt","exists":false,"sizeBytes":null,"sizeText":""})"));
}

}  // namespace
}  // namespace vantrell
