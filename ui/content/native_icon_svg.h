#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/blake3.h"

// The strict acceptance check of SVG icons: the source's prologue and root,
// a scan of the markup with the HTML tokenizer (markup limits, no active or
// external content, local references only, a usable intrinsic size), and a
// walk of the icon's render tree that bounds its depth, node count and
// intermediate pixel buffers. Every refusal is a short English text; texts
// that end in "requires the generic fallback" hand the icon to the generic
// image path.
namespace vantrell::ui {

template <class T>
using SvgResult = std::expected<T, std::string>;

inline constexpr std::size_t kSvgSourceMaxBytes = 8'388'608;

// The text from the root's "<svg" to the end.
SvgResult<std::string_view> find_svg_root(std::string_view source);

struct SvgIconScan {
  double width = 0;
  double height = 0;
  std::vector<std::string> embedded_rasters;  // data URL texts, in document order
};
SvgResult<SvgIconScan> scan_svg_icon(std::string_view root_text);

// Both steps: the check the icon renderer runs on a source.
SvgResult<SvgIconScan> svg_icon_markup_check(std::string_view source);

// Pieces with their own contracts.
struct SvgSize {
  double width = 0;
  double height = 0;
};
struct SvgAttribute {
  std::string name;
  std::string value;
};
SvgResult<SvgSize> resolve_svg_root_size(const std::vector<SvgAttribute>& attributes);
SvgResult<void> check_svg_css_references(std::string_view css);
bool declares_width_or_height(std::string_view css);

// --- the render tree ---

// Maps (x, y) to (a x + c y + e, b x + d y + f).
struct SvgTransform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  // This transform applied after `inner`.
  SvgTransform after(const SvgTransform& inner) const;
};

struct SvgRect {
  double x = 0, y = 0, width = 0, height = 0;
};

struct SvgGroup;
struct SvgClipPath;
struct SvgMask;

struct SvgNode {
  enum class Kind : std::uint8_t { Group, Text, Path, RasterImage, SvgImage };
  Kind kind = Kind::Path;
  std::unique_ptr<SvgGroup> group;  // Group, and the flattened group of Text
};

struct SvgGroup {
  SvgTransform transform;
  bool has_filter = false;
  bool isolated = false;
  bool normal_blend = true;
  double opacity = 1;
  std::unique_ptr<SvgClipPath> clip_path;
  std::unique_ptr<SvgMask> mask;
  std::optional<SvgRect> layer_bounds;  // in the group's own coordinates
  std::vector<SvgNode> children;
};

struct SvgClipPath {
  SvgTransform transform;
  SvgGroup content;
  std::unique_ptr<SvgClipPath> clip_path;
};

struct SvgMask {
  SvgGroup content;
  std::unique_ptr<SvgMask> mask;
};

struct SvgRenderBudget {
  std::uint64_t bytes = 0;  // estimated intermediate pixel buffers, saturating
  std::uint64_t nodes = 0;
};

inline constexpr std::uint64_t kSvgBufferBudget = 33'554'432;
inline constexpr std::uint64_t kSvgMaxNodes = 8'192;
inline constexpr std::uint64_t kSvgMaxDepth = 128;

SvgResult<void> check_svg_group(SvgRenderBudget& budget, const SvgGroup& group, const SvgTransform& transform,
                                std::uint64_t depth);

// The normalised embedded rasters, by BLAKE3 digest of their payload.
using EmbeddedRasterMap = std::map<Blake3Digest, std::shared_ptr<const std::vector<std::uint8_t>>>;
// The PNG bytes stored for a payload, or nothing (the image is left out).
std::shared_ptr<const std::vector<std::uint8_t>> resolve_embedded_svg_raster(const EmbeddedRasterMap& rasters,
                                                                            std::span<const std::uint8_t> payload);

std::string svg_png_encode_error(std::string_view encoder_error);

}  // namespace vantrell::ui
