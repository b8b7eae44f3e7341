#include "core/host_helpers/item_images.h"

#include "core/base/text.h"
#include "core/host/runtime_modes.h"
#include "core/host_helpers/file_operations.h"
#include "core/storage_core/resources/record_resources.h"
#include "core/storage_core/resources/resource_context.h"
#include "core/storage_core/resources/resource_file.h"
#include "core/storage_core/resources/resource_locator.h"
#include "core/store/favorites_store.h"
#include "core/store/history_records.h"

namespace vantrell {

namespace {

std::unexpected<std::string> not_an_image() { return std::unexpected(std::string(kNotAnImageMessage)); }

// What an item's image comes from: its kind and trimmed image path.
struct ImageSource {
  ClipKind kind = ClipKind::TextClipItem;
  bool is_folder = false;
  std::optional<std::string> path;
};

std::optional<std::string> trimmed_path(const std::optional<std::string>& path) {
  if (!path) return std::nullopt;
  const std::string_view trimmed = text::trim(*path);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

Result<ImageSource> load_source(const Host& host, std::string_view id, bool favourite) {
  const SharedHistoryStore store = store_handle(*host.shared);
  auto locked = store.lock();
  if (favourite) {
    auto record = get_favor_item(*locked, id);
    if (!record) return fail(std::move(record.error()));
    return ImageSource{record->kind, record->is_folder, trimmed_path(record->image_path)};
  }
  auto record = get_clip_record(*locked, id);
  if (!record) return fail(std::move(record.error()));
  return ImageSource{record->kind, false, trimmed_path(record->image_path)};
}

bool is_isolated(const Host& host) { return is_isolated_candidate(store_handle(*host.shared)); }

// The image folder's file, opened so that what is read is the file that
// lies there: no link or placeholder on the way, the final path inside.
ItemImageResult read_image_folder_file(platform::FileSystem& fs, const DataPaths& paths, std::string_view path) {
  auto file = open_resource_file(fs, path, paths.images);
  if (!file) return not_an_image();
  auto bytes = (*file)->read_to_end();
  if (!bytes) return std::unexpected(bytes.error().text());
  return ItemImageData{std::vector<std::uint8_t>(bytes->begin(), bytes->end()), std::string(image_mime_for_path(path))};
}

ItemImageResult read_item_image(const Host& host, std::string_view id, bool favourite) {
  const DataPaths paths = clone_data_paths(host);
  auto source = load_source(host, id, favourite);
  if (!source || source->is_folder || !source->path) return not_an_image();
  platform::FileSystem& fs = *host.shared->desktop->fs;
  return read_item_image_bytes(host, paths, source->kind, *source->path,
                               is_inside_image_folders(fs, paths, *source->path));
}

}  // namespace

DataPaths clone_data_paths(const Host& host) {
  auto state = lock_host_state(*host.shared);
  return state->paths;
}

ItemImageResult get_clip_item_image_file(const Host& host, std::string_view id) { return read_item_image(host, id, false); }

ItemImageResult get_favorite_image_file(const Host& host, std::string_view id) { return read_item_image(host, id, true); }

ItemImageResult read_item_image_bytes(const Host& host, const DataPaths& paths, ClipKind kind, std::string_view path,
                                      bool inside) {
  if (kind != ClipKind::ImageClipItem || !inside) return not_an_image();
  platform::FileSystem& fs = *host.shared->desktop->fs;
  if (is_isolated(host)) {
    auto context = load_resource_context(fs, paths.root);
    if (!context) return std::unexpected(context.error().message);
    auto bytes = read_resource_bytes(fs, *context, path, ResourceLocatorBase::Absolute);
    if (!bytes) return std::unexpected(bytes.error().message);
    return ItemImageData{std::move(*bytes), std::string(image_mime_for_path(path))};
  }
  return read_image_folder_file(fs, paths, path);
}

std::expected<std::string, std::string> load_item_image_for_display(const Host& host, std::string_view id,
                                                                    bool favourite) {
  const DataPaths paths = clone_data_paths(host);
  auto source = load_source(host, id, favourite);
  if (!source) return std::unexpected(source.error().to_string());
  if (!source->path) return not_an_image();
  platform::FileSystem& fs = *host.shared->desktop->fs;
  if (is_isolated(host)) {
    auto context = load_resource_context(fs, paths.root);
    if (!context) return std::unexpected(context.error().message);
    auto resolved = resolve_resource_locator(*context, *source->path, ResourceLocatorBase::Absolute);
    if (!resolved) return std::unexpected(resolved.error().message);
  }
  if (source->kind != ClipKind::ImageClipItem || source->is_folder ||
      !is_inside_image_folders(fs, paths, *source->path)) {
    return not_an_image();
  }
  // The same proof as a read: the file opens as a regular file inside the
  // image folder, with no link on the way.
  if (!open_resource_file(fs, *source->path, paths.images)) return not_an_image();
  return *source->path;
}

std::optional<ItemImageData> resolve_local_image(const Host& host, std::string_view reference) {
  platform::FileSystem& fs = *host.shared->desktop->fs;
  if (!is_isolated(host)) {
    const auto path = previewable_image_path(fs, reference);
    if (!path) return std::nullopt;
    auto bytes = fs.read_file(*path);
    if (!bytes || bytes->empty() || bytes->size() > kMaxReferencedImageBytes) return std::nullopt;
    return ItemImageData{std::vector<std::uint8_t>(bytes->begin(), bytes->end()),
                         std::string(image_mime_for_path(*path))};
  }
  const auto path = parse_local_path(fs, reference);
  if (!path) return std::nullopt;
  const DataPaths paths = clone_data_paths(host);
  auto context = load_resource_context(fs, paths.root);
  if (!context) return std::nullopt;
  auto bytes = read_resource_bytes(fs, *context, *path, ResourceLocatorBase::Absolute);
  auto resolved = resolve_resource_locator(*context, *path, ResourceLocatorBase::Absolute);
  if (!bytes || !resolved) return std::nullopt;
  if (bytes->empty() || bytes->size() > kMaxReferencedImageBytes) return std::nullopt;
  if (!text::is_valid_utf8(*resolved) || !has_image_extension(*resolved)) return std::nullopt;
  return ItemImageData{std::move(*bytes), std::string(image_mime_for_path(*resolved))};
}

}  // namespace vantrell
