#include "core/model/overlay_row_actions.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrell {
namespace {

using Kind = OverlayRowAction::Kind;

RowActionItem text_row(std::string display) {
  RowActionItem row;
  row.kind = "TextClipItem";
  row.display_text = std::move(display);
  return row;
}

RowActionItem file_row(std::vector<std::string> paths, std::uint64_t count, std::string kind = "FileClipItem") {
  RowActionItem row;
  row.kind = std::move(kind);
  row.file_paths = std::move(paths);
  row.file_count = count;
  return row;
}

OverlayRowAction open_uri(std::string target) { return OverlayRowAction::open(OpenTargetKind::Uri, std::move(target)); }
OverlayRowAction open_path(std::string target) { return OverlayRowAction::open(OpenTargetKind::Path, std::move(target)); }

struct UrlCase {
  const char* text;
  std::optional<std::string> url;
};

class FindFirstUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(FindFirstUrl, Finds) { EXPECT_EQ(find_first_url(GetParam().text), GetParam().url) << GetParam().text; }

INSTANTIATE_TEST_SUITE_P(
    Cases, FindFirstUrl,
    ::testing::Values(
        UrlCase{"see (www.example.com/a).", "https://www.example.com/a"},
        UrlCase{"Go to HTTPS://Example.COM/Path?q=1#x, then", "HTTPS://Example.COM/Path?q=1#x"},
        UrlCase{"<a href=\"http://a.b/c\">", "http://a.b/c"},
        // The earliest of the three prefixes wins, whatever its kind.
        UrlCase{"www.first.org then http://second.org", "https://www.first.org"},
        UrlCase{"x\u3000http://a.b\u3000y", "http://a.b"},
        UrlCase{"http:// nothing", std::nullopt}, UrlCase{"http://", std::nullopt},
        UrlCase{"http://a\\b/c", std::nullopt}, UrlCase{"http:///path", std::nullopt},
        UrlCase{"no address here", std::nullopt}, UrlCase{"ftp://a.b", std::nullopt}));

struct PathCase {
  const char* text;
  std::optional<std::string> path;
};

class DetectPathText : public ::testing::TestWithParam<PathCase> {};

TEST_P(DetectPathText, Detects) { EXPECT_EQ(detect_path_text(GetParam().text), GetParam().path) << GetParam().text; }

INSTANTIATE_TEST_SUITE_P(
    Cases, DetectPathText,
    ::testing::Values(
        PathCase{"C:/Users/a/b.txt", "C:\\Users\\a\\b.txt"}, PathCase{"  d:\\x).", "d:\\x"},
        PathCase{"\\\\server\\share/dir", "\\\\server\\share\\dir"}, PathCase{"\\\\server/", "\\\\server\\"},
        PathCase{"\\\\server", std::nullopt}, PathCase{"\\\\my server\\share", std::nullopt},
        PathCase{"\\\\\\share", std::nullopt},
        // "~" paths are taken as they stand, before the other checks.
        PathCase{"~/notes/a.PNG", "~/notes/a.PNG"}, PathCase{"~\\", "~\\"},
        PathCase{"C:", std::nullopt}, PathCase{"C:\\", "C:\\"}, PathCase{"C", std::nullopt},
        PathCase{"C:\\a\nb", std::nullopt}, PathCase{"C:\\a\u2028b", std::nullopt},
        PathCase{"relative\\path", std::nullopt}, PathCase{"1:\\x", std::nullopt}));

TEST(DetectPathText, LengthLimitCountsCharacters) {
  // 520 characters pass; the CJK ones count once each, not per byte.
  std::string at_limit = "C:\\";
  for (int i = 0; i < 517; ++i) at_limit += "\u6587";
  EXPECT_TRUE(detect_path_text(at_limit).has_value());
  EXPECT_FALSE(detect_path_text(at_limit + "x").has_value());
}

TEST(IsLocalImagePath, Extensions) {
  EXPECT_TRUE(is_local_image_path(" C:\\pics\\A.JPEG "));
  EXPECT_TRUE(is_local_image_path("x/y.webp"));
  EXPECT_FALSE(is_local_image_path("C:\\pics.png\\readme"));
  EXPECT_FALSE(is_local_image_path("https://a.b/x.png"));
  EXPECT_FALSE(is_local_image_path("data:image/png"));
  EXPECT_FALSE(is_local_image_path("Blob:x.png"));
  EXPECT_FALSE(is_local_image_path("C:\\png"));
  EXPECT_FALSE(is_local_image_path("C:\\a.tiff"));
}

TEST(RowTexts, FlatTextAndFirstLinePickDifferentSources) {
  RowActionItem row;
  row.kind = "TextClipItem";
  row.display_text = "";
  row.summary = "  one\t two\r\n three\u00a0 ";
  row.title = " title line \r\n second";
  EXPECT_EQ(row_flat_text(row), "one two three");
  EXPECT_EQ(row_first_line(row), "title line");
  row.title.reset();
  EXPECT_EQ(row_first_line(row), "one\t two");
  EXPECT_EQ(row_flat_text(RowActionItem{}), "");
  EXPECT_EQ(row_first_line(RowActionItem{}), "");
}

TEST(RowActions, TextWithAddressOffersSimulateThenUri) {
  const auto row = text_row("read www.example.com/x).");
  EXPECT_EQ(row_actions(row, std::nullopt),
            (std::vector<OverlayRowAction>{OverlayRowAction::simulate_typing(), open_uri("https://www.example.com/x")}));
  EXPECT_EQ(overlay_row_actions(row, "auto", "auto", std::nullopt),
            (std::vector<ShortcutAction>{{OverlayRowAction::simulate_typing(), 1},
                                         {open_uri("https://www.example.com/x"), 2}}));
}

TEST(RowActions, TextPathRows) {
  EXPECT_EQ(row_actions(text_row("C:/Users/a/b.txt\nmore"), std::nullopt),
            (std::vector<OverlayRowAction>{OverlayRowAction::simulate_typing(), open_path("C:\\Users\\a\\b.txt")}));
  EXPECT_EQ(row_actions(text_row("\\\\server"), std::nullopt),
            (std::vector<OverlayRowAction>{OverlayRowAction::simulate_typing()}));
  EXPECT_EQ(row_actions(text_row("C:\\" + std::string(518, 'a')), std::nullopt),
            (std::vector<OverlayRowAction>{OverlayRowAction::simulate_typing()}));
  // A drive path naming an image is an image row; a "~" path never is.
  EXPECT_EQ(row_actions(text_row("c:/shots/A.PNG"), "snipaste"),
            (std::vector<OverlayRowAction>{OverlayRowAction::pin_image("snipaste"),
                                           OverlayRowAction::simulate_typing(), open_path("c:\\shots\\A.PNG")}));
  EXPECT_EQ(row_actions(text_row("~/shots/a.png"), "snipaste"),
            (std::vector<OverlayRowAction>{OverlayRowAction::simulate_typing(), open_path("~/shots/a.png")}));
}

TEST(RowActions, FileAndImageRows) {
  const auto one_png = file_row({" C:\\a\\shot.png "}, 1);
  EXPECT_EQ(row_actions(one_png, "pixpin"),
            (std::vector<OverlayRowAction>{OverlayRowAction::pin_image("pixpin"), open_path("C:\\a\\shot.png")}));
  EXPECT_EQ(overlay_row_actions(one_png, "open", "none", "pixpin"),
            (std::vector<ShortcutAction>{{open_path("C:\\a\\shot.png"), 1}}));
  // Paths of file rows keep their separators.
  EXPECT_EQ(row_actions(file_row({"C:/a/shot.png", "C:/b.png"}, 2), "pixpin"),
            (std::vector<OverlayRowAction>{open_path("C:/a/shot.png")}));
  // Only the two known pin tools pin.
  EXPECT_EQ(row_actions(one_png, "paint"), (std::vector<OverlayRowAction>{open_path("C:\\a\\shot.png")}));

  const auto image = file_row({"D:\\img\\x.bmp"}, 1, "ImageClipItem");
  EXPECT_EQ(row_actions(image, std::nullopt), (std::vector<OverlayRowAction>{open_path("D:\\img\\x.bmp")}));
  EXPECT_EQ(overlay_row_actions(image, "simulate", "auto", std::nullopt),
            (std::vector<ShortcutAction>{}));
  EXPECT_EQ(row_actions(file_row({}, 0, "ImageClipItem"), "snipaste"),
            (std::vector<OverlayRowAction>{OverlayRowAction::pin_image("snipaste")}));
  EXPECT_EQ(row_actions(file_row({"  "}, 1), std::nullopt), (std::vector<OverlayRowAction>{}));
}

TEST(RowActions, LinkRowsSearchSummaryFirstThenFallBack) {
  RowActionItem link;
  link.kind = "LinkClipItem";
  link.display_text = "http://display.example";
  link.summary = "see https://summary.example/x.";
  EXPECT_EQ(row_link_action(link), open_uri("https://summary.example/x"));
  link.summary = "no address";
  EXPECT_EQ(row_link_action(link), open_uri("http://display.example"));
  link.display_text = "E:\\docs";
  link.title = "nothing";
  EXPECT_EQ(row_link_action(link), open_path("E:\\docs"));
}

TEST(RowActions, EllipsisAloneIsNotTypable) {
  EXPECT_EQ(row_actions(text_row("\u2026"), std::nullopt), (std::vector<OverlayRowAction>{}));
  EXPECT_EQ(row_actions(text_row(" \u2026 "), std::nullopt), (std::vector<OverlayRowAction>{}));
}

TEST(OverlayRowActions, SlotNames) {
  const auto row = text_row("see http://a.b");
  const auto uri = open_uri("http://a.b");
  const auto simulate = OverlayRowAction::simulate_typing();
  EXPECT_EQ(overlay_row_actions(row, " Open ", "SIMULATE", std::nullopt),
            (std::vector<ShortcutAction>{{uri, 1}, {simulate, 2}}));
  EXPECT_EQ(overlay_row_actions(row, "open", "open", std::nullopt),
            (std::vector<ShortcutAction>{{uri, 1}, {uri, 2}}));
  EXPECT_EQ(overlay_row_actions(row, "none", "pin", std::nullopt), (std::vector<ShortcutAction>{{uri, 2}}));
  EXPECT_EQ(overlay_row_actions(text_row("plain"), "", "open", std::nullopt),
            (std::vector<ShortcutAction>{{simulate, 1}}));
}

TEST(OverlayRowActions, KindNames) {
  EXPECT_EQ(row_action_kind_name(Kind::PinImage), "pin");
  EXPECT_EQ(row_action_kind_name(Kind::SimulateTyping), "simulate");
  EXPECT_EQ(row_action_kind_name(Kind::Open), "open");
  EXPECT_EQ(open_target_kind_name(OpenTargetKind::Uri), "uri");
  EXPECT_EQ(open_target_kind_name(OpenTargetKind::Path), "path");
}

}  // namespace
}  // namespace vantrell
