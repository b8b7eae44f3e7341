#include "core/clipboard_out/record_payload.h"

#include <gtest/gtest.h>

#include "core/clipboard_formats/cf_html.h"
#include "core/clipboard_out/output_rules.h"
#include "core/image/testing/image_fixtures.h"
#include "core/clipboard_formats/test_paste_desktop.h"
#include "platform/clipboard.h"
#include "platform/dropfiles.h"
#include "platform/last_error.h"

namespace vantrell {
namespace {

using Format = std::variant<std::uint32_t, std::string>;
using testing::PasteDesktop;

std::vector<std::byte> bytes_of(std::string_view s) {
  const auto* p = reinterpret_cast<const std::byte*>(s.data());
  return {p, p + s.size()};
}

std::string as_string(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

constexpr std::string_view kQqDocument =
    R"(<QQRichEditFormat><Info version="1001"></Info><EditElement type="0"><![CDATA[hi]]></EditElement>)"
    R"(<EditElement type="3" filepath="C:\img\small.png"></EditElement></QQRichEditFormat>)";
constexpr std::string_view kWeChatDocument =
    R"(<WeChatRichEditFormat><Info version="1001"></Info><EditElement type="0"><![CDATA[hi]]></EditElement>)"
    R"(<EditElement type="1" filepath="C:\img\small.png"></EditElement></WeChatRichEditFormat>)";

ClipRecord record_of(ClipKind kind) {
  ClipRecord r;
  r.id = "0123456789abcdef0123456789abcdef";
  r.kind = kind;
  return r;
}

ClipRecord text_record(std::optional<std::string> body) {
  ClipRecord r = record_of(ClipKind::TextClipItem);
  r.body_text = std::move(body);
  return r;
}

ClipRecord image_record(std::string path) {
  ClipRecord r = record_of(ClipKind::ImageClipItem);
  r.image_path = std::move(path);
  return r;
}

ClipRecord file_record(std::vector<std::string> paths) {
  ClipRecord r = record_of(ClipKind::FileClipItem);
  r.file_paths = std::move(paths);
  return r;
}

ClipRecord html_record() {
  ClipRecord r = record_of(ClipKind::HtmlClipItem);
  r.body_text = "bold";
  r.html_data = "<b>bold</b>";
  r.html_source_url = "https://example.com/";
  return r;
}

ClipRecord rich_record() {
  ClipRecord r = record_of(ClipKind::QQRichTextItem);
  r.body_text = "hi[图片]";
  r.qq_rich_text = std::string(kQqDocument);
  r.source_process_name = "QQ.exe";
  return r;
}

class ClipboardPayloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::FileSystem& fs = desktop_.fs();
    ASSERT_TRUE(fs.create_directory_all("C:\\img").has_value());
    ASSERT_TRUE(fs.create_directory_all("C:\\docs\\sub").has_value());
    small_png_ = as_string(image::testing::encode_png_layout({2, 1, 8, 2, false, {{255, 0, 0, 0, 255, 0}}}));
    jpeg_ = as_string(image::testing::encode_jpeg(image::testing::solid_image(2, 2, {0, 0, 255, 255})));
    broken_png_ = small_png_.substr(0, 12);
    ASSERT_TRUE(fs.write_file("C:\\img\\small.png", small_png_).has_value());
    ASSERT_TRUE(fs.write_file("C:\\img\\photo.jpg", jpeg_).has_value());
    ASSERT_TRUE(fs.write_file("C:\\img\\broken.png", broken_png_).has_value());
    ASSERT_TRUE(fs.write_file("C:\\img\\big.png", small_png_ + std::string(3'000'000, '\0')).has_value());
    ASSERT_TRUE(fs.write_file("C:\\docs\\a.txt", "a").has_value());
    ASSERT_TRUE(fs.write_file("C:\\docs\\b.txt", "b").has_value());
  }

  std::vector<std::byte> dib_of(const std::string& file) { return image_bytes_to_dib(bytes_of(file)).value(); }

