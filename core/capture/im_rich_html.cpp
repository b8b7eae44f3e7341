#include "core/capture/im_rich_html.h"

#include <vector>

#include "core/base/text.h"
#include "core/capture/im_rich_images.h"
#include "core/clipboard_formats/html_fragment_text.h"
#include "core/clipboard_formats/im_rich.h"
#include "core/clipboard_formats/im_rich_segments.h"
#include "core/model/file_url_path.h"
#include "core/patterns/pattern.h"

namespace vantrell {

namespace {

const Pattern& image_tag() {
  static const Pattern pattern = Pattern::fixed(R"re(<img\b[^>]*\bsrc\s*=\s*(?:"([^"]+)"|'([^']+)')[^>]*>)re",
                                                PatternOptions{.caseless = true, .dot_all = true});
  return pattern;
}

bool is_regular_file(platform::FileSystem& fs, std::string_view path) {
  auto info = fs.info(path, true);
  return info && !info->is_directory();
}

// The local file an image source names; remote and inline images are not
// kept.
std::optional<std::string> local_image_path(platform::FileSystem& fs, std::string_view raw_source) {
  const std::string decoded = decode_xml_entities_lenient(raw_source);
  const std::string source(text::trim(decoded));
  const std::string lower = text::ascii_lower(source);
  if (lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("data:")) return std::nullopt;
  std::optional<std::string> path = lower.starts_with("file:") ? file_url_to_path(source) : source;
  if (!path || !is_regular_file(fs, *path)) return std::nullopt;
  return path;
}

void add_text_segment(std::vector<RichEditSegment>& segments, std::string_view html) {
  std::string text = html_fragment_to_text(html);
  if (!text.empty()) segments.push_back({std::move(text), {}, RichEditNodeKind::Text});
}

}  // namespace

std::optional<ImRichFromHtml> html_to_im_rich(platform::FileSystem& fs, std::string_view html,
                                              std::string_view fallback_text, std::string_view source_executable,
                                              std::string_view image_folder) {
  const ImRichOrigin origin = im_rich_origin_from_process(source_executable);
  if (origin == ImRichOrigin::Unknown) return std::nullopt;
  if (text::ascii_lower(html).find("<img") == std::string::npos) return std::nullopt;

  std::vector<RichEditSegment> segments;
  bool has_image = false;
  std::size_t cursor = 0;
  (void)image_tag().for_each_match(html, [&](const PatternMatch& match) {
    const MatchSpan whole = match.whole();
    add_text_segment(segments, html.substr(cursor, whole.start - cursor));
    std::optional<std::string_view> source = match.group_text(html, 1);
    if (!source) source = match.group_text(html, 2);
    if (source) {
      if (auto path = local_image_path(fs, *source)) {
        segments.push_back({{}, std::move(*path), RichEditNodeKind::Image});
        has_image = true;
      }
    }
    cursor = whole.end;
    return true;
  });
  add_text_segment(segments, html.substr(cursor));
  if (!has_image) return std::nullopt;

  const std::string built = build_rich_edit_from_segments(segments, origin);
  std::string xml = persist_im_rich_images(fs, built, origin, image_folder);
  std::string plain = rich_edit_segments_plain_text(rich_edit_segments(xml, origin));
  if (plain.empty()) plain = std::string(fallback_text);
  return ImRichFromHtml{std::move(xml), std::move(plain)};
}

}  // namespace vantrell
