// Records of the newer layout leave the store with their rich-edit documents
// and HTML resolved under the data root, through the real document readers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/clipboard_formats/cf_html.h"
#include "core/model/content_hash.h"
#include "core/store/newer_layout_test_support.h"
#include "core/store/record_dispatch.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;

class NewerLayoutOutputTest : public testing::StoreTest {
 protected:
  HistoryStore store = testing::open_isolated_newer_layout_store(fs(), clock());

  void SetUp() override {
    ASSERT_TRUE(fs().create_directory_all("C:\\Newer\\Image\\2024"));
    ASSERT_TRUE(fs().write_file("C:\\Newer\\Image\\2024\\a.png", "png"));
  }

  static ClipRecord rich_record(std::string rich_text) {
    ClipRecord record = testing::text_record("rich", 1);
    record.kind = ClipKind::QQRichTextItem;
    record.source_process_name = "QQ.exe";
    record.qq_rich_text = std::move(rich_text);
    return record;
  }

  static std::string code_of(const Result<ClipRecord>& result) { return result ? "" : result.error().message; }
};

TEST_F(NewerLayoutOutputTest, RichEditImagesResolveUnderTheDataRoot) {
  const ClipRecord record = rich_record(
      R"(<QQRichEditFormat><EditElement type="0"><![CDATA[look ]]></EditElement>)"
      R"(<EditElement type="1" filepath="2024\a.png" shortcut=""/></QQRichEditFormat>)");
  auto localized = localize_record_content(store, record);
  ASSERT_TRUE(localized.has_value()) << localized.error().to_string();
  const std::string expected =
      R"(<QQRichEditFormat><EditElement type="0"><![CDATA[look ]]></EditElement>)"
      R"(<EditElement type="1" filepath="C:\Newer\Image\2024\a.png" shortcut=""/></QQRichEditFormat>)";
  EXPECT_EQ(localized->qq_rich_text, expected);
  EXPECT_EQ(localized->content_hash, content_hash_text("qq:" + expected));

  auto prepared = prepare_record_for_output(store, record);
  ASSERT_TRUE(prepared.has_value()) << prepared.error().to_string();
  EXPECT_EQ(prepared->qq_rich_text, expected);

  // A missing image makes the record unusable for output; localising alone
  // does not open files.
  const ClipRecord missing = rich_record(
      R"(<QQRichEditFormat><EditElement type="1" filepath="2024\gone.png"/></QQRichEditFormat>)");
  EXPECT_TRUE(localize_record_content(store, missing).has_value());
  EXPECT_FALSE(prepare_record_for_output(store, missing).has_value());

  EXPECT_EQ(code_of(localize_record_content(store, rich_record("<QQRichEditFormat><EditElement"))),
            "invalid_im_output_document");
}

TEST_F(NewerLayoutOutputTest, ClipboardHtmlIsRewrappedWithItsSourceUrl) {
  ClipRecord record = testing::text_record("html", 1);
  record.kind = ClipKind::HtmlClipItem;
  record.html_data = build_cf_html(R"(<p>x<img src="2024/a.png"></p>)", "file:///C:/pages/page.html");
  auto prepared = prepare_record_for_output(store, record);
  ASSERT_TRUE(prepared.has_value()) << prepared.error().to_string();
  ASSERT_TRUE(is_cf_html(*prepared->html_data));
  EXPECT_EQ(cf_html_source_url(*prepared->html_data), "file:///C:/pages/page.html");
  EXPECT_THAT(*prepared->html_data, HasSubstr("file:///C:/Newer/Image/2024/a.png"));
  const auto fragment = extract_cf_html_fragment(*prepared->html_data);
  ASSERT_TRUE(fragment.has_value());
  EXPECT_THAT(prepared->html_data->substr(fragment->first, fragment->second - fragment->first), HasSubstr("<img"));

  // A web page's HTML keeps its relative references.
  record.html_source_url = "HTTPS://example.com/page";
  auto remote = localize_record_content(store, record);
  ASSERT_TRUE(remote.has_value()) << remote.error().to_string();
  EXPECT_EQ(remote->html_data, record.html_data);
}

}  // namespace
}  // namespace vantrell
