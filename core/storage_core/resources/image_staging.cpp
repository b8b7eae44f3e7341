#include "core/storage_core/resources/image_staging.h"

#include <array>
#include <optional>
#include <utility>

#include "core/base/random_bytes.h"
#include "core/base/text.h"
#include "core/base/uuid.h"
#include "core/storage_core/resources/resource_error.h"
#include "core/storage_core/resources/resource_file.h"
#include "core/storage_core/resources/resource_path.h"

namespace vantrell {
namespace {

constexpr std::size_t kPieceSize = 65'536;
constexpr int kStagingNameAttempts = 65'536;
constexpr int kFinalNameAttempts = 32;

// Joins a folder as the caller wrote it with one name.
std::string join_folder_text(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && !out.ends_with('\\') && !out.ends_with('/')) out += '\\';
  out += name;
  return out;
}

Result<std::string> random_alphanumeric(std::size_t count) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out;
  while (out.size() < count) {
    std::array<std::uint8_t, 16> bytes{};
    if (!fill_random_bytes(bytes)) return fail(resource_error(std::string(resource_code::kIoPrefix) + "Other"));
    for (std::uint8_t b : bytes) {
      // Values past the last whole multiple of the alphabet would bias it.
      if (b >= 248 || out.size() == count) continue;
      out += kAlphabet[b % kAlphabet.size()];
    }
  }
  return out;
}

// Where a staged file goes: the folder the caller asked for and the folder
// the file system says it is.
struct StageTarget {
  std::string requested_folder;
  std::string canonical_folder;
  bool lenient = false;

  std::string requested_path(std::string_view name) const {
    return lenient ? join_folder_text(requested_folder, name) : join_resource_path(requested_folder, name);
  }
  std::string canonical_path(std::string_view name) const { return join_folder_text(canonical_folder, name); }
};

// The staging file while an operation owns it: deleted (after its handle is
// closed) unless it was moved into place.
class StagingFile {
 public:
  StagingFile(platform::FileSystem& fs, std::string path, std::unique_ptr<platform::File> file)
      : fs_(&fs), path_(std::move(path)), file_(std::move(file)) {}
  StagingFile(StagingFile&& other) noexcept
      : fs_(other.fs_), path_(std::move(other.path_)), file_(std::move(other.file_)), owned_(other.owned_) {
    other.owned_ = false;
  }
  StagingFile& operator=(StagingFile&&) = delete;
  ~StagingFile() {
    if (!owned_) return;
    file_.reset();
    (void)fs_->delete_file(path_);
  }

  platform::File& file() { return *file_; }
  const std::string& path() const { return path_; }
  // Moved into place: the file now belongs to its final name.
  void release() { owned_ = false; }

 private:
  platform::FileSystem* fs_;
  std::string path_;
  std::unique_ptr<platform::File> file_;
  bool owned_ = true;
};

