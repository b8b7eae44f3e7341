#include "ui/content/native_icon_raster.h"

#include <charconv>
#include <cstring>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include "core/base/blake3.h"
#include "core/image/image_decode.h"
#include "core/image/image_format.h"
#include "core/image/png_encode.h"
#include "ui/content/image_byte_measure.h"
#include "ui/content/image_scaling.h"
#include "ui/content/image_source.h"
#include "ui/content/native_content_colors.h"
#include "ui/content/native_content_icons.h"
#include "ui/content/native_content_resources.h"
#include "ui/content/native_icon_svg.h"

namespace vantrell::ui {
namespace {

constexpr std::uint64_t kIconBudget = 33'554'432;
constexpr std::uint32_t kMaxEmbeddedSide = 8192;

std::optional<std::uint64_t> unsigned_number(const json::Value* value) {
  if (!value) return std::nullopt;
  std::string text;
  if (const auto* s = value->as_string()) {
    text = *s;
  } else if (auto number = value->as_f64()) {
    if (*number < 0 || std::floor(*number) != *number || *number > 1e15) return std::nullopt;
    return static_cast<std::uint64_t>(*number);
  } else {
    return std::nullopt;
  }
  std::string_view digits = text;
  if (digits.starts_with('+')) digits.remove_prefix(1);
  std::uint64_t out = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return out;
}

std::string escape_xml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::vector<std::uint8_t> png_of(const QImage& image) {
  QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  image::RgbaImage picture;
  picture.width = static_cast<std::uint32_t>(rgba.width());
  picture.height = static_cast<std::uint32_t>(rgba.height());
  picture.pixels.resize(std::size_t{picture.width} * picture.height * 4);
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    std::memcpy(picture.pixel(0, y), rgba.constScanLine(static_cast<int>(y)), std::size_t{picture.width} * 4);
  }
  auto png = image::encode_png(picture);
  return png ? std::move(*png) : std::vector<std::uint8_t>();
}

// The embedded pictures as 56 px PNG data URLs, keyed by their source text.
std::optional<std::map<std::string, std::string>> normalise_embedded(const std::vector<std::string>& sources,
                                                                     std::uint64_t& png_bytes) {
  std::map<std::string, std::string> out;
  std::map<Blake3Digest, std::string> by_digest;
  std::uint64_t total = 0;
  for (const auto& source : sources) {
    auto data = decode_data_url_image(parse_image_source(source));
    if (!data) return std::nullopt;
    auto digest = blake3(data->bytes);
    if (auto known = by_digest.find(digest); known != by_digest.end()) {
      out[source] = known->second;
      continue;
    }
    auto format = image::sniff_image_format(data->bytes);
    if (!format) return std::nullopt;
    EncodedImage probe;
    probe.bytes = data->bytes;
    std::optional<std::uint64_t> cost;
    if (*format == image::ImageFormat::Gif) {
      probe.format = EncodedFormat::Gif;
      cost = decoded_image_bytes(probe);
    } else {
      probe.format = EncodedFormat::Png;
      cost = decoded_image_bytes(probe);
    }
    image::DecodeLimits limits;
    limits.max_bytes = kIconBudget;
    limits.max_pixels = std::uint64_t{kMaxEmbeddedSide} * kMaxEmbeddedSide;
    auto decoded = image::decode_image(data->bytes, limits);
    if (!cost || !decoded || decoded->width > kMaxEmbeddedSide || decoded->height > kMaxEmbeddedSide ||
        total + *cost > kIconBudget) {
      return std::nullopt;
    }
    total += *cost;
    double scale = std::min(double{kIconRasterSide} / decoded->width, double{kIconRasterSide} / decoded->height);
    auto side = [&](std::uint32_t v) {
      return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(v * scale)));
    };
    auto png = image::encode_png(scale_area_average(*decoded, side(decoded->width), side(decoded->height)));
    if (!png) return std::nullopt;
    png_bytes += png->size();
    QByteArray base64 = QByteArray(reinterpret_cast<const char*>(png->data()), static_cast<qsizetype>(png->size())).toBase64();
    std::string url = "data:image/png;base64," + base64.toStdString();
    by_digest[digest] = url;
    out[source] = url;
  }
  return out;
}

