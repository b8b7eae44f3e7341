#include "ui/content/native_content_files.h"

#include <cmath>

#include <fmt/format.h>

#include "core/base/text.h"
#include "core/base/ui_language.h"
#include "core/base/url.h"
#include "platform/windows_path.h"
#include "ui/content/native_content_colors.h"

namespace vantrell::ui {
namespace {

std::string_view first_line(std::string_view text) {
  return text::trim(text.substr(0, text.find('\n')));
}

std::string entry_name(std::string_view path) {
  std::string_view line = first_line(path);
  std::size_t slash = line.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? line : line.substr(slash + 1);
  return std::string(name.empty() ? line : name);
}

const std::string& first_text(const ClipboardItemDto& item) {
  if (!item.display_text.empty()) return item.display_text;
  if (!item.title.empty()) return item.title;
  return item.summary;
}

bool has_url_scheme(std::string_view text) {
  std::size_t at = text.find("://");
  if (at == std::string_view::npos || at == 0) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!alpha(text[0])) return false;
  for (char c : text.substr(0, at)) {
    if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool is_space_char(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool is_image_path(std::string_view input) {
  std::string_view trimmed = text::trim(input);
  if (trimmed.empty()) return false;
  if (text::starts_with_ascii_ci(trimmed, "data:") || text::starts_with_ascii_ci(trimmed, "blob:")) return false;
  if (has_url_scheme(trimmed)) return false;
  std::size_t slash = trimmed.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  std::string extension = text::ascii_lower(name.substr(dot + 1));
  for (std::string_view image : {"jpg", "jpeg", "png", "bmp", "gif", "webp"}) {
    if (extension == image) return true;
  }
  return false;
}

FileListContent build_file_list_content(const std::vector<std::string>& paths, bool caption,
                                        const ClipboardItemDto& item) {
  FileListContent content;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::string_view path = trim_content_whitespace(paths[i]);
    if (path.empty()) continue;
    ++content.total;
    if (content.entries.size() < kMaxFileEntries) {
      content.entries.push_back({std::string(path), entry_name(path), i, is_image_path(path)});
    }
  }
  content.fallback = make_content_text(first_text(item), {});
  content.caption = caption;
  return content;
}

std::optional<PathTextContent> detect_path_text(const ClipboardItemDto& item, const ContentText& fallback) {
  std::string_view line = first_line(text::trim(first_text(item)));
  if (text::utf16_length(line) > 520 || line.size() < 3) return std::nullopt;
  if (line.find('\r') != std::string_view::npos || line.find("\xE2\x80\xA8") != std::string_view::npos ||
      line.find("\xE2\x80\xA9") != std::string_view::npos) {
    return std::nullopt;
  }
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  bool drive = alpha(line[0]) && line[1] == ':' && (line[2] == '/' || line[2] == '\\');
  bool unc = false;
  if (line.starts_with("\\\\") && !is_space_char(line[2]) && line[2] != '\\') {
    for (std::size_t i = 3; i < line.size(); ++i) {
      if (is_space_char(line[i])) break;
      if (line[i] == '/' || line[i] == '\\') {
        unc = true;
        break;
      }
    }
  }
  if (!drive && !unc) return std::nullopt;
  return PathTextContent{std::string(line), fallback, is_image_path(line)};
}

std::string format_file_size(std::uint64_t bytes) {
  if (bytes < 1024) return fmt::format("{}B", bytes);
  static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  value = std::round(value * 100) / 100;
  std::string number = fmt::format("{:.2f}", value);
  while (number.ends_with('0')) number.pop_back();
  if (number.ends_with('.')) number.pop_back();
  return number + kUnits[unit];
}

std::optional<std::string> format_file_meta(std::optional<double> width, std::optional<double> height,
                                            std::optional<std::uint64_t> bytes) {
  auto known = [](const std::optional<double>& v) { return v && std::isfinite(*v) && *v > 0; };
  auto whole = [](double v) { return static_cast<std::uint64_t>(std::min(std::round(v), 4'294'967'295.0)); };
  std::optional<std::string> pixels;
  if (known(width) && known(height)) pixels = fmt::format("{}\xC3\x97{}", whole(*width), whole(*height));
  if (pixels && bytes) return *pixels + " \xC2\xB7 " + format_file_size(*bytes);
  if (pixels) return pixels;
  if (bytes) return format_file_size(*bytes);
  return std::nullopt;
}

std::optional<std::string> local_path_of(std::string_view input) {
  std::string_view text = text::trim(input);
  if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
  std::string path(text);
  if (text::starts_with_ascii_ci(text, "file:")) {
    auto file = url::parse_file_url(text);
    if (!file || file->path.empty()) return std::nullopt;
    path = file->host.empty() ? std::string() : "\\\\" + file->host;
    for (const auto& segment : file->path) {
      if (!path.empty() || !segment.ends_with(':')) path += '\\';
      path += url::percent_decode(segment);
    }
  }
  auto parsed = platform::parse_windows_path(path);
  if (parsed.kind != platform::WindowsPathKind::Drive && parsed.kind != platform::WindowsPathKind::Unc &&
      parsed.kind != platform::WindowsPathKind::VerbatimDrive && parsed.kind != platform::WindowsPathKind::VerbatimUnc) {
    return std::nullopt;
  }
  return path;
}

FileProbe probe_file(platform::FileSystem& fs, std::string_view path) {
  FileProbe probe;
  auto local = local_path_of(path);
  if (!local) {
    probe.exists = FileProbe::Exists::No;
    return probe;
  }
  probe.resolved = *local;
  auto info = fs.info(*local, false);
  if (!info) {
    probe.exists = FileProbe::Exists::No;
    return probe;
  }
  probe.exists = FileProbe::Exists::Yes;
  if (!info->is_directory() && (info->attributes & platform::kAttrReparsePoint) == 0) probe.size = info->size;
  return probe;
}

std::string file_overflow_tooltip(std::uint64_t hidden) {
  return fmt::format("{} {}", hidden, bilingual("个文件未显示", "more files"));
}

}  // namespace vantrell::ui