std::pair<std::string_view, std::string_view> split_extension(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// Name, folder, directory preparation and the canonical folder.
Result<StageTarget> prepare_stage_target(platform::FileSystem& fs, std::string_view folder,
                                         std::string_view file_name, bool lenient) {
  VANTRELL_TRY(check_resource_file_name(file_name));
  StageTarget target;
  target.lenient = lenient;
  if (lenient) {
    if (folder.empty()) return resource_fail(resource_code::kEmptyDirectory);
    target.requested_folder = std::string(folder);
  } else {
    VANTRELL_ASSIGN_OR_RETURN(auto normalized, normalize_absolute_resource_path(folder));
    target.requested_folder = std::move(normalized);
  }
  VANTRELL_TRY(prepare_resource_directory(fs, target.requested_folder, lenient));
  auto handle = fs.open({target.requested_folder, platform::kFileReadAttributes, platform::kFileShareAll,
                         platform::Disposition::OpenExisting, platform::kFileFlagBackupSemantics});
  if (!handle) return io_fail(handle.error());
  auto canonical = (*handle)->final_path();
  if (!canonical) return io_fail(canonical.error());
  target.canonical_folder = std::move(*canonical);
  if (!lenient) {
    VANTRELL_ASSIGN_OR_RETURN(auto normalized, normalize_absolute_resource_path(target.canonical_folder));
    if (!same_resource_place(normalized, target.requested_folder)) {
      return resource_fail(resource_code::kDestinationDirectoryChanged);
    }
  }
  return target;
}

Result<StagingFile> create_staging_file(platform::FileSystem& fs, const StageTarget& target) {
  for (int attempt = 0;; ++attempt) {
    VANTRELL_ASSIGN_OR_RETURN(auto random, random_alphanumeric(6));
    std::string name = std::string(kStagingFilePrefix) + random + std::string(kStagingFileSuffix);
    std::string path = target.canonical_path(name);
    // Sharing delete lets the file be renamed while this handle stays open.
    auto file = fs.open({path, platform::kGenericRead | platform::kGenericWrite,
                         platform::kFileShareRead | platform::kFileShareDelete, platform::Disposition::CreateNew, 0});
    if (file) {
      StagingFile staging(fs, std::move(path), std::move(*file));
      if (!target.lenient) {
        VANTRELL_TRY(check_opened_resource_path(staging.file(), target.requested_path(name)));
      }
      return staging;
    }
    if (!is_already_exists_error(file.error()) || attempt + 1 >= kStagingNameAttempts) return io_fail(file.error());
  }
}

Status check_running_count(std::uint64_t& count, std::size_t piece, bool lenient) {
  if (count > UINT64_MAX - piece) return resource_fail(resource_code::kSizeOverflow);
  count += piece;
  if (!lenient && count > kResourceSizeLimit) return resource_fail(resource_code::kSizeLimit);
  return {};
}

Status write_staged_bytes(platform::File& stage, std::span<const std::uint8_t> bytes, bool lenient) {
  if (auto written = stage.write(std::as_bytes(bytes)); !written) return io_fail(written.error());
  if (auto sought = stage.seek(0, platform::SeekOrigin::Begin); !sought) return io_fail(sought.error());
  VANTRELL_ASSIGN_OR_RETURN(auto on_disk, hash_resource_file(stage, lenient));
  if (on_disk != sha256(bytes)) return resource_fail(resource_code::kCopyVerificationFailed);
  return {};
}

Status copy_into_stage(platform::File& source, platform::File& stage, bool lenient) {
  Sha256Hasher hasher;
  std::uint64_t count = 0;
  std::vector<std::byte> buffer(kPieceSize);
  for (;;) {
    auto n = source.read(buffer);
    if (!n) return io_fail(n.error());
    if (*n == 0) break;
    VANTRELL_TRY(check_running_count(count, *n, lenient));
    auto piece = std::span<const std::byte>(buffer.data(), *n);
    hasher.update(std::string_view(reinterpret_cast<const char*>(piece.data()), piece.size()));
    if (auto written = stage.write(piece); !written) return io_fail(written.error());
  }
  const Sha256Digest copied = hasher.finalize();
  if (auto sought = source.seek(0, platform::SeekOrigin::Begin); !sought) return io_fail(sought.error());
  VANTRELL_ASSIGN_OR_RETURN(auto source_again, hash_resource_file(source, lenient));
  if (source_again != copied) return resource_fail(resource_code::kSourceChanged);
  if (auto sought = stage.seek(0, platform::SeekOrigin::Begin); !sought) return io_fail(sought.error());
  VANTRELL_ASSIGN_OR_RETURN(auto staged, hash_resource_file(stage, lenient));
  if (staged != copied) return resource_fail(resource_code::kCopyVerificationFailed);
  return {};
}

// Renames the flushed staging file to its final name without replacing
// anything; a taken name moves on to a random one.
Result<std::string> move_into_place(platform::FileSystem& fs, StagingFile& staging, const StageTarget& target,
                                    std::string_view file_name) {
  for (int attempt = 0; attempt < kFinalNameAttempts; ++attempt) {
    std::string final_name = attempt == 0 ? std::string(file_name) : staging_retry_name(file_name);
    // The folder may have been removed or replaced meanwhile.
    VANTRELL_TRY(prepare_resource_directory(fs, target.requested_folder, target.lenient));
    auto moved = fs.move(staging.path(), target.canonical_path(final_name), 0);
    if (!moved) {
      if (is_already_exists_error(moved.error())) continue;
      return io_fail(moved.error());
    }
    staging.release();
    std::string stored = target.requested_path(final_name);
    if (!target.lenient) {
      VANTRELL_TRY(check_opened_resource_path(staging.file(), stored));
    }
    if (auto flushed = staging.file().flush(); !flushed) return io_fail(flushed.error());
    return stored;
  }
  return resource_fail(resource_code::kNameCollisionLimit);
}

Result<std::unique_ptr<platform::File>> open_copy_source(platform::FileSystem& fs, std::string_view source,
                                                         bool lenient) {
  if (!lenient) {
    VANTRELL_ASSIGN_OR_RETURN(auto normalized, normalize_absolute_resource_path(source));
    return open_resource_file(fs, normalized);
  }
  auto followed = fs.info(source, /*follow_links=*/true);
  if (!followed) return io_fail(followed.error());
  if (followed->is_directory() || followed->is_name_surrogate()) return resource_fail(resource_code::kNotRegularFile);
  auto file = fs.open({std::string(source), platform::kGenericRead, platform::kFileShareAll,
                       platform::Disposition::OpenExisting, 0});
  if (!file) return io_fail(file.error());
  auto info = (*file)->info();
  if (!info) return io_fail(info.error());
  if (info->is_directory() || info->is_name_surrogate()) return resource_fail(resource_code::kNotRegularFile);
  return std::move(*file);
}

}  // namespace

