#include "core/capture/im_rich_images.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/base/log.h"
#include "core/base/text.h"
#include "core/clipboard_formats/im_rich_edit.h"
#include "core/model/path_file_name.h"
#include "core/storage_core/resources/image_staging.h"
#include "core/storage_core/resources/resource_error.h"
#include "core/storage_core/resources/resource_file.h"
#include "platform/temp_file.h"

namespace vantrell {

namespace {

constexpr std::string_view kLogTarget = "vantrell_core::im_rich";
constexpr std::size_t kCompareBlock = 64 * 1024;

struct ImageNode {
  std::uint64_t id = 0;
  std::string path;
};

std::vector<ImageNode> image_nodes(const RichEditDocument& document) {
  std::vector<ImageNode> nodes;
  for (const RichEditNode& node : document.nodes) {
    if (node.kind == RichEditNodeKind::Image && !node.path.empty()) nodes.push_back({node.id, node.path});
  }
  return nodes;
}

bool is_regular_file(platform::FileSystem& fs, std::string_view path) {
  auto info = fs.info(path, true);
  return info && !info->is_directory();
}

bool same_folder(std::string_view source, std::string_view folder) {
  return text::equals_ascii_ci(windows_parent_path(source), folder);
}

// Fills the block unless the file ends first; nothing on a read failure.
std::optional<std::size_t> read_block(platform::File& file, std::vector<std::byte>& block) {
  std::size_t filled = 0;
  while (filled < block.size()) {
    auto got = file.read(std::span<std::byte>(block).subspan(filled));
    if (!got) return std::nullopt;
    if (*got == 0) break;
    filled += *got;
  }
  return filled;
}

// The file's bytes in blocks, so that two large pictures are never both held.
bool same_file_bytes(platform::FileSystem& fs, std::string_view a, std::string_view b) {
  auto first = fs.open(platform::OpenRequest{.path = std::string(a)});
  auto second = fs.open(platform::OpenRequest{.path = std::string(b)});
  if (!first || !second) return false;
  std::vector<std::byte> left(kCompareBlock);
  std::vector<std::byte> right(kCompareBlock);
  while (true) {
    auto got_left = read_block(**first, left);
    auto got_right = read_block(**second, right);
    if (!got_left || !got_right || *got_left != *got_right) return false;
    if (*got_left == 0) return true;
    if (!std::equal(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(*got_left), right.begin())) return false;
  }
}

// The existing copy in `folder` with the name and bytes of `source`.
std::optional<std::string> existing_copy(platform::FileSystem& fs, std::string_view source, std::string_view folder,
                                         std::string_view name) {
  const std::string candidate = join_windows_path(folder, name);
  auto target = fs.info(candidate, false);
  auto original = fs.info(source, true);
  if (!target || !original || target->is_directory() || target->is_name_surrogate()) return std::nullopt;
  if (target->size != original->size || !same_file_bytes(fs, source, candidate)) return std::nullopt;
  return candidate;
}

void warn_persistence_failed(std::string_view reason) {
  log::target(kLogTarget).warn("IM rich image persistence failed; original reference retained error={}", reason);
}

}  // namespace

std::string persist_im_rich_image(platform::FileSystem& fs, std::string_view source, std::string_view folder) {
  if (!is_regular_file(fs, source)) {
    warn_persistence_failed("resource_not_regular_file");
    return {};
  }
  if (same_folder(source, folder)) return std::string(source);
  const std::optional<std::string> name = path_file_name(source);
  if (!name) {
    warn_persistence_failed("invalid_image_filename");
    return {};
  }
  if (auto copy = existing_copy(fs, source, folder, *name)) return *copy;
  auto stored = stage_image_copy(fs, source, folder, *name, /*lenient=*/true);
  if (!stored) {
    warn_persistence_failed(stored.error().message);
    return {};
  }
  return *stored;
}

std::string persist_im_rich_images(platform::FileSystem& fs, std::string_view text, ImRichOrigin hint,
                                   std::string_view folder) {
  if (text::is_blank(text)) return std::string(text);
  auto document = parse_rich_edit_document(text, hint);
  if (!document) {
    log::target(kLogTarget).warn("IM rich image persistence kept unparseable original XML error={}",
                                 document.error().text());
    return std::string(text);
  }
  for (const ImageNode& node : image_nodes(*document)) {
    const std::string copy = persist_im_rich_image(fs, node.path, folder);
    if (text::is_blank(copy)) {
      log::target(kLogTarget).warn("IM rich image copy failed; original path and XML retained source={}", node.path);
      continue;
    }
    if (text::equals_ascii_ci(copy, node.path)) continue;
    if (auto set = set_rich_edit_node_path(*document, node.id, copy); !set) {
      log::target(kLogTarget).warn(
          "IM rich image destination could not be encoded; original image reference retained source={} error={}",
          node.path, set.error().text());
    }
  }
  return serialize_rich_edit_document(*document);
}

Result<std::string> resolve_im_image_destination(platform::FileSystem& fs, std::string_view source,
                                                 std::string_view folder) {
  if (auto checked = check_resource_file(fs, source); !checked) return fail(checked.error());
  if (same_folder(source, folder)) return std::string(source);
  const std::optional<std::string> name = path_file_name(source);
  if (!name) return resource_fail("invalid_image_filename");
  return stage_image_copy(fs, source, folder, *name, /*lenient=*/false);
}

Result<std::string> relocate_im_rich_images(platform::FileSystem& fs, std::string_view text, ImRichOrigin hint,
                                            std::string_view folder) {
  if (text::is_blank(text)) return std::string(text);
  auto document = parse_rich_edit_document(text, hint);
  if (!document) return resource_fail("invalid_im_resource_document");
  for (const ImageNode& node : image_nodes(*document)) {
    auto destination = resolve_im_image_destination(fs, node.path, folder);
    if (!destination) return fail(destination.error());
    if (text::equals_ascii_ci(*destination, node.path)) continue;
    if (!set_rich_edit_node_path(*document, node.id, *destination)) {
      return resource_fail("invalid_im_resource_destination");
    }
  }
  return serialize_rich_edit_document(*document);
}

}  // namespace vantrell
