#include "ui/content/native_icon_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/base/text.h"
#include "core/html/html_tokenizer.h"
#include "ui/content/image_source.h"

namespace vantrell::ui {
namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr double kMaxDimension = 1e9;
constexpr std::uint64_t kLayerBytes = 313'600;
constexpr std::uint64_t kMaskBytes = 627'200;
constexpr std::uint64_t kRasterBytes = 37'632;
constexpr std::size_t kMaxStartTags = 8'192;
constexpr std::size_t kMaxAttributes = 128;

constexpr std::string_view kDimensions = "SVG intrinsic dimensions must be positive and finite";
constexpr std::string_view kRootSizing = "SVG CSS root sizing/position requires the generic fallback";
constexpr std::string_view kTreeLimits = "SVG expanded resource tree exceeds limits";
constexpr std::string_view kBufferBudget = "SVG intermediate pixel buffers exceed the 32 MiB budget";

std::unexpected<std::string> refuse(std::string_view text) { return std::unexpected(std::string(text)); }

bool is_svg_space(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

std::string_view trim_svg_space(std::string_view s) {
  while (!s.empty() && is_svg_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_svg_space(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view skip_svg_space(std::string_view s) {
  while (!s.empty() && is_svg_space(s.front())) s.remove_prefix(1);
  return s;
}

// A decimal number with optional sign, fraction and exponent; inf,
// infinity and nan are read as such.
std::optional<double> parse_svg_number(std::string_view text) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('+') || text.starts_with('-')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  if (text.find_first_of("xXpP(") != std::string_view::npos) return std::nullopt;
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool valid_dimension(double v) { return std::isfinite(v) && v > 0 && v <= kMaxDimension; }

const SvgAttribute* first_attribute(const std::vector<SvgAttribute>& attributes, std::string_view name) {
  for (const auto& attribute : attributes) {
    if (attribute.name == name) return &attribute;
  }
  return nullptr;
}

// Nothing for an absent (or 100%) length.
SvgResult<std::optional<double>> parse_svg_length(std::string_view raw) {
  std::string_view value = trim_svg_space(raw);
  if (value.ends_with('%')) {
    auto number = parse_svg_number(value.substr(0, value.size() - 1));
    if (number && *number == 100) return std::optional<double>();
    return refuse("SVG percentage dimensions require the generic fallback");
  }
  std::string lower = text::ascii_lower(value);
  std::string_view number_text = lower;
  if (number_text.ends_with("px")) number_text.remove_suffix(2);
  auto number = parse_svg_number(number_text);
  if (!number) return refuse("SVG CSS/unit dimensions require the generic fallback");
  if (!valid_dimension(*number)) return refuse(kDimensions);
  return std::optional<double>(*number);
}

SvgResult<void> add_bytes(SvgRenderBudget& budget, std::uint64_t bytes) {
  budget.bytes = budget.bytes > UINT64_MAX - bytes ? UINT64_MAX : budget.bytes + bytes;
  if (budget.bytes > kSvgBufferBudget) return refuse(kBufferBudget);
  return {};
}

SvgResult<void> count_node(SvgRenderBudget& budget, std::uint64_t depth) {
  ++budget.nodes;
  if (depth >= kSvgMaxDepth || budget.nodes > kSvgMaxNodes) return refuse(kTreeLimits);
  return {};
}

SvgRect map_bounds(const SvgTransform& t, const SvgRect& r) {
  double xs[4], ys[4];
  double px[4] = {r.x, r.x + r.width, r.x, r.x + r.width};
  double py[4] = {r.y, r.y, r.y + r.height, r.y + r.height};
  for (int i = 0; i < 4; ++i) {
    xs[i] = t.a * px[i] + t.c * py[i] + t.e;
    ys[i] = t.b * px[i] + t.d * py[i] + t.f;
  }
  double left = *std::min_element(xs, xs + 4);
  double top = *std::min_element(ys, ys + 4);
  return {left, top, *std::max_element(xs, xs + 4) - left, *std::max_element(ys, ys + 4) - top};
}

SvgResult<void> check_svg_children(SvgRenderBudget& budget, const SvgGroup& group, const SvgTransform& transform,
                                   std::uint64_t depth);

SvgResult<void> check_svg_mask(SvgRenderBudget& budget, const SvgMask& mask, const SvgTransform& transform,
                               std::uint64_t depth) {
  if (auto counted = count_node(budget, depth); !counted) return counted;
  if (auto added = add_bytes(budget, kMaskBytes); !added) return added;
  if (auto children = check_svg_children(budget, mask.content, transform, depth); !children) return children;
  if (mask.mask) return check_svg_mask(budget, *mask.mask, transform, depth + 1);
  return {};
}

SvgResult<void> check_svg_clip_path(SvgRenderBudget& budget, const SvgClipPath& clip, const SvgTransform& transform,
                                    std::uint64_t depth) {
  if (auto counted = count_node(budget, depth); !counted) return counted;
  if (auto added = add_bytes(budget, kMaskBytes); !added) return added;
  if (auto children = check_svg_children(budget, clip.content, transform.after(clip.transform), depth); !children) {
    return children;
  }
  if (clip.clip_path) return check_svg_clip_path(budget, *clip.clip_path, transform, depth + 1);
  return {};
}

SvgResult<void> check_svg_children(SvgRenderBudget& budget, const SvgGroup& group, const SvgTransform& transform,
                                   std::uint64_t depth) {
  for (const auto& child : group.children) {
    switch (child.kind) {
      case SvgNode::Kind::Group:
      case SvgNode::Kind::Text:
        if (child.group) {
          if (auto checked = check_svg_group(budget, *child.group, transform, depth + 1); !checked) return checked;
        }
        break;
      case SvgNode::Kind::Path:
        if (auto counted = count_node(budget, depth + 1); !counted) return counted;
        break;
      case SvgNode::Kind::RasterImage:
        if (auto counted = count_node(budget, depth + 1); !counted) return counted;
        if (auto added = add_bytes(budget, kRasterBytes); !added) return added;
        break;
      case SvgNode::Kind::SvgImage:
        if (auto counted = count_node(budget, depth + 1); !counted) return counted;
        return refuse("Nested SVG images require the generic fallback");
    }
  }
  return {};
}

// The token sink of the markup scan.
class SvgIconSink final : public html::TokenSink {
 public:
  std::optional<html::TextState> process_token(html::Token token) override {
    if (!error_) handle(token);
    return std::nullopt;
  }
  bool in_foreign_content() const override { return !stack_.empty(); }

  SvgResult<SvgIconScan> finish() {
    if (error_) return std::unexpected(*error_);
    if (!root_seen_ || !root_closed_ || !stack_.empty()) return refuse("Incomplete SVG root");
    return SvgIconScan{size_.width, size_.height, std::move(rasters_)};
  }

 private:
  void fail(std::string text) {
    if (!error_) error_ = std::move(text);
  }

  void handle(const html::Token& token) {
    if (std::holds_alternative<html::Doctype>(token) || std::holds_alternative<html::NullCharacter>(token)) {
      return fail("SVG DTD/null markup is unsupported");
    }
    if (const auto* parse_error = std::get_if<html::ParseError>(&token)) {
      return fail("Invalid SVG markup: " + parse_error->code);
    }
    if (const auto* characters = std::get_if<html::Characters>(&token)) return text(characters->text);
    if (const auto* start = std::get_if<html::StartTag>(&token)) return start_tag(*start);
    if (const auto* end = std::get_if<html::EndTag>(&token)) return end_tag(*end);
  }

  void text(std::string_view chars) {
    if (!stack_.empty()) {
      if (stack_.back() == "style") style_buffer_ += chars;
      return;
    }
    if (!std::all_of(chars.begin(), chars.end(), is_svg_space)) fail("Text outside SVG root");
  }

  void start_tag(const html::StartTag& tag) {
    if (root_closed_) return fail("SVG icon must have exactly one root");
    ++start_tags_;
    if (start_tags_ > kMaxStartTags || stack_.size() > kSvgMaxDepth - 1 || tag.attributes.size() > kMaxAttributes) {
      return fail("SVG icon exceeds markup limits");
    }
    if (stack_.empty()) {
      if (tag.name != "svg" || root_seen_) return fail("SVG icon must have exactly one SVG root");
      std::vector<SvgAttribute> attributes;
      for (const auto& a : tag.attributes) attributes.push_back({a.name, a.value});
      auto size = resolve_svg_root_size(attributes);
      if (!size) return fail(size.error());
      size_ = *size;
      root_seen_ = true;
    } else {
      static constexpr std::string_view kActive[] = {"use", "script", "filter", "pattern", "foreignobject"};
      if (std::find(std::begin(kActive), std::end(kActive), tag.name) != std::end(kActive)) {
        return fail("SVG active/unbounded content requires the generic fallback");
      }
    }
    for (const auto& attribute : tag.attributes) {
      std::string_view value = text::trim(attribute.value);
      if (attribute.name == "href" || attribute.name.ends_with(":href")) {
        if (value.size() >= 2 && value.starts_with('#')) continue;
        bool image = tag.name == "image" || tag.name == "feimage";
        if (image && value.size() >= 5 && text::starts_with_ascii_ci(value, "data:")) {
          if (decode_data_url_image(parse_image_source(value))) {
            rasters_.emplace_back(value);
            continue;
          }
          return fail("SVG embedded reference must be a supported raster image");
        }
        return fail("SVG reference must be a local fragment");
      }
      if (attribute.name == "style" || text::ascii_lower(value).find("url(") != std::string::npos) {
        if (auto css = check_svg_css_references(value); !css) return fail(css.error());
      }
    }
    if (!tag.self_closing) {
      stack_.push_back(tag.name);
    } else if (stack_.empty()) {
      root_closed_ = true;
    }
  }

  void end_tag(const html::EndTag& tag) {
    if (stack_.empty() || stack_.back() != tag.name) return fail("Unbalanced SVG markup");
    if (tag.name == "style") {
      if (auto css = check_svg_css_references(style_buffer_); !css) return fail(css.error());
      std::string flattened = style_buffer_;
      std::replace(flattened.begin(), flattened.end(), '{', ';');
      std::replace(flattened.begin(), flattened.end(), '}', ';');
      if (declares_width_or_height(flattened)) return fail("SVG stylesheet sizing requires the generic fallback");
      style_buffer_.clear();
    }
    stack_.pop_back();
    if (stack_.empty()) root_closed_ = true;
  }

  bool root_seen_ = false;
  bool root_closed_ = false;
  SvgSize size_;
  std::vector<std::string> stack_;
  std::vector<std::string> rasters_;
  std::string style_buffer_;
  std::optional<std::string> error_;
  std::uint64_t start_tags_ = 0;
};

}  // namespace

SvgTransform SvgTransform::after(const SvgTransform& inner) const {
  // this(inner(p))
  return {a * inner.a + c * inner.b,     b * inner.a + d * inner.b,     a * inner.c + c * inner.d,
          b * inner.c + d * inner.d,     a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
}

SvgResult<std::string_view> find_svg_root(std::string_view source) {
  if (source.empty() || source.size() > kSvgSourceMaxBytes) return refuse("SVG icon source exceeds the 8 MiB limit");
  if (!text::is_valid_utf8(source)) return refuse("SVG icon must be UTF-8");
  std::string_view rest = source;
  while (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  rest = skip_svg_space(rest);
  if (rest.size() >= 5 && rest.starts_with("<?xml") && rest.size() > 5 && is_svg_space(rest[5])) {
    std::size_t end = rest.find("?>");
    if (end == std::string_view::npos) return refuse("Incomplete SVG XML declaration");
    rest = skip_svg_space(rest.substr(end + 2));
  }
  while (rest.size() >= 4 && rest.starts_with("<!--")) {
    std::size_t end = rest.find("-->", 2);
    if (end == std::string_view::npos) return refuse("Incomplete SVG leading comment");
    rest = skip_svg_space(rest.substr(end + 3));
  }
  if (rest.size() >= 5 && rest.starts_with("<svg")) {
    char after = rest[4];
    if (is_svg_space(after) || after == '/' || after == '>') return rest;
  }
  return refuse("Image source has no SVG root");
}

SvgResult<SvgIconScan> scan_svg_icon(std::string_view root_text) {
  SvgIconSink sink;
  html::tokenize(root_text, sink);
  return sink.finish();
}

SvgResult<SvgIconScan> svg_icon_markup_check(std::string_view source) {
  auto root = find_svg_root(source);
  if (!root) return std::unexpected(root.error());
  return scan_svg_icon(*root);
}

SvgResult<SvgSize> resolve_svg_root_size(const std::vector<SvgAttribute>& attributes) {
  if (const auto* xmlns = first_attribute(attributes, "xmlns"); xmlns && xmlns->value != kSvgNamespace) {
    return refuse("SVG root uses an unsupported namespace");
  }
  if (const auto* style = first_attribute(attributes, "style"); style && declares_width_or_height(style->value)) {
    return refuse(kRootSizing);
  }
  for (std::string_view name : {"x", "y"}) {
    if (const auto* position = first_attribute(attributes, name)) {
      std::string_view value = text::trim(position->value);
      if (value != "0" && value != "0px") return refuse(kRootSizing);
    }
  }
  std::optional<SvgSize> view_box;
  if (const auto* attribute = first_attribute(attributes, "viewbox")) {
    std::vector<double> numbers;
    std::string_view value = attribute->value;
    std::size_t i = 0;
    while (i < value.size()) {
      while (i < value.size() && (is_svg_space(value[i]) || value[i] == ',')) ++i;
      std::size_t start = i;
      while (i < value.size() && !is_svg_space(value[i]) && value[i] != ',') ++i;
      if (i == start) continue;
      auto number = parse_svg_number(value.substr(start, i - start));
      if (!number) return refuse("Invalid SVG viewBox");
      numbers.push_back(*number);
    }
    if (numbers.size() != 4 || !std::all_of(numbers.begin(), numbers.end(), [](double v) { return std::isfinite(v); })) {
      return refuse("Invalid SVG viewBox");
    }
    if (!valid_dimension(numbers[2]) || !valid_dimension(numbers[3])) return refuse(kDimensions);
    view_box = SvgSize{numbers[2], numbers[3]};
  }
  std::optional<double> width, height;
  if (const auto* attribute = first_attribute(attributes, "width")) {
    auto length = parse_svg_length(attribute->value);
    if (!length) return std::unexpected(length.error());
    width = *length;
  }
  if (const auto* attribute = first_attribute(attributes, "height")) {
    auto length = parse_svg_length(attribute->value);
    if (!length) return std::unexpected(length.error());
    height = *length;
  }
  SvgSize size;
  if (width && height) {
    size = {*width, *height};
  } else if (width || height) {
    if (!view_box) return refuse("SVG icon has no usable intrinsic dimensions");
    size = width ? SvgSize{*width, view_box->height * *width / view_box->width}
                 : SvgSize{view_box->width * *height / view_box->height, *height};
  } else {
    if (!view_box) return refuse("SVG icon has no usable intrinsic dimensions");
    size = *view_box;
  }
  if (!valid_dimension(size.width) || !valid_dimension(size.height)) return refuse(kDimensions);
  return size;
}

SvgResult<void> check_svg_css_references(std::string_view css) {
  std::string lower = text::ascii_lower(css);
  if (css.find('\\') != std::string_view::npos || lower.find("@import") != std::string::npos) {
    return refuse("SVG CSS external/escaped references are unsupported");
  }
  std::size_t at = lower.find("url(");
  while (at != std::string::npos) {
    std::size_t close = lower.find(')', at + 4);
    if (close == std::string::npos) return refuse("Incomplete SVG CSS URL");
    std::string_view reference = text::trim(css.substr(at + 4, close - at - 4));
    while (!reference.empty() && (reference.front() == '"' || reference.front() == '\'')) reference.remove_prefix(1);
    while (!reference.empty() && (reference.back() == '"' || reference.back() == '\'')) reference.remove_suffix(1);
    reference = text::trim(reference);
    if (reference.size() < 2 || !reference.starts_with('#')) return refuse("SVG CSS URL must be a local fragment");
    at = lower.find("url(", close + 1);
  }
  return {};
}

bool declares_width_or_height(std::string_view css) {
  std::size_t start = 0;
  while (start <= css.size()) {
    std::size_t end = css.find(';', start);
    std::string_view piece = css.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::size_t colon = piece.find(':');
    if (colon != std::string_view::npos) {
      std::string name = text::ascii_lower(text::trim(piece.substr(0, colon)));
      if (name == "width" || name == "height") return true;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

SvgResult<void> check_svg_group(SvgRenderBudget& budget, const SvgGroup& group, const SvgTransform& transform,
                                std::uint64_t depth) {
  if (auto counted = count_node(budget, depth); !counted) return counted;
  SvgTransform combined = transform.after(group.transform);
  if (group.has_filter) return refuse("SVG filters require the generic fallback");
  bool layer = group.isolated || !group.normal_blend || group.opacity != 1.0 || group.clip_path || group.mask;
  if (layer) {
    if (!group.layer_bounds) return refuse("Invalid SVG layer bounds");
    SvgRect bounds = map_bounds(combined, *group.layer_bounds);
    for (double v : {bounds.x, bounds.y, bounds.width, bounds.height}) {
      if (!std::isfinite(v) || std::abs(v) > kMaxDimension) return refuse("SVG layer bounds exceed safe renderer coordinates");
    }
    if (auto added = add_bytes(budget, kLayerBytes); !added) return added;
  }
  if (auto children = check_svg_children(budget, group, combined, depth); !children) return children;
  if (group.mask) {
    if (auto checked = check_svg_mask(budget, *group.mask, combined, depth + 1); !checked) return checked;
  }
  if (group.clip_path) {
    if (auto checked = check_svg_clip_path(budget, *group.clip_path, combined, depth + 1); !checked) return checked;
  }
  return {};
}

std::shared_ptr<const std::vector<std::uint8_t>> resolve_embedded_svg_raster(const EmbeddedRasterMap& rasters,
                                                                            std::span<const std::uint8_t> payload) {
  auto it = rasters.find(blake3(payload));
  return it == rasters.end() ? nullptr : it->second;
}

std::string svg_png_encode_error(std::string_view encoder_error) {
  return "SVG icon PNG encoding failed: " + std::string(encoder_error);
}

}  // namespace vantrell::ui
