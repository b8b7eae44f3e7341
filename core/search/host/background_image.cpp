#include "core/search/host/background_image.h"

#include <array>
#include <cstring>
#include <memory>

#include "core/base/sha256.h"
#include "core/base/text.h"
#include "core/base/uuid.h"

namespace vantrell::search {

namespace {

constexpr std::string_view kUnsupported = "Unsupported image type.";
constexpr std::string_view kNotAFile = "Failed to copy background image to app data folder.";
constexpr std::string_view kEmptyImage = "Failed to stage background image.";
constexpr std::size_t kChunk = 64 * 1024;

using Answer = std::expected<std::string, std::string>;

std::string normalize_extension(std::string_view extension) {
  std::string normal = text::ascii_lower(extension);
  if (!normal.starts_with('.')) normal.insert(normal.begin(), '.');
  return normal;
}

std::string background_folder(std::string_view data_root) {
  std::string folder(data_root);
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder + "\\" + std::string(kBackgroundFolderName);
}

// The extension of the last path component: after its last ".", when that
// "." is not the component's first character.
std::optional<std::string_view> source_extension(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

// Streams chunks from `read` into a new temporary file of `folder` while
// hashing them, then moves it under "<digest><extension>" without
// replacing. A target that already exists is kept as it is.
template <class Reader>
Answer stage_stream(platform::FileSystem& fs, const std::string& folder, const std::string& extension,
                    const PickerSession& session, Reader&& read) {
  if (auto made = fs.create_directory_all(folder); !made) return std::unexpected(made.error().text());
  if (auto check = session(); !check) return std::unexpected(check.error());

  const std::string temp = folder + "\\." + new_uuid_v4_hex() + ".part";
  auto out = fs.open({.path = temp,
                      .access = platform::kGenericWrite,
                      .share = 0,
                      .disposition = platform::Disposition::CreateNew,
                      .flags_and_attributes = 0});
  if (!out) return std::unexpected(out.error().text());
  struct Cleanup {
    platform::FileSystem& fs;
    const std::string& path;
    std::unique_ptr<platform::File>* file;
    bool keep = false;
    ~Cleanup() {
      file->reset();
      if (!keep) (void)fs.delete_file(path);
    }
  } cleanup{fs, temp, &*out};

  Sha256Hasher hasher;
  std::uint64_t total = 0;
  std::array<std::byte, kChunk> buffer;
  while (true) {
    auto got = read(std::span<std::byte>(buffer));
    if (!got) return std::unexpected(got.error());
    if (*got == 0) break;
    const std::span<const std::byte> chunk(buffer.data(), *got);
    hasher.update(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()));
    if (auto written = (*out)->write(chunk); !written) return std::unexpected(written.error().text());
    total += *got;
  }
  if (total == 0) return std::unexpected(std::string(kEmptyImage));
  if (auto flushed = (*out)->flush(); !flushed) return std::unexpected(flushed.error().text());
  out->reset();
  if (auto check = session(); !check) return std::unexpected(check.error());

  const Sha256Digest digest = hasher.finalize();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (std::uint8_t b : digest) {
    name.push_back(kHex[b >> 4]);
    name.push_back(kHex[b & 15]);
  }
  const std::string target = folder + "\\" + name + extension;
  if (!fs.exists(target)) {
    auto moved = fs.move(temp, target, 0);
    if (moved) {
      cleanup.keep = true;
    } else if (moved.error().code != platform::kErrorAlreadyExists &&
               moved.error().code != platform::kErrorFileExists) {
      return std::unexpected(moved.error().text());
    }
  }
  if (auto check = session(); !check) return std::unexpected(check.error());
  return target;
}

}  // namespace

bool is_supported_image_extension(std::string_view extension) {
  const std::string normal = normalize_extension(extension);
  for (std::string_view known : {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".webp"}) {
    if (normal == known) return true;
  }
  return false;
}

std::string normalize_path_for_compare(std::string_view path) {
  std::string normal;
  normal.reserve(path.size());
  for (char c : path) normal.push_back(c == '/' ? '\\' : text::ascii_lower(c));
  while (!normal.empty() && normal.back() == '\\') normal.pop_back();
  return normal;
}

bool window_background_target(platform::FileSystem& fs, std::string_view data_root, std::string_view path) {
  std::string resolved(path);
  if (auto file = fs.open({.path = std::string(path),
                           .access = 0,
                           .share = platform::kFileShareRead | platform::kFileShareWrite | platform::kFileShareDelete,
                           .disposition = platform::Disposition::OpenExisting,
                           .flags_and_attributes = 0})) {
    if (auto final_path = (*file)->final_path()) {
      // The final path comes in its verbatim form ("\\?\C:\..." or
      // "\\?\UNC\server\...").
      std::string_view plain = *final_path;
      if (plain.starts_with(R"(\\?\UNC\)")) {
        resolved = R"(\\)" + std::string(plain.substr(8));
      } else if (plain.starts_with(R"(\\?\)")) {
        resolved = std::string(plain.substr(4));
      } else {
        resolved = std::string(plain);
      }
    }
  }
  const std::string source = normalize_path_for_compare(resolved);
  const std::string folder = normalize_path_for_compare(background_folder(data_root));
  return source == folder || (source.starts_with(folder) && source.size() > folder.size() && source[folder.size()] == '\\');
}

Answer import_background_image(platform::FileSystem& fs, std::string_view data_root, std::string_view source,
                                const PickerSession& session) {
  if (auto check = session(); !check) return std::unexpected(check.error());
  const auto extension = source_extension(source);
  if (!extension || !text::utf8_to_utf16_strict(*extension) || !is_supported_image_extension(*extension)) {
    return std::unexpected(std::string(kUnsupported));
  }
  auto info = fs.info(source, true);
  const bool regular = info && !info->is_directory();
  if (auto check = session(); !check) return std::unexpected(check.error());
  if (!regular) return std::unexpected(std::string(kNotAFile));
  if (window_background_target(fs, data_root, source)) {
    if (auto check = session(); !check) return std::unexpected(check.error());
    return std::string(source);
  }
  auto in = fs.open({.path = std::string(source),
                     .access = platform::kGenericRead,
                     .share = platform::kFileShareRead | platform::kFileShareWrite | platform::kFileShareDelete,
                     .disposition = platform::Disposition::OpenExisting,
                     .flags_and_attributes = 0});
  if (!in) return std::unexpected(in.error().text());
  return stage_stream(fs, background_folder(data_root), normalize_extension(*extension), session,
                      [&](std::span<std::byte> buffer) -> std::expected<std::size_t, std::string> {
                        auto got = (*in)->read(buffer);
                        if (!got) return std::unexpected(got.error().text());
                        return *got;
                      });
}

Answer stage_background_image(platform::FileSystem& fs, std::string_view data_root, std::string_view bytes,
                              std::string_view extension, const PickerSession& session) {
  if (auto check = session(); !check) return std::unexpected(check.error());
  if (bytes.empty()) return std::unexpected(std::string(kEmptyImage));
  if (!is_supported_image_extension(extension)) return std::unexpected(std::string(kUnsupported));
  std::size_t offset = 0;
  return stage_stream(fs, background_folder(data_root), normalize_extension(extension), session,
                      [&](std::span<std::byte> buffer) -> std::expected<std::size_t, std::string> {
                        const std::size_t n = std::min(buffer.size(), bytes.size() - offset);
                        std::memcpy(buffer.data(), bytes.data() + offset, n);
                        offset += n;
                        return n;
                      });
}

}  // namespace vantrell::search