  PasteDesktop desktop_;
  std::string small_png_;
  std::string jpeg_;
  std::string broken_png_;
};

ClipboardFormatEntry text_entry(std::string_view text) { return {platform::kCfUnicodeText, utf16z_bytes(text)}; }
ClipboardFormatEntry named(std::string_view name, std::string_view text) {
  return {std::string(name), utf8z_bytes(text)};
}
ClipboardFormatEntry file_drop(std::vector<std::string> paths) {
  return {platform::kCfHdrop, platform::encode_dropfiles(paths)};
}

TEST_F(ClipboardPayloadTest, EachKindAndTargetGivesItsFormatsInOrder) {
  const std::string html_cf = build_cf_html("<b>bold</b>", "https://example.com/");
  ClipRecord cf_record = html_record();
  cf_record.html_data = html_cf;
  ClipRecord link = record_of(ClipKind::LinkClipItem);
  link.title = "Example";
  link.body_text = "https://example.com/";
  ClipRecord bare_link = link;
  bare_link.title.reset();
  ClipRecord command = record_of(ClipKind::CmdClipItem);
  command.body_text = "dir /b";
  ClipRecord action = record_of(ClipKind::ActionClipItem);
  action.body_text = R"({"Id":"act-7","Title":"Run"})";
  ClipRecord steps = record_of(ClipKind::StepClipItem);
  steps.body_text = R"({"steps":[]})";

  const struct {
    const char* name;
    ClipRecord record;
    PasteFormatOptions options;
    std::string target;
    ClipboardPayload expected;
  } cases[] = {
      {"text", text_record("hello"), {}, "notepad.exe", {text_entry("hello")}},
      {"empty text", text_record(""), {}, "notepad.exe", {text_entry("")}},
      {"text with line break", text_record("hello"), {false, true, false}, "notepad.exe", {text_entry("hello\r\n")}},
      {"html", html_record(), {}, "notepad.exe", {text_entry("bold"), named("HTML Format", html_cf)}},
      {"html plain", html_record(), {true, false, false}, "notepad.exe", {text_entry("bold")}},
      {"html already cf", cf_record, {}, "notepad.exe", {text_entry("bold"), named("HTML Format", html_cf)}},
      {"rich into qq",
       rich_record(),
       {},
       "C:\\QQ\\QQ.exe",
       {text_entry("hi[图片]"), named("QQ_Unicode_RichEdit_Format", kQqDocument)}},
      {"rich into wechat",
       rich_record(),
       {},
       "C:\\WeChat\\WeChat.exe",
       {text_entry("hi[图片]"), named("WeChat_RichEdit_Format", kWeChatDocument)}},
      {"rich plain", rich_record(), {true, false, false}, "WeChat.exe", {text_entry("hi[图片]")}},
      {"image into editor",
       image_record("C:\\img\\small.png"),
       {},
       "notepad.exe",
       {{platform::kCfDib, dib_of(small_png_)},
        {std::string("PNG"), bytes_of(small_png_)},
        file_drop({"C:\\img\\small.png"})}},
      {"image into qq",
       image_record("C:\\img\\small.png"),
       {},
       "QQ.exe",
       {named("QQ_Unicode_RichEdit_Format", im_rich_file_reference("C:\\img\\small.png"))}},
      {"image into explorer",
       image_record("C:\\img\\small.png"),
       {},
       "C:\\Windows\\explorer.exe",
       {file_drop({"C:\\img\\small.png"})}},
      {"large image", image_record("C:\\img\\big.png"), {}, "notepad.exe", {file_drop({"C:\\img\\big.png"})}},
      {"jpeg",
       image_record("C:\\img\\photo.jpg"),
       {},
       "notepad.exe",
       {{platform::kCfDib, dib_of(jpeg_)}, file_drop({"C:\\img\\photo.jpg"})}},
      {"undecodable png",
       image_record("C:\\img\\broken.png"),
       {},
       "notepad.exe",
       {{std::string("PNG"), bytes_of(broken_png_)}, file_drop({"C:\\img\\broken.png"})}},
      {"two files",
       file_record({"C:\\docs\\a.txt", "C:\\docs\\b.txt"}),
       {},
       "explorer.exe",
       {file_drop({"C:\\docs\\a.txt", "C:\\docs\\b.txt"})}},
      {"files partly missing",
       file_record({"C:\\docs\\gone.txt", "C:\\docs\\b.txt"}),
       {},
       "explorer.exe",
       {file_drop({"C:\\docs\\b.txt"})}},
      {"folder", file_record({"C:\\docs\\sub"}), {}, "explorer.exe", {file_drop({"C:\\docs\\sub"})}},
      {"one image file",
       file_record({"C:\\img\\small.png"}),
       {},
       "QQ.exe",
       {named("QQ_Unicode_RichEdit_Format", im_rich_file_reference("C:\\img\\small.png"))}},
      {"link", link, {}, "notepad.exe", {text_entry("Example\r\nhttps://example.com/")}},
      {"link without title", bare_link, {}, "notepad.exe", {text_entry("https://example.com/")}},
      {"command", command, {}, "cmd.exe", {text_entry("dir /b")}},
      {"action", action, {}, "notepad.exe", {text_entry("act-7")}},
      {"steps", steps, {}, "notepad.exe", {{std::string("tovrask-action-steps"), utf16z_bytes(R"({"steps":[]})")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entries = record_clipboard_entries(desktop_.fs(), c.record, c.options, c.target);
    ASSERT_TRUE(entries.has_value()) << entries.error().message;
    EXPECT_EQ(*entries, c.expected);
  }
}

TEST_F(ClipboardPayloadTest, CfHtmlEntriesParseBackToTheirFragment) {
  for (const char* html : {"<b>bold</b>", "<html><body><p>caf\xC3\xA9</p></body></html>", "plain & simple"}) {
    SCOPED_TRACE(html);
    ClipRecord r = html_record();
    r.html_data = html;
    const auto entries = record_clipboard_entries(desktop_.fs(), r, {}, "notepad.exe").value();
    ASSERT_EQ(entries.size(), 2u);
    const std::vector<std::byte>& data = entries[1].data;
    ASSERT_EQ(data.back(), std::byte{0});
    const std::string cf(reinterpret_cast<const char*>(data.data()), data.size() - 1);
    EXPECT_EQ(cf_html_header_offset(cf, "EndHTML:"), cf.size());
    EXPECT_EQ(cf[cf_html_header_offset(cf, "StartHTML:").value()], '<');
    const auto start = cf_html_header_offset(cf, "StartFragment:").value();
    const auto end = cf_html_header_offset(cf, "EndFragment:").value();
    const std::string fragment = cf.substr(start, end - start);
    EXPECT_EQ(parse_cf_html(cf)->fragment, fragment);
    EXPECT_EQ(parse_cf_html(cf)->source_url, "https://example.com/");
    EXPECT_NE(std::string(html).find(fragment), std::string::npos);
  }
}

TEST_F(ClipboardPayloadTest, BadRecordsGiveTheirErrors) {
  ClipRecord layout = text_record("x");
  layout.storage_revision = "core2:abc";
  ClipRecord bad_action = record_of(ClipKind::ActionClipItem);
  bad_action.body_text = "";
  ClipRecord no_image = record_of(ClipKind::ImageClipItem);
  ClipRecord steps = record_of(ClipKind::StepClipItem);
  const struct {
    const char* name;
    ClipRecord record;
    std::string_view message;
  } cases[] = {
      {"newer layout", layout, kCoreOutputRefusal},
      {"action without id", bad_action, "未设置 Tovrask 动作 ID。"},
      {"missing image", image_record("C:\\img\\gone.png"), kImageFileNotFoundMessage},
      {"image is a folder", image_record("C:\\docs\\sub"), kImageFileNotFoundMessage},
      {"no image path", no_image, kImageFileNotFoundMessage},
      {"no files left", file_record({"C:\\docs\\gone.txt", ""}), kNoExistingFilesMessage},
      {"unreadable path", file_record({"Q:\\nowhere\\x.txt"}), kNoExistingFilesMessage},
      {"steps without body", steps, "No clipboard data to copy."},
      {"favourite reference", record_of(ClipKind::FavoriteClipItem), "No clipboard data to copy."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto entries = record_clipboard_entries(desktop_.fs(), c.record, {}, "notepad.exe");
    ASSERT_FALSE(entries.has_value());
    EXPECT_EQ(entries.error().message, c.message);
  }
}

TEST_F(ClipboardPayloadTest, PayloadForTheProgramInFrontReadsBackFromTheClipboard) {
  desktop_.open_program("C:\\Program Files\\Tencent\\WeChat\\WeChat.exe");
  platform::sim::SimSession& s = desktop_.session();
  const ClipRecord record = rich_record();
  const auto expected = record_clipboard_entries(desktop_.fs(), record, {}, "WeChat.exe").value();

  auto prepared = build_clipboard_payload(desktop_.io(), record, {});
  ASSERT_TRUE(prepared.has_value()) << prepared.error().message;
  ASSERT_EQ(prepared->formats().size(), 2u);
  EXPECT_EQ(prepared->formats()[1].first, s.register_format("WeChat_RichEdit_Format"));

  ASSERT_TRUE(s.open(desktop_.open_own_window()));
  ASSERT_TRUE(s.empty());
  ASSERT_TRUE(set_prepared_clipboard_formats(s, std::move(*prepared)).has_value());
  ASSERT_TRUE(s.close());
  const auto contents = s.clipboard_contents();
  ASSERT_EQ(contents.size(), expected.size());
  for (std::size_t i = 0; i < contents.size(); ++i) EXPECT_EQ(contents[i].bytes, expected[i].data);
  EXPECT_EQ(contents[1].name, "WeChat_RichEdit_Format");
  EXPECT_EQ(s.memory_stats().bad_frees, 0u);
}

TEST_F(ClipboardPayloadTest, HeadlessGivesAnEmptyPayloadButStillRefusesTheNewerLayout) {
  desktop_.set_headless(true);
  auto prepared = build_clipboard_payload(desktop_.io(), text_record("x"), {});
  ASSERT_TRUE(prepared.has_value());
  EXPECT_TRUE(prepared->empty());
  ClipRecord layout = text_record("x");
  layout.storage_revision = "core2:1";
  EXPECT_EQ(build_clipboard_payload(desktop_.io(), layout, {}).error().message, kCoreOutputRefusal);
}

TEST_F(ClipboardPayloadTest, AnAllocationFailureLeavesNoBlockBehind) {
  platform::sim::SimSession& s = desktop_.session();
  desktop_.open_program("C:\\Windows\\notepad.exe");
  const std::size_t before = s.live_memory_blocks();
  // The text's block cannot be allocated, as for a text too large for memory.
  s.fail_next(platform::sim::SimOp::GlobalAlloc, platform::kErrorNotEnoughMemory);
  auto failed = build_clipboard_payload(desktop_.io(), text_record(std::string(1 << 16, 'x')), {});
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().message, platform::win32_error_text(platform::kErrorNotEnoughMemory));
  {
    auto html = build_clipboard_payload(desktop_.io(), html_record(), {});
    ASSERT_TRUE(html.has_value());
    EXPECT_EQ(s.live_memory_blocks(), before + 2);
  }
  EXPECT_EQ(s.live_memory_blocks(), before);
  EXPECT_EQ(s.memory_stats().bad_frees, 0u);
}

TEST(CollectRecordsTextAndFiles, MergesTextsAndKeepsEachPathOnce) {
  ClipRecord html = record_of(ClipKind::HtmlClipItem);
  html.body_text = "second";
  ClipRecord link = record_of(ClipKind::LinkClipItem);
  link.body_text = "https://example.com/";
  const std::vector<ClipRecord> records = {
      text_record("first"),
      image_record(" C:\\img\\a.png "),
      text_record(""),
      html,
      link,
      image_record("C:\\img\\a.png"),
      file_record({"C:\\docs\\a.txt", "  ", "C:\\img\\a.png", "C:\\DOCS\\A.TXT"}),
  };
  const RecordsTextAndFiles merged = collect_records_text_and_files(records);
  EXPECT_EQ(merged.text, "first\r\nsecond");
  EXPECT_EQ(merged.files, (std::vector<std::string>{"C:\\img\\a.png", "C:\\docs\\a.txt", "C:\\DOCS\\A.TXT"}));
  EXPECT_EQ(collect_records_text_and_files({}), RecordsTextAndFiles{});
}

}  // namespace
}  // namespace vantrell
