#include "core/capture/gif_export.h"

#include <optional>
#include <vector>

#include "core/base/blake3.h"
#include "core/image/gif_encode.h"
#include "core/image/image_decode.h"
#include "core/image/image_format.h"
#include "platform/temp_file.h"

namespace vantrell {

namespace {

constexpr std::uint64_t kDecodeMemoryLimit = 512ull * 1024 * 1024;
constexpr std::string_view kChangedGif = "生成的 GIF 文件已被修改，未覆盖现有文件。";

Result<std::vector<std::uint8_t>> gif_bytes(std::span<const std::uint8_t> image_bytes) {
  const std::optional<image::ImageFormat> format = image::sniff_image_format(image_bytes);
  image::DecodeLimits limits;
  limits.max_bytes = kDecodeMemoryLimit;
  auto decoded = image::decode_image(image_bytes, limits);
  if (!decoded) return fail(decoded.error());
  if (format == image::ImageFormat::Gif) return std::vector<std::uint8_t>(image_bytes.begin(), image_bytes.end());
  return image::encode_gif(*decoded);
}

// An existing file of the name: its path when it holds these bytes.
Result<std::string> existing_gif(platform::FileSystem& fs, const std::string& path,
                                 const std::vector<std::uint8_t>& bytes) {
  auto stored = fs.read_file(path);
  if (!stored) return fail(Error::other(stored.error().text()));
  const bool same = stored->size() == bytes.size() && std::equal(bytes.begin(), bytes.end(), stored->begin(),
                                                                 [](std::uint8_t a, char b) {
                                                                   return a == static_cast<std::uint8_t>(b);
                                                                 });
  if (!same) return fail(Error::other(std::string(kChangedGif)));
  return path;
}

}  // namespace

Result<std::string> export_image_as_gif(platform::FileSystem& fs, std::span<const std::uint8_t> image_bytes,
                                        std::string_view folder) {
  VANTRELL_ASSIGN_OR_RETURN(auto bytes, gif_bytes(image_bytes));
  if (auto created = fs.create_directory_all(folder); !created) return fail(Error::other(created.error().text()));
  const std::string path = join_windows_path(folder, "copy-" + blake3_hex(bytes) + ".gif");
  if (fs.exists(path)) return existing_gif(fs, path, bytes);

  VANTRELL_ASSIGN_OR_RETURN(auto temp, create_temp_file_in(fs, folder));
  const std::span<const std::byte> data = std::as_bytes(std::span(bytes));
  if (auto written = temp.file()->write(data); !written) return fail(Error::other(written.error().text()));
  if (auto flushed = temp.file()->flush(); !flushed) return fail(Error::other(flushed.error().text()));
  temp.close();
  auto moved = fs.move(temp.path(), path, 0);
  if (!moved) {
    if (moved.error().code == platform::kErrorAlreadyExists || moved.error().code == platform::kErrorFileExists) {
      return existing_gif(fs, path, bytes);
    }
    return fail(Error::other(moved.error().text()));
  }
  temp.mark_moved();
  return path;
}

}  // namespace vantrell