SharedEncodedImage accept_fitted(std::span<const std::uint8_t> bytes) {
  auto fitted = decode_image_to_fit(bytes, 2048, kIconRasterSide);
  if (!fitted) return nullptr;
  auto pixels = decoded_image_bytes(*fitted->image);
  if (!pixels || fitted->image->bytes.size() + 64 + 2 * *pixels > kIconBudget) return nullptr;
  return fitted->image;
}

}  // namespace

std::optional<std::string> vector_icon_document(const json::Value& entry, std::string_view tint) {
  auto width = unsigned_number(entry.find("width"));
  auto height = unsigned_number(entry.find("height"));
  const json::Value* path_value = entry.find("path");
  const std::string* path = path_value ? path_value->as_string() : nullptr;
  if (!width || !height || !path) return std::nullopt;
  Rgba8 color = parse_native_color(tint).value_or(parse_content_color(tint).value_or(Rgba8{0, 0, 0, 255}));
  std::string opacity = fmt::format("{}", static_cast<float>(color.a) / 255.0f);
  return fmt::format(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="56" height="56" viewBox="0 0 {} {}"><path fill="#{:02x}{:02x}{:02x}" fill-opacity="{}" d="{}"/></svg>)",
      *width, *height, color.r, color.g, color.b, opacity, escape_xml(*path));
}

SharedEncodedImage rasterize_svg_icon(std::vector<std::uint8_t> bytes) {
  std::string_view source(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (bytes.empty() || bytes.size() > kSvgSourceMaxBytes || !find_svg_root(source)) return accept_fitted(bytes);
  auto scan = svg_icon_markup_check(source);
  if (!scan) return nullptr;
  std::uint64_t png_bytes = 0;
  auto embedded = normalise_embedded(scan->embedded_rasters, png_bytes);
  if (!embedded) return nullptr;
  std::string inner(*find_svg_root(source));
  for (const auto& [from, to] : *embedded) {
    for (std::size_t at = inner.find(from); at != std::string::npos; at = inner.find(from, at + to.size())) {
      inner.replace(at, from.size(), to);
    }
  }
  if (inner.find("<pattern") != std::string::npos || inner.find("<filter") != std::string::npos) return nullptr;
  if (50'176 + png_bytes > kIconBudget) return nullptr;
  std::string outer = fmt::format(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="56" height="56" viewBox="0 0 {} {}" preserveAspectRatio="xMidYMid meet">{}</svg>)",
      scan->width, scan->height, inner);
  QSvgRenderer renderer(QByteArray(outer.data(), static_cast<qsizetype>(outer.size())));
  if (!renderer.isValid() || renderer.defaultSize() != QSize(56, 56)) return nullptr;
  QImage canvas(56, 56, QImage::Format_ARGB32_Premultiplied);
  if (canvas.isNull()) return nullptr;
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  renderer.render(&painter);
  painter.end();
  auto png = png_of(canvas);
  if (png.empty()) return nullptr;
  return accept_fitted(png);
}

SharedEncodedImage resolve_icon_image(const IconSources& sources, std::string_view spec, std::string_view tint) {
  IconSpec kind = classify_icon_spec(spec);
  if (const auto* local = std::get_if<LocalIconSource>(&kind)) {
    if (!sources.resolve_host_icon) return nullptr;
    auto bytes = sources.resolve_host_icon(local->source);
    return bytes ? rasterize_svg_icon(std::move(*bytes)) : nullptr;
  }
  if (const auto* remote = std::get_if<RemoteIconAddress>(&kind)) {
    if (!sources.fetch_remote_icon) return nullptr;
    auto bytes = sources.fetch_remote_icon(remote->address);
    return bytes ? rasterize_svg_icon(std::move(*bytes)) : nullptr;
  }
  const auto& vector = std::get<VectorIconName>(kind);
  if (!sources.lookup_vector_icon) return nullptr;
  auto entry = sources.lookup_vector_icon(vector.name);
  if (!entry) return nullptr;
  auto document = vector_icon_document(*entry, tint);
  if (!document) return nullptr;
  return make_encoded_image(EncodedFormat::Svg, std::vector<std::uint8_t>(document->begin(), document->end()));
}

}  // namespace vantrell::ui
