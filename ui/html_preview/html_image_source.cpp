#include "ui/html_preview/html_image_source.h"

#include <algorithm>

#include "core/base/text.h"
#include "ui/content/image_source.h"
#include "ui/content/native_content_colors.h"

namespace vantrell::ui {
namespace {

using std::string_view;

bool is_supported_image_mime(string_view mime) {
  for (string_view type : {"image/png", "image/gif", "image/bmp", "image/jpeg", "image/webp", "image/tiff"}) {
    if (mime == type) return true;
  }
  return false;
}

bool has_control(string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return true;
  }
  return false;
}

bool starts_network(string_view text) {
  return text.size() >= 2 && (text[0] == '/' || text[0] == '\\') && (text[1] == '/' || text[1] == '\\');
}

UnsupportedImageSource refuse(string_view text, ImageSourceRejection reason) {
  return {std::string(text), reason};
}

HtmlImageSource classify_file_url(string_view text) {
  string_view rest = text.substr(5);
  string_view path = rest;
  if (rest.starts_with("//")) {
    string_view after = rest.substr(2);
    std::size_t slash = after.find('/');
    if (slash == string_view::npos) return refuse(text, ImageSourceRejection::Malformed);
    std::string host = text::ascii_lower(after.substr(0, slash));
    if (!host.empty() && host != "localhost") return refuse(text, ImageSourceRejection::Remote);
    path = after.substr(slash);
  }
  path = path.substr(0, path.find_first_of("?#"));
  auto decoded = percent_decode(path);
  if (!decoded || !text::is_valid_utf8(*decoded) || has_control(*decoded)) {
    return refuse(text, ImageSourceRejection::Malformed);
  }
  std::string local = *decoded;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (local.size() >= 3 && local[0] == '/' && alpha(local[1]) && local[2] == ':') local.erase(0, 1);
  if (starts_network(local)) return refuse(text, ImageSourceRejection::Remote);
  if (is_absolute_local_path(local)) return LocalImagePath{local};
  return refuse(text, ImageSourceRejection::Malformed);
}

}  // namespace

bool is_absolute_local_path(string_view text) {
  if (text.starts_with('/')) return true;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  return text.size() >= 3 && alpha(text[0]) && text[1] == ':' && (text[2] == '/' || text[2] == '\\');
}

std::optional<std::string> percent_decode(string_view text) {
  std::string out;
  out.reserve(text.size());
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    int high = hex(text[i + 1]), low = hex(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

HtmlImageSource classify_image_source(string_view raw) {
  string_view text = trim_content_whitespace(raw);
  if (text.empty()) return refuse(text, ImageSourceRejection::Empty);
  if (has_control(text)) return refuse(text, ImageSourceRejection::Malformed);
  std::string lower = text::ascii_lower(text);
  if (lower.starts_with("data:")) {
    std::size_t comma = lower.find(',', 5);
    if (comma == std::string::npos) return refuse(text, ImageSourceRejection::Malformed);
    string_view header = string_view(lower).substr(5, comma - 5);
    std::string mime(header.substr(0, header.find(';')));
    if (!is_supported_image_mime(mime)) return refuse(text, ImageSourceRejection::UnsupportedScheme);
    return DataUrlImageSource{mime, std::string(text)};
  }
  if (lower.starts_with("file:")) return classify_file_url(text);
  if (starts_network(text) || lower.starts_with("http:") || lower.starts_with("https:")) {
    return refuse(text, ImageSourceRejection::Remote);
  }
  if (is_absolute_local_path(text)) return LocalImagePath{std::string(text)};
  if (text.find(':') != string_view::npos) return refuse(text, ImageSourceRejection::UnsupportedScheme);
  if (text.starts_with('#') || text.find_first_of("?#") != string_view::npos) {
    return refuse(text, ImageSourceRejection::Malformed);
  }
  return RelativeImageSource{std::string(text)};
}

std::optional<DecodedDataImage> decode_image_data_uri(const HtmlImageSource& source) {
  const auto* data = std::get_if<DataUrlImageSource>(&source);
  if (!data) return std::nullopt;
  auto decoded = decode_data_url_image(parse_image_source(data->uri));
  if (!decoded || decoded->bytes.empty()) return std::nullopt;
  return DecodedDataImage{std::move(decoded->bytes), decoded->media_type};
}

std::optional<std::string> image_source_key(const HtmlImageSource& source) {
  if (const auto* local = std::get_if<LocalImagePath>(&source)) return local->path;
  if (const auto* data = std::get_if<DataUrlImageSource>(&source)) return data->uri;
  return std::nullopt;
}

}  // namespace vantrell::ui
