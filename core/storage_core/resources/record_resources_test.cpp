#include "core/storage_core/resources/record_resources.h"

#include <gtest/gtest.h>

#include "core/model/content_hash.h"
#include "core/storage_core/resources/image_staging.h"
#include "core/storage_core/resources/resource_test_drive.h"

namespace vantrell {
namespace {

using testing::code_of;

// Stand-ins for the document formats: a rich-edit text is a list of
// "img:<path>", "file:<path>" or "text:<words>" items joined by "|" ("bad"
// does not parse); documents containing "LOCAL" get it rewritten to
// "RESOLVED", and "BROKEN" fails with the rewriter's own refusal.
struct FakeDocuments {
  std::vector<std::string> processes_seen;
  std::vector<bool> remote_flags;

  RecordDocumentOps ops() {
    RecordDocumentOps ops;
    ops.map_rich_edit_paths = [this](std::string_view text, std::string_view process,
                                     const ResourcePathMapper& map_path) -> Result<std::string> {
      processes_seen.emplace_back(process);
      if (text == "bad") return fail(Error::core_storage("invalid_im_output_document"));
      std::string out;
      std::size_t start = 0;
      while (start <= text.size()) {
        std::size_t end = std::min(text.find('|', start), text.size());
        std::string item(text.substr(start, end - start));
        for (std::string_view kind : {"img:", "file:"}) {
          if (item.starts_with(kind) && item.size() > kind.size()) {
            auto mapped = map_path(std::string_view(item).substr(kind.size()));
            if (!mapped) return fail(mapped.error());
            item = std::string(kind) + *mapped;
          }
        }
        out += (start > 0 ? "|" : "") + item;
        start = end + 1;
      }
      return out;
    };
    auto rewrite = [this](std::string_view document, ImageSourceDocumentKind, bool remote, std::string_view,
                          const ResourceContext&) -> Result<std::string> {
      remote_flags.push_back(remote);
      if (document.find("BROKEN") != std::string_view::npos) return fail(Error::core_storage("tag_not_closed"));
      std::string out(document);
      if (auto at = out.find("LOCAL"); at != std::string::npos) out.replace(at, 5, "RESOLVED");
      return out;
    };
    ops.rewrite_document_image_sources = rewrite;
    ops.check_document_image_sources = rewrite;
    ops.is_cf_html_text = [](std::string_view text) { return text.starts_with("Version:"); };
    ops.cf_html_source_url = [](std::string_view text) -> std::optional<std::string> {
      if (text.find("SourceURL:https://src") == std::string_view::npos) return std::nullopt;
      return std::string("https://src");
    };
    ops.build_cf_html = [](std::string_view html, const std::optional<std::string>& url) {
      return "Version:fresh[" + url.value_or("none") + "]" + std::string(html);
    };
    return ops;
  }
};

class RecordResourcesTest : public testing::ResourceDriveTest {
 protected:
  void SetUp() override {
    ResourceDriveTest::SetUp();
    make_folder("C:\\Root\\Image");
  }
  FakeDocuments documents_;
  RecordDocumentOps ops_ = documents_.ops();
  const ResourceContext context_{"C:\\Root", {"D:\\Old"}};
};

TEST_F(RecordResourcesTest, ARecordWithoutResourcesComesBackUnchanged) {
  ClipRecord record;
  record.id = "id";
  record.body_text = "text";
  record.storage_revision = "core2:7";
  auto localized = localize_record_resources(record, context_, ops_);
  ASSERT_TRUE(localized);
  EXPECT_EQ(*localized, record);
  auto prepared = prepare_record_resources(fs(), record, context_, ops_);
  ASSERT_TRUE(prepared);
  ClipRecord expected = record;
  expected.storage_revision.reset();
  EXPECT_EQ(*prepared, expected);
}

TEST_F(RecordResourcesTest, ImagePathsResolveUnderTheSelectedRoot) {
  const std::pair<const char*, const char*> cases[] = {
      {"2024\\a.png", "C:\\Root\\Image\\2024\\a.png"},
      {"D:\\Old\\Image\\b.png", "C:\\Root\\Image\\b.png"},
      {"file:///C:/Root/Image/c.png", "C:\\Root\\Image\\c.png"},
      {"E:\\x.png", "unmapped_external_resource"},
  };
  for (const auto& [stored, expected] : cases) {
    ClipRecord record;
    record.kind = ClipKind::ImageClipItem;
    record.image_path = stored;
    auto localized = localize_record_resources(record, context_, ops_);
    EXPECT_EQ(localized ? *localized->image_path : localized.error().message, expected) << stored;
    EXPECT_EQ(record.image_path, stored);
  }
}

TEST_F(RecordResourcesTest, RichEditDocumentsAreLocalisedAndRehashed) {
  ClipRecord record;
  record.kind = ClipKind::QQRichTextItem;
  record.source_process_name = "QQ.exe";
  record.qq_rich_text = "text:hi|img:2024\\a.png|file:D:\\Old\\Image\\doc.txt|img:";
  record.content_hash = "old";
  auto localized = localize_record_resources(record, context_, ops_);
  ASSERT_TRUE(localized) << code_of(localized);
  const std::string expected = "text:hi|img:C:\\Root\\Image\\2024\\a.png|file:C:\\Root\\Image\\doc.txt|img:";
  EXPECT_EQ(localized->qq_rich_text, expected);
  EXPECT_EQ(localized->content_hash, content_hash_text("qq:" + expected));
  EXPECT_EQ(documents_.processes_seen, std::vector<std::string>{"QQ.exe"});

  record.kind = ClipKind::HtmlClipItem;
  auto html_kind = localize_record_resources(record, context_, ops_);
  ASSERT_TRUE(html_kind);
  EXPECT_EQ(html_kind->content_hash, "old");

  record.qq_rich_text = "img:..\\x.png";
  EXPECT_EQ(code_of(localize_record_resources(record, context_, ops_)), "resource_relative_traversal_refused");
}

TEST_F(RecordResourcesTest, BlankRichTextIsLeftAloneButUnparsableTextFails) {
  ClipRecord record;
  record.qq_rich_text = " \t\xe3\x80\x80";
  auto localized = localize_record_resources(record, context_, ops_);
  ASSERT_TRUE(localized);
  EXPECT_EQ(localized->qq_rich_text, record.qq_rich_text);
  EXPECT_TRUE(documents_.processes_seen.empty());

  record.qq_rich_text = "bad";
  EXPECT_EQ(code_of(localize_record_resources(record, context_, ops_)), "invalid_im_output_document");
}

TEST_F(RecordResourcesTest, HtmlImageSourcesAreRewrittenWithTheRemoteFlag) {
  const std::pair<std::optional<std::string>, bool> sources[] = {
      {"HTTPS://Example.com/page", true}, {"ftp://host/x", true},   {"file:///C:/page.html", false},
      {std::nullopt, false},             {"not a url", false},
  };
  for (const auto& [source, remote] : sources) {
    ClipRecord record;
    record.html_data = "<img src=LOCAL>";
    record.html_source_url = source;
    documents_.remote_flags.clear();
    auto localized = localize_record_resources(record, context_, ops_);
    ASSERT_TRUE(localized);
    EXPECT_EQ(localized->html_data, "<img src=RESOLVED>");
    EXPECT_EQ(documents_.remote_flags, std::vector<bool>{remote}) << source.value_or("<none>");
  }

  ClipRecord record;
  record.html_data = "<p>BROKEN";
  EXPECT_EQ(code_of(localize_record_resources(record, context_, ops_)), "tag_not_closed");
}

TEST_F(RecordResourcesTest, ARewrittenClipboardHtmlEnvelopeIsBuiltAfresh) {
  ClipRecord record;
  record.html_data = "Version:0.9\r\nSourceURL:https://src\r\n<img src=LOCAL>";
  auto localized = localize_record_resources(record, context_, ops_);
  ASSERT_TRUE(localized);
  EXPECT_EQ(localized->html_data, "Version:fresh[https://src]Version:0.9\r\nSourceURL:https://src\r\n<img src=RESOLVED>");
  record.html_data = "Version:0.9\r\n<img src=remote>";
  localized = localize_record_resources(record, context_, ops_);
  ASSERT_TRUE(localized);
  EXPECT_EQ(localized->html_data, record.html_data);
}

TEST_F(RecordResourcesTest, PreparingProvesEveryNamedFileOpens) {
  write("C:\\Root\\Image\\a.png", "png");
  write("C:\\Root\\Files\\doc.txt", "doc");
  make_folder("C:\\Root\\Files\\Folder");
  ClipRecord record;
  record.kind = ClipKind::QQRichTextItem;
  record.image_path = "a.png";
  record.file_paths = {"Files\\doc.txt", "D:\\Old\\Files\\doc.txt"};
  record.qq_rich_text = "img:a.png";
  record.storage_revision = "core2:1";
  auto prepared = prepare_record_resources(fs(), record, context_, ops_);
  ASSERT_TRUE(prepared) << code_of(prepared);
  EXPECT_EQ(prepared->image_path, "C:\\Root\\Image\\a.png");
  EXPECT_EQ(prepared->file_paths, (std::vector<std::string>{"C:\\Root\\Files\\doc.txt", "C:\\Root\\Files\\doc.txt"}));
  EXPECT_EQ(prepared->qq_rich_text, "img:C:\\Root\\Image\\a.png");
  EXPECT_FALSE(prepared->storage_revision);

  struct Case {
    std::function<void(ClipRecord&)> change;
    const char* code;
  };
  const Case cases[] = {
      {[](ClipRecord& r) { r.file_paths = {"Files\\Folder"}; }, "resource_not_regular_file"},
      {[](ClipRecord& r) { r.file_paths = {"E:\\elsewhere.txt"}; }, "unmapped_external_resource"},
      {[](ClipRecord& r) { r.file_paths = {"Files\\none.txt"}; }, "resource_missing"},
      {[](ClipRecord& r) { r.image_path = "none.png"; }, "resource_missing"},
      {[](ClipRecord& r) { r.qq_rich_text = "img:a.png|file:none.txt"; }, "resource_missing"},
  };
  for (const auto& c : cases) {
    ClipRecord changed = record;
    c.change(changed);
    EXPECT_EQ(code_of(prepare_record_resources(fs(), changed, context_, ops_)), c.code);
  }
}

TEST_F(RecordResourcesTest, ReadingBytesRefusesEveryWayOut) {
  write("C:\\Root\\Image\\a.png", "png");
  write("C:\\Root\\Image\\stub.png", "stub");
  ASSERT_TRUE(fs().set_extra_attributes("C:\\Root\\Image\\stub.png", platform::kAttrRecallOnDataAccess));
  link("C:\\Root\\Image\\escape.png", outside_file("secret.png", "secret"));
  write("C:\\Outside\\secret.png", "secret");
  write("D:\\Data\\x.png", "other drive");
  std::filesystem::create_directories(temp_ / "share/Data");
  std::ofstream(temp_ / "share/Data/x.png") << "share";

  const std::pair<const char*, const char*> cases[] = {
      {"a.png", "<ok>"},
      {"escape.png", "resource_link_refused"},
      {"..\\..\\Outside\\secret.png", "resource_relative_traversal_refused"},
      {"C:\\Root\\..\\Outside\\secret.png", "resource_traversal_or_device_refused"},
      {"file:///C:/Root/%2e%2e/Outside/secret.png", "resource_relative_traversal_refused"},
      {"C:\\Outside\\secret.png", "unmapped_external_resource"},
      {"D:\\Data\\x.png", "unmapped_external_resource"},
      {"\\\\server\\share\\Data\\x.png", "network_or_device_resource_refused"},
      {"file://server/share/Data/x.png", "network_resource_refused"},
      {"stub.png", "resource_link_or_placeholder_refused"},
      {"none.png", "resource_missing"},
      {"a.png\\x", "resource_ancestor_not_directory"},
  };
  for (const auto& [locator, code] : cases) {
    EXPECT_EQ(code_of(read_resource_bytes(fs(), context_, locator, ResourceLocatorBase::ImageRoot)), code) << locator;
  }
  auto bytes = read_resource_bytes(fs(), context_, "C:\\Root\\Image\\a.png", ResourceLocatorBase::Absolute);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "png");

  sparse_file("C:\\Root\\Image\\huge.png", kResourceReadLimit + 1);
  EXPECT_EQ(code_of(read_resource_bytes(fs(), context_, "huge.png", ResourceLocatorBase::ImageRoot)),
            "resource_size_limit");
}

}  // namespace
}  // namespace vantrell
