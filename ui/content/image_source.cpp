#include "ui/content/image_source.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/base/url.h"

namespace vantrell::ui {
namespace {

bool has_control_character(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto c = text::decode_utf8_at(text, pos);
    if (!c) {
      ++pos;
      continue;
    }
    if (*c < 32 || (*c >= 127 && *c <= 159)) return true;
  }
  return false;
}

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The forgiving Base64 decoding of data URLs: ASCII white space is ignored
// and up to two "=" may pad a whole group.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view input) {
  std::string text;
  for (char c : input) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\f' && c != '\r') text += c;
  }
  if (text.size() % 4 == 0) {
    if (text.ends_with("==")) text.resize(text.size() - 2);
    else if (text.ends_with('=')) text.pop_back();
  }
  if (text.size() % 4 == 1) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    int v = base64_value(c);
    if (v < 0) return std::nullopt;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(buffer >> bits));
    }
  }
  return out;
}

}  // namespace

ParsedImageSource parse_image_source(std::string_view input) {
  std::string_view text = text::trim(input);
  if (text.empty()) return EmptySource{};
  if (has_control_character(text)) return InvalidSource{};
  if (text::starts_with_ascii_ci(text, "data:")) {
    std::string_view rest = text.substr(5);
    std::size_t comma = rest.find(',');
    std::string_view media = comma == std::string_view::npos ? rest : rest.substr(0, comma);
    std::string_view payload = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    return DataUrlSource{text::ascii_lower(media), std::string(payload), std::string(input)};
  }
  if (text::starts_with_ascii_ci(text, "file:")) return FileSource{std::string(text)};
  return OtherSource{std::string(text)};
}

std::optional<DataUrlImage> decode_data_url_image(const ParsedImageSource& source) {
  const auto* data = std::get_if<DataUrlSource>(&source);
  if (!data || data->text.size() > kDataUrlImageMaxBytes) return std::nullopt;
  std::string_view media = data->media_type;
  std::string_view type = text::trim(media.substr(0, media.find(';')));
  static constexpr std::string_view kRaster[] = {"image/png", "image/gif", "image/bmp",
                                                 "image/jpeg", "image/webp", "image/tiff"};
  if (std::find(std::begin(kRaster), std::end(kRaster), type) == std::end(kRaster)) return std::nullopt;
  bool base64 = false;
  for (std::size_t at = media.find(';'); at != std::string_view::npos; at = media.find(';', at + 1)) {
    std::size_t next = media.find(';', at + 1);
    if (text::trim(media.substr(at + 1, next == std::string_view::npos ? next : next - at - 1)) == "base64") {
      base64 = true;
    }
  }
  std::string decoded = url::percent_decode(data->payload);
  std::vector<std::uint8_t> bytes;
  if (base64) {
    auto raw = base64_decode(decoded);
    if (!raw) return std::nullopt;
    bytes = std::move(*raw);
  } else {
    bytes.assign(decoded.begin(), decoded.end());
  }
  if (bytes.empty()) return std::nullopt;
  return DataUrlImage{std::string(type), std::move(bytes)};
}

}  // namespace vantrell::ui
