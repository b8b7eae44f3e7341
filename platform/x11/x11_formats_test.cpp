#include "platform/x11/x11_formats.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/clipboard.h"
#include "platform/dropfiles.h"
#include "platform/x11/x11_bridge.h"
#include "platform/x11/x11_keys.h"

namespace vantrell::platform::x11 {
namespace {

std::vector<std::byte> bytes_of(std::string_view s) {
  std::vector<std::byte> out(s.size());
  if (!s.empty()) std::memcpy(out.data(), s.data(), s.size());
  return out;
}

std::optional<std::string> same_path(std::string_view p) { return "C:" + std::string(p); }

TEST(X11Formats, WantedTargetsTakeTheBestTextAndTheRichFormats) {
  EXPECT_EQ(wanted_targets({"TARGETS", "STRING", "UTF8_STRING", "text/html", "image/png", "SAVE_TARGETS"}),
            (std::vector<std::string>{"UTF8_STRING", "text/html", "image/png"}));
  EXPECT_EQ(wanted_targets({"text/plain", "text/uri-list", "x-kde-passwordManagerHint"}),
            (std::vector<std::string>{"text/plain", "text/uri-list", "x-kde-passwordManagerHint"}));
  EXPECT_TRUE(wanted_targets({"TARGETS", "image/x-xcf"}).empty());
  EXPECT_EQ(wanted_targets({"image/bmp", "image/png"}), std::vector<std::string>{"image/png"});
  EXPECT_EQ(wanted_targets({"image/bmp"}), std::vector<std::string>{"image/bmp"});
}

TEST(X11Formats, HtmlBlocksCarryOffsetsThatPointAtTheFragment) {
  const std::string block = cf_html_from_fragment("<p>\xE4\xB8\xAD</p>");
  EXPECT_EQ(fragment_from_cf_html(block), "<p>\xE4\xB8\xAD</p>");
  // Offsets past the end or reversed fall back to the document, then the text.
  EXPECT_EQ(fragment_from_cf_html("Version:0.9\r\nStartFragment:0000099999\r\nEndFragment:0000000001\r\n<b>x</b>"),
            "Version:0.9\r\nStartFragment:0000099999\r\nEndFragment:0000000001\r\n<b>x</b>");
  EXPECT_EQ(fragment_from_cf_html("<b>plain</b>"), "<b>plain</b>");
}

TEST(X11Formats, UriListsGiveLocalPathsOnly) {
  const struct {
    const char* list;
    std::optional<std::vector<std::string>> paths;
  } cases[] = {
      {"file:///home/u/a%20b.txt\r\nfile://localhost/tmp/c\r\n", std::vector<std::string>{"/home/u/a b.txt", "/tmp/c"}},
      {"# a comment\nfile:///x\n", std::vector<std::string>{"/x"}},
      {"https://example.org/a\r\n", std::nullopt},
      {"file://otherhost/share/a\r\n", std::nullopt},
      {"file:///bad%zz\r\n", std::nullopt},
      {"file:///nul%00here\r\n", std::nullopt},
      {"file:///cut%2\r\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(local_paths_from_uri_list(c.list), c.paths) << c.list;
  }
  EXPECT_EQ(local_paths_from_uri_list(uri_list_from_paths({"/tmp/a b#%.txt", "/tmp/\xC3\xA9"})),
            (std::vector<std::string>{"/tmp/a b#%.txt", "/tmp/\xC3\xA9"}));
}

TEST(X11Formats, TargetsBecomeClipboardFormats) {
  const auto png = encode_png(sim::Pixels{1, 1, {1, 2, 3, 255}});
  ASSERT_TRUE(png);
  auto converted = formats_from_targets({{"STRING", bytes_of("caf\xE9")},
                                         {"text/html", bytes_of("<b>x</b>")},
                                         {"image/png", *png},
                                         {"text/uri-list", bytes_of("file:///d/f.txt\r\n")},
                                         {"x-kde-passwordManagerHint", bytes_of("secret")}},
                                        same_path);
  ASSERT_EQ(converted.formats.size(), 6u);
  EXPECT_EQ(converted.formats[0].standard, kCfUnicodeText);
  EXPECT_EQ(converted.formats[0].bytes, sim::SimSession::unicode_text_bytes("caf\xC3\xA9"));
  EXPECT_EQ(converted.formats[1].name, kHtmlFormat);
  EXPECT_EQ(converted.formats[2].name, kPngFormat);
  EXPECT_EQ(converted.formats[3].standard, kCfDib);
  EXPECT_EQ(converted.formats[4].standard, kCfHdrop);
  EXPECT_EQ(decode_dropfiles(converted.formats[4].bytes).value(), std::vector<std::string>{"C:/d/f.txt"});
  EXPECT_EQ(converted.formats[5].name, kExcludeFormat);
  EXPECT_TRUE(converted.skipped.empty());
}

TEST(X11Formats, UnreadableTargetsAreLeftOutWithAReason) {
  auto converted = formats_from_targets({{"image/png", bytes_of("not a png")},
                                         {"text/uri-list", bytes_of("https://example.org/\r\n")},
                                         {"x-kde-passwordManagerHint", bytes_of("public")}},
                                        [](std::string_view) { return std::optional<std::string>(); });
  EXPECT_TRUE(converted.formats.empty());
  EXPECT_EQ(converted.skipped.size(), 2u);
  auto off_drive = formats_from_targets({{"text/uri-list", bytes_of("file:///x\r\n")}},
                                        [](std::string_view) { return std::optional<std::string>(); });
  EXPECT_TRUE(off_drive.formats.empty());
  EXPECT_EQ(off_drive.skipped.size(), 1u);
}

TEST(X11Formats, BitmapFilesBecomeBitmapBlocks) {
  const auto dib = sim::dib_from_pixels(sim::Pixels{2, 1, {1, 2, 3, 0, 4, 5, 6, 0}});
  std::vector<std::byte> file{std::byte{'B'}, std::byte{'M'}};
  file.resize(14);
  file.insert(file.end(), dib.begin(), dib.end());
  auto converted = formats_from_targets({{"image/bmp", file}}, same_path);
  ASSERT_EQ(converted.formats.size(), 1u);
  EXPECT_EQ(converted.formats[0].standard, kCfDib);
  EXPECT_EQ(converted.formats[0].bytes, dib);
  auto broken = formats_from_targets({{"image/bmp", bytes_of("BM not a bitmap at all")}}, same_path);
  EXPECT_TRUE(broken.formats.empty());
  EXPECT_EQ(broken.skipped.size(), 1u);
}

TEST(X11Formats, HtmlInUtf16IsReadAsText) {
  std::vector<std::byte> utf16{std::byte{0xFF}, std::byte{0xFE}};
  for (char ch : std::string("<i>a</i>")) {
    utf16.push_back(static_cast<std::byte>(ch));
    utf16.push_back(std::byte{0});
  }
  auto converted = formats_from_targets({{"text/html", utf16}}, same_path);
  ASSERT_EQ(converted.formats.size(), 1u);
  const std::string block(reinterpret_cast<const char*>(converted.formats[0].bytes.data()),
                          converted.formats[0].bytes.size() - 1);
  EXPECT_EQ(fragment_from_cf_html(block), "<i>a</i>");
}

TEST(X11Formats, ClipboardContentIsServedInTheXTargets) {
  std::vector<sim::ClipboardItem> items;
  items.push_back({kCfUnicodeText, "CF_UNICODETEXT", true, sim::SimSession::unicode_text_bytes("\xE2\x82\xAC")});
  items.push_back({0xC001, "HTML Format", true, bytes_of(cf_html_from_fragment("<u>u</u>") + std::string(1, '\0'))});
  items.push_back({kCfDib, "CF_DIB", true, sim::dib_from_pixels(sim::Pixels{1, 1, {9, 8, 7, 255}})});
  items.push_back({kCfHdrop, "CF_HDROP", true, encode_dropfiles(std::vector<std::string>{"C:\\a b"})});
  items.push_back({0xC002, "PNG", false, {}});  // offered, never rendered: left out
  auto targets = targets_from_clipboard(items, [](std::string_view p) {
    return p == "C:\\a b" ? std::optional<std::string>("/a b") : std::nullopt;
  });
  std::map<std::string, std::string> by_name;
  for (const auto& t : targets) by_name[t.target] = std::string(reinterpret_cast<const char*>(t.bytes->data()), t.bytes->size());
  EXPECT_EQ(by_name["UTF8_STRING"], "\xE2\x82\xAC");
  EXPECT_EQ(by_name["STRING"], "?");
  EXPECT_EQ(by_name["text/html"], "<u>u</u>");
  EXPECT_EQ(by_name["text/uri-list"], "file:///a%20b\r\n");
  EXPECT_EQ(by_name["x-special/gnome-copied-files"], "copy\nfile:///a%20b");
  ASSERT_TRUE(by_name.contains("image/png"));
  auto pixels = decode_png(bytes_of(by_name["image/png"]));
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->bgra, (std::vector<std::uint8_t>{9, 8, 7, 255}));
}

TEST(X11Keys, VirtualKeysMapToKeysyms) {
  EXPECT_EQ(keysym_of_vk('V'), static_cast<std::uint32_t>('v'));
  EXPECT_EQ(keysym_of_vk('7'), static_cast<std::uint32_t>('7'));
  EXPECT_EQ(keysym_of_vk(0x70), 0xffbeu);  // F1
  EXPECT_EQ(keysym_of_vk(0x2D), 0xff63u);  // Insert
  EXPECT_EQ(keysym_of_vk(0x11), 0xffe3u);  // Control
  EXPECT_EQ(keysym_of_vk(0xFF), 0u);
  EXPECT_EQ(keysym_of_unit(u'\u00e9'), 0xe9u);
  EXPECT_EQ(keysym_of_unit(u'\u4e2d'), 0x01004e2du);
  EXPECT_EQ(keysym_of_unit(0xD83D), 0u);
  EXPECT_EQ(x_modifiers(kModControl | kModAlt | kModShift | kModWin), 0x004D);
}

TEST(X11Desktop, TheChoiceOfDesktop) {
  EXPECT_TRUE(wants_x11_desktop(std::nullopt, ":0", false));
  EXPECT_FALSE(wants_x11_desktop(std::nullopt, ":0", true));
  EXPECT_FALSE(wants_x11_desktop(std::nullopt, std::nullopt, false));
  EXPECT_FALSE(wants_x11_desktop(std::nullopt, "", false));
  EXPECT_FALSE(wants_x11_desktop("sim", ":0", false));
  EXPECT_TRUE(wants_x11_desktop("x11", std::nullopt, true));
}

}  // namespace
}  // namespace vantrell::platform::x11
