#include "ui/content/native_content_model.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/clipboard_formats/content_links.h"
#include "ui/content/native_content_colors.h"

namespace vantrell::ui {
namespace {

constexpr std::size_t kMaxRichSegments = 12;

bool is_ascii_whitespace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

std::string string_member(const json::Value& object, std::string_view key) {
  const json::Value* value = object.find(key);
  const std::string* text = value ? value->as_string() : nullptr;
  return text ? *text : std::string();
}

bool has_url_scheme(std::string_view text) {
  std::size_t at = text.find("://");
  if (at == std::string_view::npos || at == 0) return false;
  std::string_view scheme = text.substr(0, at);
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!alpha(scheme[0])) return false;
  return std::all_of(scheme.begin(), scheme.end(), [&](char c) {
    return alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
}

std::string_view after_last_separator(std::string_view text) {
  std::size_t at = text.find_last_of("/\\");
  return at == std::string_view::npos ? text : text.substr(at + 1);
}

}  // namespace

ContentText make_content_text(std::string_view text, const std::vector<std::pair<std::int32_t, std::int32_t>>& hits) {
  ContentText content;
  content.text = std::string(text);
  content.links = scan_content_links(text);
  for (const auto& [start, end] : utf16_ranges_to_byte_ranges(text, hits)) content.highlights.push_back({start, end});
  return content;
}

std::vector<ContentSpan> content_spans(const ContentText& content) {
  std::vector<std::size_t> bounds = {0, content.text.size()};
  for (const auto& link : content.links) {
    bounds.push_back(link.start);
    bounds.push_back(link.end);
  }
  for (const auto& range : content.highlights) {
    bounds.push_back(range.start);
    bounds.push_back(range.end);
  }
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  std::vector<ContentSpan> spans;
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    std::size_t a = bounds[i];
    std::size_t b = bounds[i + 1];
    bool link = std::any_of(content.links.begin(), content.links.end(),
                            [&](const ContentLink& l) { return l.start <= a && a < l.end; });
    bool highlight = std::any_of(content.highlights.begin(), content.highlights.end(),
                                 [&](const ByteRange& r) { return r.start <= a && a < r.end; });
    if (link || highlight) spans.push_back({a, b, link, highlight});
  }
  return spans;
}

std::string normalize_content_whitespace(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t start = pos;
    auto c = text::decode_utf8_at(text, pos);
    if (!c) {
      out += text[start];
      pos = start + 1;
      continue;
    }
    if (*c == '\n' || *c == '\r') {
      if (*c == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
      if (out.ends_with(' ')) out.pop_back();
      out += '\n';
    } else if (is_content_whitespace(*c)) {
      if (!out.empty() && !out.ends_with(' ') && !out.ends_with('\n')) out += ' ';
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return std::string(trim_content_whitespace(out));
}

std::string collapse_ascii_whitespace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_run = false;
  for (char c : text) {
    if (is_ascii_whitespace(c)) {
      if (!in_run) out += ' ';
      in_run = true;
    } else {
      out += c;
      in_run = false;
    }
  }
  return out;
}

std::optional<ContentText> history_row_secondary_text(const ClipboardItemDto& item, bool suppress) {
  if (suppress || item.kind == ClipKind::ImageClipItem || item.kind == ClipKind::FileClipItem) return std::nullopt;
  if (item.kind == ClipKind::StepClipItem && item.step_presentation) return std::nullopt;
  std::string s = normalize_content_whitespace(item.summary);
  if (s.empty()) return std::nullopt;
  const std::string& first = !item.display_text.empty() ? item.display_text
                             : !item.title.empty()      ? item.title
                                                        : item.summary;
  if (normalize_content_whitespace(first) == s) return std::nullopt;
  return make_content_text(s, {});
}

std::vector<std::pair<std::size_t, ContentLine>> rich_segment_lines(const std::vector<json::Value>& segments) {
  std::vector<std::pair<std::size_t, ContentLine>> lines;
  std::size_t count = std::min(segments.size(), kMaxRichSegments);
  for (std::size_t i = 0; i < count; ++i) {
    const json::Value& value = segments[i];
    if (!value.is_object()) continue;  // an empty text segment: dropped
    std::string kind = string_member(value, "kind");
    std::string raw_path = string_member(value, "path");
    std::string path(text::trim(raw_path));
    if (kind == "image") {
      lines.emplace_back(i, ImageLine{is_local_image_path(path) ? std::optional(path) : std::nullopt});
    } else if (kind == "file") {
      std::string name(after_last_separator(path));
      lines.emplace_back(i, FileLine{name.empty() ? "[文件]" : name, path});
    } else if (kind == "placeholder") {
      const json::Value* text_value = value.find("text");
      std::string text_member = string_member(value, "text");
      bool missing = text_value == nullptr || text_value->is_null();
      lines.emplace_back(i, PlaceholderLine{missing ? "[表情]" : text_member});
    } else {
      std::string raw_text = string_member(value, "text");
      std::string_view trimmed = text::trim(raw_text);
      if (!trimmed.empty()) lines.emplace_back(i, TextLine{std::string(trimmed)});
    }
  }
  return lines;
}

std::vector<ContentLine> collect_content_lines(const std::vector<json::Value>& segments) {
  std::vector<ContentLine> out;
  for (auto& [index, line] : rich_segment_lines(segments)) out.push_back(std::move(line));
  return out;
}

std::vector<std::size_t> content_line_indices(const std::vector<json::Value>& segments) {
  std::vector<std::size_t> out;
  for (const auto& entry : rich_segment_lines(segments)) out.push_back(entry.first);
  return out;
}

bool is_local_image_path(std::string_view input) {
  std::string_view trimmed = text::trim(input);
  if (trimmed.empty()) return false;
  std::string lower = text::ascii_lower(trimmed);
  if (lower.starts_with("data:") || lower.starts_with("blob:")) return false;
  if (has_url_scheme(trimmed)) return false;
  std::string_view name = after_last_separator(lower);
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  std::string_view extension = name.substr(dot + 1);
  for (std::string_view accepted : {"png", "jpg", "jpeg", "gif", "bmp", "webp"}) {
    if (extension == accepted) return true;
  }
  return false;
}

}  // namespace vantrell::ui
