#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/fs.h"
#include "ui/content/native_content.h"
#include "ui/html_preview/html_image_source.h"
#include "ui/html_preview/html_preview_style.h"

// Clipboard HTML as a small, bounded document of paragraphs, list items,
// tables, rules and pictures. Fixed limits cut any input short in bounded
// time and memory; the document then says it is truncated.
namespace vantrell::ui {

struct HtmlPreviewLimits {
  static constexpr std::size_t kMaxInput = 1'048'576;
  std::uint64_t max_nodes = 12'000;
  std::uint64_t max_depth = 96;
  std::uint64_t max_chars = 16'000;
  std::uint64_t max_blocks = 512;
  std::uint64_t max_images = 64;
  std::uint64_t nodes = 0;
  std::uint64_t chars = 0;
  std::uint64_t blocks = 0;
  std::uint64_t images = 0;
  bool truncated = false;
};

struct HtmlRunStyle {
  std::optional<std::string> font_family;
  std::optional<float> font_size;
  std::uint16_t font_weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  std::optional<RGBA8> color;
  std::optional<RGBA8> background;
  bool monospace = false;
  friend bool operator==(const HtmlRunStyle&, const HtmlRunStyle&) = default;
};

struct HtmlTextRun {
  std::string text;
  HtmlRunStyle style;
};
struct HtmlLineBreak {};
struct HtmlPreviewImage {
  std::string alt;
  HtmlImageSource source;
};
using HtmlPreviewInline = std::variant<HtmlTextRun, HtmlLineBreak, HtmlPreviewImage>;

struct HtmlListBullet {};
struct HtmlListNumber {
  std::int64_t number = 0;
};
struct HtmlNoMarker {};
using HtmlListMarker = std::variant<HtmlNoMarker, HtmlListBullet, HtmlListNumber>;

struct HtmlPreviewParagraph {
  HtmlListMarker marker;
  std::vector<HtmlPreviewInline> inlines;
  std::uint64_t list_indent = 0;
  std::uint64_t quote_depth = 0;
  bool preformatted = false;
  HtmlTextAlign align = HtmlTextAlign::Left;
};

struct HtmlPreviewTable;
struct HtmlPreviewRule {};
using HtmlPreviewBlock = std::variant<HtmlPreviewParagraph, std::shared_ptr<HtmlPreviewTable>, HtmlPreviewRule>;

struct HtmlPreviewCell {
  std::vector<HtmlPreviewBlock> blocks;
  bool header = false;
};
struct HtmlPreviewTable {
  std::vector<std::vector<HtmlPreviewCell>> rows;
};

struct HtmlPreviewDocument {
  std::vector<HtmlPreviewBlock> blocks;
  bool truncated = false;
  std::map<std::string, ContentImage> images;
  std::shared_ptr<EncodedImageHolder> image_registration;
};

// Local pictures are read through `fs` when given.
HtmlPreviewDocument build_html_preview(platform::FileSystem* fs, std::string_view html);
std::vector<HtmlImageSource> collect_preview_images(const std::vector<HtmlPreviewBlock>& blocks);

}  // namespace vantrell::ui
