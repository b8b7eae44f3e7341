#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Where a previewed picture comes from: a local path, a relative reference,
// an inline data URI, or a refusal with its reason. Nothing is ever fetched:
// remote sources are recognised only to be refused.
namespace vantrell::ui {

enum class ImageSourceRejection : std::uint8_t { Empty = 0, Remote = 1, UnsupportedScheme = 2, Malformed = 3 };

struct LocalImagePath {
  std::string path;
  friend bool operator==(const LocalImagePath&, const LocalImagePath&) = default;
};
struct RelativeImageSource {
  std::string text;
  friend bool operator==(const RelativeImageSource&, const RelativeImageSource&) = default;
};
struct DataUrlImageSource {
  std::string mime;
  std::string uri;
  friend bool operator==(const DataUrlImageSource&, const DataUrlImageSource&) = default;
};
struct UnsupportedImageSource {
  std::string text;
  ImageSourceRejection reason = ImageSourceRejection::Empty;
  friend bool operator==(const UnsupportedImageSource&, const UnsupportedImageSource&) = default;
};
using HtmlImageSource = std::variant<LocalImagePath, RelativeImageSource, DataUrlImageSource, UnsupportedImageSource>;

struct DecodedDataImage {
  std::vector<std::uint8_t> bytes;
  std::string mime;
};

HtmlImageSource classify_image_source(std::string_view text);
std::optional<DecodedDataImage> decode_image_data_uri(const HtmlImageSource& source);
bool is_absolute_local_path(std::string_view text);
std::optional<std::string> percent_decode(std::string_view text);
// The key a loaded picture is stored under: the path or the whole URI.
std::optional<std::string> image_source_key(const HtmlImageSource& source);

}  // namespace vantrell::ui