std::string staging_retry_name(std::string_view file_name) {
  auto [stem, extension] = split_extension(file_name);
  std::string out = text::is_valid_utf8(stem) ? std::string(stem) : std::string("image");
  out += '_';
  out += new_uuid_v4_hex();
  if (!extension.empty() && text::is_valid_utf8(extension)) {
    out += '.';
    out += extension;
  }
  return out;
}

Result<Sha256Digest> hash_resource_file(platform::File& file, bool lenient) {
  Sha256Hasher hasher;
  std::uint64_t count = 0;
  std::vector<std::byte> buffer(kPieceSize);
  for (;;) {
    auto n = file.read(buffer);
    if (!n) return io_fail(n.error());
    if (*n == 0) return hasher.finalize();
    VANTRELL_TRY(check_running_count(count, *n, lenient));
    hasher.update(std::string_view(reinterpret_cast<const char*>(buffer.data()), *n));
  }
}

Status prepare_resource_directory(platform::FileSystem& fs, std::string_view folder, bool lenient) {
  if (lenient) {
    if (auto made = fs.create_directory_all(folder); !made) return io_fail(made.error());
    return {};
  }
  VANTRELL_TRY(check_cloud_resource_path(folder));
  if (folder.size() < 3) return resource_fail(resource_code::kAbsolutePathRequired);
  std::string growing(folder.substr(0, 3));
  auto segments = resource_path_segments(folder);
  for (std::size_t i = 0; i <= segments.size(); ++i) {
    if (i > 0) growing = join_resource_path(growing, segments[i - 1]);
    auto info = fs.info(growing, /*follow_links=*/false);
    if (!info && is_not_found_error(info.error())) {
      auto made = fs.create_directory(growing);
      if (!made && !is_already_exists_error(made.error())) return io_fail(made.error());
      info = fs.info(growing, /*follow_links=*/false);
    }
    if (!info) return io_fail(info.error());
    if (info->is_name_surrogate()) return resource_fail(resource_code::kLinkRefused);
    if (info->is_placeholder()) return resource_fail(resource_code::kLinkOrPlaceholderRefused);
    if (!info->is_directory()) return resource_fail(resource_code::kDestinationNotDirectory);
  }
  return {};
}

Result<std::string> stage_image_file(platform::FileSystem& fs, std::string_view folder, std::string_view file_name,
                                     std::span<const std::uint8_t> bytes, bool lenient) {
  if (!lenient && bytes.size() > kResourceSizeLimit) return resource_fail(resource_code::kSizeLimit);
  VANTRELL_ASSIGN_OR_RETURN(auto target, prepare_stage_target(fs, folder, file_name, lenient));
  VANTRELL_ASSIGN_OR_RETURN(auto staging, create_staging_file(fs, target));
  VANTRELL_TRY(write_staged_bytes(staging.file(), bytes, lenient));
  if (auto flushed = staging.file().flush(); !flushed) return io_fail(flushed.error());
  return move_into_place(fs, staging, target, file_name);
}

Result<std::string> stage_image_copy(platform::FileSystem& fs, std::string_view source, std::string_view folder,
                                     std::string_view file_name, bool lenient) {
  VANTRELL_ASSIGN_OR_RETURN(auto source_file, open_copy_source(fs, source, lenient));
  auto source_info = source_file->info();
  if (!source_info) return io_fail(source_info.error());
  if (!lenient && source_info->size > kResourceSizeLimit) return resource_fail(resource_code::kSizeLimit);
  VANTRELL_ASSIGN_OR_RETURN(auto target, prepare_stage_target(fs, folder, file_name, lenient));
  VANTRELL_ASSIGN_OR_RETURN(auto staging, create_staging_file(fs, target));
  VANTRELL_TRY(copy_into_stage(*source_file, staging.file(), lenient));
  source_file.reset();
  if (auto flushed = staging.file().flush(); !flushed) return io_fail(flushed.error());
  return move_into_place(fs, staging, target, file_name);
}

}  // namespace vantrell
