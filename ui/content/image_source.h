#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Image source texts as attributes give them: empty, invalid, a data URL, a
// file reference or another address, and the raster bytes a data URL holds.
namespace vantrell::ui {

struct EmptySource {};
struct InvalidSource {};
struct DataUrlSource {
  std::string media_type;  // before the first ",", lower case, with its parameters
  std::string payload;
  std::string text;  // the unchanged input
};
struct FileSource {
  std::string text;
};
struct OtherSource {
  std::string text;
};
using ParsedImageSource = std::variant<EmptySource, InvalidSource, DataUrlSource, FileSource, OtherSource>;

ParsedImageSource parse_image_source(std::string_view text);

struct DataUrlImage {
  std::string media_type;  // "image/png", ...
  std::vector<std::uint8_t> bytes;
};

inline constexpr std::size_t kDataUrlImageMaxBytes = 8'388'608;

// Only data URLs of at most 8 MiB with a raster media type (png, gif, bmp,
// jpeg, webp, tiff) and a payload that decodes to at least one byte.
std::optional<DataUrlImage> decode_data_url_image(const ParsedImageSource& source);

}  // namespace vantrell::ui
